/*
 * Moves bytes between a serial device and two rings on three threads, so that the main thread
 * deals with rings and atomics instead of waiting for the device. Received bytes go through
 * ReadPiece into received_ and leave by Consume; outgoing ones enter unsent_ by Write and leave
 * through WritePiece. A port thread without work sleeps on its Alarm, and the main thread rings it
 * after changing a ring. In the other direction NotifyMainThread ends a WaitFor. Start must finish
 * the first status poll before the threads run, and the destructor drains the output before it
 * stops them.
 */
#include "platform/serial_pump.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

namespace qx {
namespace {

constexpr int kNoDescriptor = -1;
constexpr int kForever = -1;
constexpr int kStatusPollMs = 250;
constexpr int kFailurePauseMs = 100;
// For what the kernel cannot signal: CTS in the lines file, the end of its own output queue.
constexpr int kRecheckMs = 5;
constexpr std::chrono::seconds kDrainLimit{1};

constexpr ComStatusWord kOneShotBits =
    ComStatusBit::kCtsChanged | ComStatusBit::kDsrChanged | ComStatusBit::kRingEnded | ComStatusBit::kCarrierChanged |
    ComStatusBit::kOverrun | ComStatusBit::kParityError | ComStatusBit::kFramingError;

// Threads started in its scope take no signal from outside, which leaves those to the main thread.
class OutsideSignalsBlocked {
 public:
  // Synchronous faults stay unblocked, because the kernel ends the process without running the
  // handler when a blocked one strikes. A new thread inherits this mask, so the creator can have
  // its own back as soon as the threads exist.
  OutsideSignalsBlocked() {
    sigset_t blocked;
    sigfillset(&blocked);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&blocked, fault);
    pthread_sigmask(SIG_SETMASK, &blocked, &before_);
  }
  ~OutsideSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_{};
};

}  // namespace

SerialPump::Alarm::Alarm() : event_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void SerialPump::Alarm::RingIfIdle() {
  // The plain load spares a busy thread's caller the exchange, and the exchange lets one caller
  // ring for each sleep.
  if (idle_ && idle_.exchange(false)) Ring();
}

void SerialPump::Alarm::Ring() const { eventfd_write(event_.Get(), 1); }

template <typename Condition>
void SerialPump::Alarm::SleepUnless(Condition has_work) {
  // Set before the test. Work added after a failed test then finds idle_ true and rings, and the
  // eventfd keeps that ring until poll looks, so no wakeup is lost. With the two steps swapped,
  // the thread could sleep forever over a filled ring.
  idle_ = true;
  if (!has_work()) Sleep(kNoDescriptor, 0, kForever);
  idle_ = false;
}

void SerialPump::Alarm::Sleep(int descriptor, short events, int milliseconds) const {
  // poll skips a negative descriptor, so kNoDescriptor leaves just the alarm and the time limit.
  std::array<pollfd, 2> watched = {{{event_.Get(), POLLIN, 0}, {descriptor, events, 0}}};
  poll(watched.data(), watched.size(), milliseconds);
  eventfd_t rings = 0;
  // Reading sets the counter back to 0, however many rings it holds; left alone, it would end
  // every later sleep at once.
  if (watched[0].revents != 0) eventfd_read(event_.Get(), &rings);
}

std::unique_ptr<SerialPump> SerialPump::Start(SerialDevice& device) {
  std::unique_ptr<SerialPump> pump(new SerialPump(device));
  if (!pump->reader_alarm_.Usable() || !pump->writer_alarm_.Usable() || !pump->status_alarm_.Usable()) return nullptr;
  pump->PollStatus();
  pump->HoldOutput(false);

  const OutsideSignalsBlocked blocked;
  pump->status_ = std::thread(&SerialPump::RunStatus, pump.get());
  pump->reader_ = std::thread(&SerialPump::RunReader, pump.get());
  pump->writer_ = std::thread(&SerialPump::RunWriter, pump.get());
  return pump;
}

