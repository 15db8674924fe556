#pragma once

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

using Instant = std::chrono::steady_clock::time_point;

// No queue grows much beyond this; then its source has to wait.
inline constexpr size_t kQueueLimit = size_t{64} * 1024;

// One side's part in a call, shared by the subscriber and the call. It outlives a hang-up, so that what was sent before
// still arrives.
struct Leg {
  bool OffHook = false;
  bool HungUp = false;
  // The caller is a fax machine.
  bool Fax = false;
  // Bytes from this side that have not crossed the line yet.
  std::string Sent;
  // The line is slower than the sender, who should pause.
  bool Congested = false;
};

// What hangs on a phone number. A call tells it nothing more once it has marked its leg as hung up.
class Subscriber {
 public:
  virtual ~Subscriber() = default;

  // What to wait for; the descriptor is -1 when there is nothing.
  virtual pollfd Interest() const = 0;
  // Takes what the local side has sent, and acts on it and on the time.
  virtual void Read(Instant now) = 0;
  // Passes on as much as possible of what waits for the local side.
  virtual void Write() = 0;

  virtual bool Busy() const = 0;
  // A call comes in. The subscriber answers by taking `leg` off-hook.
  virtual void Offer(std::shared_ptr<Leg> leg) = 0;
  virtual void Ring(const std::vector<std::string>& caller_id) = 0;
  // The side it has called is ringing.
  virtual void RingBack() {}
  virtual bool ReadyForCarrier(Instant /*now*/) const { return true; }
  virtual void RaiseCarrier() {}
  virtual void Connect(const std::string& connect_text) = 0;
  // The call is over, and the subscriber did not end it.
  virtual void Disconnect(Instant now) = 0;

  // Data from the other side.
  void Deliver(std::string_view data) { output_ += data; }
  size_t Backlog() const { return output_.size(); }

 protected:
  // Bytes for the local side.
  std::string output_;
};

}  // namespace qx
