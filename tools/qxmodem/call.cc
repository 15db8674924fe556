/*
 * Takes a call between two subscribers through ringing, training and connection, a little on each
 * Step. The subscribers share a Leg each with the call: they set OffHook or HungUp and fill Sent,
 * and Carry moves Sent to the other side's Deliver. Both directions draw on one budget,
 * bytes_left_. When that is spent or a side hangs up, ClearDownWhenDrained lets the remaining
 * bytes out before it disconnects whoever is still on the line.
 */
#include "call.h"

#include <algorithm>

namespace qx {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

constexpr seconds kRingLimit{50};
// Longer than the program's status poll: by the time it reads CONNECT it knows of the carrier.
constexpr milliseconds kTraining{300};
constexpr milliseconds kFaxTraining{500};
constexpr const char* kFaxConnectText = "FAX";
// Time to read the last bytes before carrier goes; block reads give nothing without it.
constexpr milliseconds kLinger{500};
// A side that takes nothing for so long will not get the rest.
constexpr seconds kStallLimit{5};
// A paced line does not make up for a pause longer than this.
constexpr milliseconds kBurst{50};
constexpr uint32_t kBitsPerByte = 10;
// A crackle is dense enough to hit the few bytes with which a receiver answers.
constexpr int kCrackleHits = 3;
// About one byte in six is hit, so three hits take some 18 bytes.
constexpr uint32_t kCrackleNoise = 6;

}  // namespace

Call::Call(Subscriber& caller, std::shared_ptr<Leg> caller_leg, Subscriber& called, CallOptions& options, Instant now)
    : options_(options),
      sides_{{{&caller, std::move(caller_leg), now, std::mt19937(options.Seed)},
              {&called, std::make_shared<Leg>(), now, std::mt19937(~options.Seed)}}},
      phase_began_(now),
      next_ring_(now) {
  // Copied before the offer, so that the called side knows a fax call from the start. The caller
  // must therefore set Fax before it dials.
  sides_[1].Part->Fax = sides_[0].Part->Fax;
  called.Offer(sides_[1].Part);
}

void Call::Step(Instant now) {
  if (phase_ == Phase::kConnected) {
    Carry(sides_[0], sides_[1], now);
    Carry(sides_[1], sides_[0], now);
    ClearDownWhenDrained(now);
  } else if (sides_[0].Part->HungUp || sides_[1].Part->HungUp) {
    ClearDown(now);
  } else if (phase_ == Phase::kRinging) {
    Ring(now);
  } else if (now - phase_began_ >= (sides_[0].Part->Fax ? kFaxTraining : kTraining)) {
    Connect(now);
  }
}

bool Call::Cut() {
  if (!Up()) return false;
  bytes_left_ = 0;
  return true;
}

bool Call::Crackle() {
  if (!Up()) return false;
  for (Side& side : sides_) side.CrackleHits = kCrackleHits;
  return true;
}

bool Call::Up() const {
  return phase_ == Phase::kConnected && bytes_left_ != 0 && !sides_[0].Part->HungUp && !sides_[1].Part->HungUp;
}

void Call::Damage(Side& from, size_t count) const {
  for (size_t i = 0; i < count; ++i) {
    // Chosen anew for each byte, because a crackle can run out in mid-block and leave the rest to
    // the ordinary rate.
    const uint32_t noise = from.CrackleHits > 0 ? kCrackleNoise : options_.Noise;
    if (noise == 0) return;
    if (from.Noise() % noise != 0) continue;
    char& byte = from.Part->Sent[i];
    byte = static_cast<char>(byte ^ (1 << from.Noise() % 8));
    if (from.CrackleHits > 0) --from.CrackleHits;
  }
}

void Call::Ring(Instant now) {
  Subscriber& caller = *sides_[0].Party;
  Subscriber& called = *sides_[1].Party;
  if (sides_[1].Part->OffHook) {
    if (!caller.ReadyForCarrier(now) || !called.ReadyForCarrier(now)) return;
    caller.RaiseCarrier();
    called.RaiseCarrier();
    phase_ = Phase::kTraining;
    phase_began_ = now;
  } else if (now - phase_began_ >= kRingLimit) {
    ClearDown(now);
  } else if (now >= next_ring_) {
    next_ring_ = now + options_.RingInterval;
    caller.RingBack();
    called.Ring(options_.CallerId);
  }
}

void Call::Connect(Instant now) {
  for (const Side& side : sides_) side.Party->Connect(side.Part->Fax ? kFaxConnectText : options_.ConnectText);
  phase_ = Phase::kConnected;
  last_byte_ = now;
  if (!options_.DropAfter.empty()) {
    bytes_left_ = options_.DropAfter.front();
    options_.DropAfter.erase(options_.DropAfter.begin());
  }
}

void Call::Carry(Side& from, Side& to, Instant now) {
  std::string& queue = from.Part->Sent;
  if (to.Part->HungUp || bytes_left_ == 0) queue.clear();
  // A backlog above the limit counts as full; without the inner min the unsigned subtraction would
  // wrap to a huge room.
  const size_t room = kQueueLimit - std::min(kQueueLimit, to.Party->Backlog());
  size_t count = std::min({queue.size(), room, bytes_left_});
  if (options_.Pace != 0) {
    count = PacedCount(from, count, now);
    // Congested means that more than a second's worth waits, over 960 bytes at a Pace of 9600. It
    // is set before the early return, so it stays current when nothing moves.
    from.Part->Congested = queue.size() - count > options_.Pace / kBitsPerByte;
  }
  if (count == 0) return;

  Damage(from, count);
  to.Party->Deliver(std::string_view(queue).substr(0, count));
  queue.erase(0, count);
  bytes_left_ -= count;
  last_byte_ = now;
}

// Needs a Pace other than 0. At 9600 a byte takes about 1.04 ms, and after a long pause at most 49
// go at once. The extra byte_time keeps slow lines alive: at a Pace of 100 a byte takes 100 ms,
// which a 50 ms allowance alone would never reach. SentUntil advances by whole bytes, so fractions
// carry over.
size_t Call::PacedCount(Side& from, size_t wanted, Instant now) const {
  const nanoseconds byte_time = nanoseconds(seconds(kBitsPerByte)) / options_.Pace;
  from.SentUntil = std::max(from.SentUntil, now - kBurst - byte_time);
  const int64_t count = std::min(static_cast<int64_t>(wanted), (now - from.SentUntil) / byte_time);
  from.SentUntil += count * byte_time;
  return static_cast<size_t>(count);
}

void Call::ClearDownWhenDrained(Instant now) {
  if (Up()) return;
  // For a side that has hung up, what it sent must still leave its queue; for one still there,
  // what it received must still be read.
  const bool undelivered = std::ranges::any_of(sides_, [](const Side& side) {
    return side.Part->HungUp ? !side.Part->Sent.empty() : side.Party->Backlog() > 0;
  });
  if (!undelivered && !drained_) drained_ = now;
  if (drained_ ? now - *drained_ >= kLinger : now - last_byte_ >= kStallLimit) ClearDown(now);
}

void Call::ClearDown(Instant now) {
  for (const Side& side : sides_) {
    if (!side.Part->HungUp) side.Party->Disconnect(now);
  }
}

}  // namespace qx
