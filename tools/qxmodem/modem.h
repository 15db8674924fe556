#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pseudo_line.h"
#include "subscriber.h"

namespace qx {

// A Hayes modem behind a pseudo-terminal.
class Modem : public Subscriber {
 public:
  // Starts a call to a number with the caller's leg. Returns the result to report at once, or "" when it rings.
  using Dialler = std::function<std::string(Modem& caller, std::shared_ptr<Leg> leg, const std::string& number)>;
  using Tracer = std::function<void(std::string_view event)>;

  Modem(std::unique_ptr<PseudoLine> line, Dialler dial, Tracer trace)
      : line_(std::move(line)), dial_(std::move(dial)), trace_(std::move(trace)) {}

  pollfd Interest() const override;
  void Read(Instant now) override;
  void Write() override;

  bool Busy() const override { return leg_ != nullptr || off_hook_; }
  void Offer(std::shared_ptr<Leg> leg) override;
  void Ring(const std::vector<std::string>& caller_id) override;
  void RingBack() override { Report("RINGING"); }
  bool ReadyForCarrier(Instant now) const override;
  void RaiseCarrier() override;
  void Connect(const std::string& connect_text) override;
  void Disconnect(Instant now) override;

 private:
  enum class Mode : uint8_t { kCommand, kDialling, kConnecting, kOnline };

  // What ATZ resets.
  struct Settings {
    bool Echo = true;
    // S0: the ring to answer by itself; 0 for none.
    int AnswerRing = 0;
    // S12: the silence around the escape.
    std::chrono::milliseconds Guard{1000};
  };

  size_t ReadAllowance() const;
  void TakeInput(size_t limit, Instant now);
  void WatchDtr(Instant now);
  void WatchEscape(std::string_view data, Instant now);
  void TakeCommandCharacter(char character, Instant now);
  // Runs the commands after "AT" and returns the result to report, if any.
  std::string Execute(std::string_view commands, Instant now);
  void SetRegister(int number, int value);
  std::string Dial(std::string_view text);
  std::string Answer();
  void HangUp(Instant now);
  void LoseCall(Instant now);
  void Report(const std::string& result);
  void SetLine(ModemLine line, bool on);

  std::unique_ptr<PseudoLine> line_;
  Dialler dial_;
  Tracer trace_;

  Settings settings_;
  Mode mode_ = Mode::kCommand;
  std::string command_;
  bool port_open_ = false;
  bool off_hook_ = false;
  Flags<ModemLine> lines_ = ModemLine::kCts | ModemLine::kDsr;
  ProgramLines program_lines_;
  Instant lines_read_;
  Instant carrier_dropped_;
  // While it has a value the program gets no byte.
  std::optional<Instant> silent_until_;

  std::shared_ptr<Leg> leg_;
  int rings_ = 0;
  std::string connect_text_;
  Instant last_data_;
  size_t escape_characters_ = 0;
};

}  // namespace qx