SerialPump::~SerialPump() {
  // Not joinable when Start gave up for want of a descriptor, before any thread was made.
  if (!writer_.joinable()) return;
  // Output still on hold could not drain, and the wait below would use up its whole limit.
  HoldOutput(false);
  if (!device_failing_) WaitFor(ComStatusBit::kOutputEmpty, kDrainLimit);
  // What is still stuck would make the kernel wait for half a minute when the device is closed.
  if (device_.OutputPending()) device_.FlushOutput();

  // Cleared before the rings, so that a woken thread finds it false. Ring is used rather than
  // RingIfIdle because a thread waiting for the device or a timeout has idle_ false.
  running_ = false;
  for (const Alarm* alarm : {&reader_alarm_, &writer_alarm_, &status_alarm_}) alarm->Ring();
  for (std::thread* thread : {&reader_, &writer_, &status_}) thread->join();
}

ComStatusWord SerialPump::TakeStatus() {
  // The exchange reads and clears in one step: an event that the status thread adds meanwhile is
  // either in this word or kept for the next.
  ComStatusWord status = ComStatusWord::FromBits(levels_ | events_.exchange(0));
  for (const ComStatusBit bit :
       {ComStatusBit::kCarrier, ComStatusBit::kDataWaiting, ComStatusBit::kOutputRoom, ComStatusBit::kOutputEmpty}) {
    status.Set(bit, Has(bit));
  }
  return status;
}

bool SerialPump::Has(ComStatusBit bit) const {
  if (bit == ComStatusBit::kDataWaiting) return !received_.Empty();
  if (bit == ComStatusBit::kOutputRoom) return !unsent_.Full();
  if (bit == ComStatusBit::kOutputEmpty) return unsent_.Empty() && !device_sending_;
  if (bit == ComStatusBit::kCarrier && device_failing_) return false;
  return ComStatusWord::FromBits(levels_ | events_).Has(bit);
}

void SerialPump::WaitFor(ComStatusBit bit, std::chrono::milliseconds limit) {
  std::unique_lock lock(wait_mutex_);
  main_thread_waits_ = true;
  wait_over_.wait_for(lock, limit, [&] { return Has(bit); });
  main_thread_waits_ = false;
}

void SerialPump::NotifyMainThread() {
  if (!main_thread_waits_) return;
  // Taking the mutex waits out the moment between the main thread's test and its sleep.
  { const std::lock_guard lock(wait_mutex_); }
  wait_over_.notify_one();
}

size_t SerialPump::Write(std::span<const uint8_t> bytes) {
  size_t taken = 0;
  while (taken < bytes.size() && !unsent_.Full()) {
    const std::span<uint8_t> piece = unsent_.FreePiece();
    // One free piece need not cover all the room. If the first takes 60 of 100 bytes, the next
    // turn goes on at byte 60 with at most 40.
    const size_t count = std::min(piece.size(), bytes.size() - taken);
    std::ranges::copy(bytes.subspan(taken, count), piece.begin());
    unsent_.Produce(count);
    taken += count;
  }
  writer_alarm_.RingIfIdle();
  return taken;
}

void SerialPump::Consume(size_t count) {
  received_.Consume(count);
  reader_alarm_.RingIfIdle();
}

void SerialPump::PurgeInput() {
  const std::lock_guard lock(read_mutex_);
  device_.FlushInput();
  received_.Clear();
  reader_alarm_.RingIfIdle();
}

void SerialPump::PurgeOutput() {
  const std::lock_guard lock(write_mutex_);
  unsent_.Clear();
  device_.FlushOutput();
  // Makes kOutputEmpty true at once instead of after the writer's next look at the kernel's queue.
  device_sending_ = false;
  HoldOutput(false);
}

void SerialPump::HoldOutput(bool hold) { device_.HoldOutput(hold); }

