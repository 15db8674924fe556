#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "subscriber.h"

namespace qx {

// Sends one fax, in the form in which the called side's fax modem would deliver it: a header line, and a page for each
// DC2. It calls as soon as all its page files exist, and again until it gets through.
class FaxMachine : public Subscriber {
 public:
  // Starts the call with this leg; false when the number cannot be rung now.
  using Dialler = std::function<bool(FaxMachine& caller, std::shared_ptr<Leg> leg)>;

  FaxMachine(std::vector<std::string> page_files, std::string header, Dialler dial)
      : page_files_(std::move(page_files)), header_(std::move(header)), dial_(std::move(dial)) {}

  pollfd Interest() const override { return {-1, 0, 0}; }
  void Read(Instant now) override;
  void Write() override {}

  // It takes no calls.
  bool Busy() const override { return true; }
  void Offer(std::shared_ptr<Leg> /*leg*/) override {}
  void Ring(const std::vector<std::string>& /*caller_id*/) override {}
  void Connect(const std::string& /*connect_text*/) override { state_ = State::kSending; }
  void Disconnect(Instant now) override;

 private:
  enum class State : uint8_t { kIdle, kCalling, kSending, kDone };

  bool LoadPages();
  void Dial();
  void SendPageWhenAsked(Instant now);

  std::vector<std::string> page_files_;
  std::string header_;
  Dialler dial_;

  State state_ = State::kIdle;
  std::deque<std::string> pages_;  // still to send, ready for the line
  std::shared_ptr<Leg> leg_;
  Instant pause_end_;
};

}  // namespace qx
