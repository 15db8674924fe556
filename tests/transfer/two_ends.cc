/*
 * Simulates a telephone line between two threads on a virtual clock. Run starts a body for each
 * end, but only the one whose index is in turn_ executes, until it sleeps or returns. PassTurn
 * then picks the end that is due first, moves the clock to that moment and carries over the bytes
 * that fit into the interval. Because of this strict alternation the ends need no locks around the
 * buffers they share.
 */
#include "transfer/two_ends.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "foundation/text/bytes.h"

namespace qx::test {
namespace {

constexpr size_t kSendQueueSize = 16384;
constexpr int64_t kWaitMs = 10;
constexpr int64_t kReadLimitMs = 120'000;
constexpr int64_t kWallClockStartMs = 1'700'000'000'000;
constexpr int64_t kFinished = std::numeric_limits<int64_t>::max();

}  // namespace

void LineEnd::Say(std::string_view bytes) { output_.insert(output_.end(), bytes.begin(), bytes.end()); }

std::string LineEnd::ReadThrough(std::string_view text) {
  return ReadUntil([&](const std::string& read) { return read.ends_with(text); });
}

std::string LineEnd::Read(size_t count) {
  return ReadUntil([&](const std::string& read) { return read.size() == count; });
}

std::string LineEnd::ReadUntil(const std::function<bool(const std::string&)>& enough) {
  const int64_t limit = call_.MonotonicMs() + kReadLimitMs;
  std::string read;
  while (!enough(read) && call_.MonotonicMs() < limit) {
    if (consumed_ < input_.size()) {
      read += input_[consumed_++];
    } else if (Carrier()) {
      WaitForInput();
    } else {
      break;
    }
  }
  return read;
}

bool LineEnd::Carrier() { return call_.Carrier(); }
int LineEnd::BitRate() { return call_.BitRate; }
void LineEnd::WaitForInput() { call_.SleepMs(kWaitMs); }
std::span<const uint8_t> LineEnd::Peek() { return AsBytes(input_).subspan(consumed_); }

void LineEnd::HangUp() {
  call_.SleepMs(500);  // a modem takes its time, in which the last bytes leave
  call_.DropCarrier();
}

size_t LineEnd::Offer(std::span<const uint8_t> bytes) {
  // Say ignores the size of the queue, so output_ may be longer than it. The inner min keeps the
  // unsigned subtraction from wrapping.
  const size_t count = std::min(bytes.size(), kSendQueueSize - std::min(output_.size(), kSendQueueSize));
  Say(AsText(bytes.first(count)));
  return count;
}

void LineEnd::Transmit(LineEnd& other, int64_t bytes) {
  for (; bytes > 0 && !output_.empty() && !held_ && Carrier(); --bytes) {
    const char byte = output_.front();
    output_.pop_front();
    Sent += byte;
    other.input_ += Noise ? Noise(Sent.size() - 1, byte) : std::string(1, byte);
  }
}

void LineEnd::Reset() {
  Sent.clear();
  output_.clear();
  input_.clear();
  consumed_ = 0;
  held_ = false;
}

TwoEnds::TwoEnds() { ReplaceClock(this); }
TwoEnds::~TwoEnds() { ReplaceClock(nullptr); }

int64_t TwoEnds::LocalMs() { return kWallClockStartMs + now_ms_; }

void TwoEnds::Run(const std::function<void()>& sender, const std::function<void()>& receiver) {
  Sender.Reset();
  Receiver.Reset();
  carrier_ = true;
  call_start_ms_ = now_ms_;
  // Clears the kFinished marks that an earlier call left behind.
  wake_ms_.fill(now_ms_);
  turn_ = 0;
  std::thread other([&] { Play(1, receiver); });
  Play(0, sender);
  other.join();
  Sender.Noise = Receiver.Noise = nullptr;
}

void TwoEnds::Play(size_t end, const std::function<void()>& body) {
  std::unique_lock lock(mutex_);
  turn_changed_.wait(lock, [&] { return turn_ == end; });
  // The body must run unlocked, because its own SleepMs takes the same mutex.
  lock.unlock();
  body();
  lock.lock();
  PassTurn(kFinished);
}

void TwoEnds::SleepMs(int64_t milliseconds) {
  std::unique_lock lock(mutex_);
  // Only the end in turn can get here, so turn_ is the caller's own index.
  const size_t end = turn_;
  PassTurn(now_ms_ + milliseconds);
  turn_changed_.wait(lock, [&] { return turn_ == end; });
}

void TwoEnds::PassTurn(int64_t wake_ms) {
  wake_ms_[turn_] = wake_ms;
  // On a tie end 0 goes first, which keeps the order the same in every run.
  turn_ = wake_ms_[0] <= wake_ms_[1] ? 0 : 1;
  // After both have returned, their last words still leave.
  const int64_t next_ms = wake_ms_[turn_] == kFinished ? now_ms_ + 100 : wake_ms_[turn_];
  // Subtracting two rounded totals loses no fractions: at 38400, steps of 10 ms carry 38 or 39
  // bytes and a full second exactly 3840.
  const int64_t bytes = next_ms * BitRate / 10'000 - now_ms_ * BitRate / 10'000;
  now_ms_ = next_ms;
  Sender.Transmit(Receiver, bytes);
  Receiver.Transmit(Sender, bytes);
  turn_changed_.notify_all();
}

}  // namespace qx::test
