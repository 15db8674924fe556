#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/descriptor.h"
#include "subscriber.h"

namespace qx {

// A shell command that answers at the first ring and has the call as its standard input and output. The call ends when
// the command does; when the caller hangs up first, the command reads the end of its input.
class Program : public Subscriber {
 public:
  explicit Program(std::string command) : command_(std::move(command)) {}
  ~Program() override;

  pollfd Interest() const override;
  void Read(Instant now) override;
  void Write() override;

  bool Busy() const override { return leg_ != nullptr; }
  void Offer(std::shared_ptr<Leg> leg) override { leg_ = std::move(leg); }
  void Ring(const std::vector<std::string>& /*caller_id*/) override { leg_->OffHook = true; }
  void Connect(const std::string& connect_text) override;
  void Disconnect(Instant now) override;

 private:
  void HangUp();
  void StopChild();

  std::string command_;
  std::shared_ptr<Leg> leg_;
  Descriptor socket_;
  pid_t child_ = 0;
};

}  // namespace qx
