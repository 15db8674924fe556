#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>

#include "options.h"
#include "subscriber.h"

namespace qx {

// One call, from the first ring until both sides are on-hook again.
class Call {
 public:
  // Offers the call to `called`, which must not be busy. `options` must outlive the call. Connecting takes the next
  // entry off its `DropAfter`.
  Call(Subscriber& caller, std::shared_ptr<Leg> caller_leg, Subscriber& called, CallOptions& options, Instant now);

  // Does whatever is due: rings, connects, carries data, clears down.
  void Step(Instant now);
  bool Over() const { return sides_[0].Part->HungUp && sides_[1].Part->HungUp; }

  // What can befall a connection. Both are false, and do nothing, unless one is up.
  bool Cut();
  // Damages a few of the next bytes each way.
  bool Crackle();

 private:
  enum class Phase : uint8_t { kRinging, kTraining, kConnected };

  struct Side {
    Subscriber* Party;
    std::shared_ptr<Leg> Part;
    // How far a paced line has got with this side's bytes.
    Instant SentUntil;
    // A stream for each direction, so that the damage does not depend on how the two interleave.
    std::mt19937 Noise;
    // The bytes that a crackle has yet to damage.
    int CrackleHits = 0;
  };

  bool Up() const;
  void Damage(Side& from, size_t count) const;
  void Ring(Instant now);
  void Connect(Instant now);
  void Carry(Side& from, Side& to, Instant now);
  size_t PacedCount(Side& from, size_t wanted, Instant now) const;
  void ClearDownWhenDrained(Instant now);
  void ClearDown(Instant now);

  CallOptions& options_;
  std::array<Side, 2> sides_;
  Phase phase_ = Phase::kRinging;
  Instant phase_began_;
  Instant next_ring_;
  Instant last_byte_;
  size_t bytes_left_ = SIZE_MAX;
  // When the last byte of a call that is ending reached its reader.
  std::optional<Instant> drained_;
};

}  // namespace qx