void SerialPump::RunReader() {
  while (running_) {
    // With no room the bytes stay in the kernel. A read of zero bytes would also return 0 and pass
    // for a hang-up.
    if (received_.Full()) {
      reader_alarm_.SleepUnless([this] { return !received_.Full(); });
      continue;
    }
    const Outcome outcome = ReadPiece();
    if (outcome == Outcome::kDone) NotifyMainThread();
    if (outcome == Outcome::kNotReady) reader_alarm_.Sleep(device_.Handle(), POLLIN, kForever);
    if (outcome == Outcome::kFailed) reader_alarm_.Sleep(kNoDescriptor, 0, kFailurePauseMs);
  }
}

SerialPump::Outcome SerialPump::ReadPiece() {
  const std::lock_guard lock(read_mutex_);
  const std::span<uint8_t> piece = received_.FreePiece();
  const ssize_t count = read(device_.Handle(), piece.data(), piece.size());
  // A terminal that has been hung up reads as end of file.
  device_failing_ = count == 0 || (count < 0 && errno != EAGAIN);
  if (count <= 0) return device_failing_ ? Outcome::kFailed : Outcome::kNotReady;
  received_.Produce(static_cast<size_t>(count));
  return Outcome::kDone;
}

void SerialPump::RunWriter() {
  while (running_) {
    if (unsent_.Empty()) {
      AwaitOutput();
      continue;
    }
    const Outcome outcome = WritePiece();
    if (outcome == Outcome::kDone) NotifyMainThread();
    // Even if the device never becomes writable, the ring and CTS are looked at again after 250
    // ms.
    if (outcome == Outcome::kNotReady) writer_alarm_.Sleep(device_.Handle(), POLLOUT, kStatusPollMs);
    if (outcome == Outcome::kNoCts) writer_alarm_.Sleep(kNoDescriptor, 0, kRecheckMs);
    if (outcome == Outcome::kFailed) writer_alarm_.Sleep(kNoDescriptor, 0, kFailurePauseMs);
  }
}

SerialPump::Outcome SerialPump::WritePiece() {
  const std::lock_guard lock(write_mutex_);
  // The bytes are chosen before CTS is looked at, so that none queued after CTS went off can slip through.
  const std::span<const uint8_t> piece = unsent_.FilledPiece();
  const size_t allowance = device_.WriteAllowance();
  if (allowance == 0) return Outcome::kNoCts;
  const ssize_t count = write(device_.Handle(), piece.data(), std::min(piece.size(), allowance));
  if (count < 0) return errno == EAGAIN ? Outcome::kNotReady : Outcome::kFailed;
  // Set before the bytes leave the ring. In the other order Has could find the ring empty and this
  // flag still false, and report kOutputEmpty too early.
  device_sending_ = true;
  unsent_.Consume(static_cast<size_t>(count));
  return Outcome::kDone;
}

void SerialPump::AwaitOutput() {
  device_sending_ = device_.OutputPending();
  if (device_sending_) {
    writer_alarm_.Sleep(kNoDescriptor, 0, kRecheckMs);
    return;
  }
  // WritePiece's own notice came while device_sending_ was true, so a wait for kOutputEmpty needs
  // this second one.
  NotifyMainThread();
  writer_alarm_.SleepUnless([this] { return !unsent_.Empty(); });
}

void SerialPump::RunStatus() {
  while (running_) {
    status_alarm_.Sleep(kNoDescriptor, 0, kStatusPollMs);
    PollStatus();
  }
}

void SerialPump::PollStatus() {
  const uint32_t status = device_.Poll().bits();
  // Events pile up until TakeStatus, while levels are replaced. A poll of 0x0011 adds 0x0001 to
  // events_ and leaves levels_ at 0x0010; a following poll of 0 clears the level but keeps the
  // event.
  events_ |= status & kOneShotBits.bits();
  levels_ = status & ~kOneShotBits.bits();
}

}  // namespace qx
