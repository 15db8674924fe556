/*
 * Plays a Hayes modem towards the program on a pseudo-terminal and a subscriber towards the
 * exchange. TakeInput passes the program's bytes to leg_->Sent while online and otherwise builds
 * command lines for Execute, whose results wait in output_ until Write. leg_ ties the modem to its
 * call: Dial creates it, Offer brings an incoming one, and it is null when there is none. The Call
 * then drives Ring, RaiseCarrier, Connect and Disconnect, and HangUp restores command mode and
 * lowers the lines.
 */
#include "modem.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <limits>
#include <utility>

namespace qx {
namespace {

using std::chrono::milliseconds;

// Longer than the program's status poll, so that it never takes two calls for one.
constexpr milliseconds kCarrierRest{400};
// Likewise, or it would take NO CARRIER for another page.
constexpr milliseconds kSilenceAfterFax{500};
constexpr milliseconds kLinesInterval{2};
constexpr milliseconds kGuardUnit{20};
constexpr size_t kEscapeLength = 3;
constexpr size_t kCommandLimit = 255;
constexpr int kAnswerRingRegister = 0;
constexpr int kGuardRegister = 12;

char TakeLetter(std::string_view& text) {
  if (text.empty()) return '\0';
  const auto letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
  text.remove_prefix(1);
  return letter;
}

// Without digits this gives 0 and takes nothing, so "H" means the same as "H0". A number too big
// for an int is skipped and also gives 0.
int TakeNumber(std::string_view& text) {
  int number = 0;
  const char* end = std::from_chars(text.data(), text.data() + text.size(), number).ptr;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return number;
}

}  // namespace

pollfd Modem::Interest() const {
  // A closed port polls as hung up all the time; `Read` notices when it is opened.
  const int events = (ReadAllowance() > 0 ? POLLIN : 0) | (output_.empty() || silent_until_ ? 0 : POLLOUT);
  // A descriptor of -1 makes poll ignore the entry. Asking for no events would not do, as a
  // hang-up is reported even then.
  return {port_open_ && events != 0 ? line_->Handle() : -1, static_cast<short>(events), 0};
}

size_t Modem::ReadAllowance() const {
  return kQueueLimit - std::min(kQueueLimit, mode_ == Mode::kOnline ? leg_->Sent.size() : output_.size());
}

void Modem::Read(Instant now) {
  if (silent_until_ && now >= *silent_until_) silent_until_.reset();
  if (now - lines_read_ >= kLinesInterval) WatchDtr(now);
  if (ReadAllowance() > 0) TakeInput(ReadAllowance(), now);
  // The second half of the escape: exactly three pluses, then a full guard time without data. The
  // carrier stays up, so O can go back online.
  if (mode_ == Mode::kOnline && escape_characters_ == kEscapeLength && now - last_data_ >= settings_.Guard) {
    escape_characters_ = 0;
    mode_ = Mode::kCommand;
    Report("OK");
  }
}

void Modem::Write() {
  SetLine(ModemLine::kCts, mode_ != Mode::kOnline || !leg_->Congested);
  // With the port closed nobody can read the output, so it is dropped.
  if (!output_.empty() && !silent_until_) output_.erase(0, port_open_ ? line_->Write(output_) : output_.size());
}

void Modem::TakeInput(size_t limit, Instant now) {
  std::string data;
  const bool was_open = port_open_;
  port_open_ = line_->Read(data, limit);
  if (mode_ == Mode::kOnline) {
    WatchEscape(data, now);
    leg_->Sent += data;
  } else {
    for (const char character : data) TakeCommandCharacter(character, now);
  }
  // A program that dies cannot write the lines file; on a real port the kernel would lower DTR for it.
  if (was_open && !port_open_ && line_->HangsUpAtClose()) LoseCall(now);
}

void Modem::WatchDtr(Instant now) {
  lines_read_ = now;
  const ProgramLines before = program_lines_;
  program_lines_ = line_->Lines().ReadProgramLines();
  // The counter shows a drop that was over before this reading, when Dtr looks the same both
  // times.
  if (program_lines_.DtrDrops == before.DtrDrops && (program_lines_.Dtr || !before.Dtr)) return;
  // What was written before the drop belongs to the call.
  TakeInput(std::numeric_limits<size_t>::max(), now);
  trace_("DTR dropped");
  LoseCall(now);
}

// Counts pluses only if a guard time without data came before them. With a guard of 1 s, a pause
// of 1.2 s, then "+" and soon "++" count 1 and then 3; any other character sets the count back to
// 0.
void Modem::WatchEscape(std::string_view data, Instant now) {
  if (data.empty()) return;
  if (now - last_data_ >= settings_.Guard) {
    escape_characters_ = 0;
  } else if (escape_characters_ == 0) {
    last_data_ = now;
    return;
  }
  last_data_ = now;
  const bool only_pluses = data.find_first_not_of('+') == std::string_view::npos;
  escape_characters_ = only_pluses ? escape_characters_ + data.size() : 0;
}

void Modem::TakeCommandCharacter(char character, Instant now) {
  if (character == '\n') return;
  // Any character but a line feed abandons dialling. LoseCall restores command mode, so the same
  // character then begins the next command.
  if (mode_ == Mode::kDialling) LoseCall(now);
  // An O command earlier in the same block can have gone online, which makes the rest of the block
  // data.
  if (mode_ == Mode::kOnline) leg_->Sent += character;
  if (mode_ != Mode::kCommand) return;

  if (settings_.Echo) output_ += character;
  if (character != '\r') {
    if (command_.size() < kCommandLimit) command_ += character;
    return;
  }
  const std::string line = std::exchange(command_, "");
  // npos is the largest value, so min picks whichever spelling was found, and anything before it
  // is skipped.
  const size_t start = std::min(line.find("AT"), line.find("at"));
  if (start == std::string::npos) return;
  trace_(line.substr(start));
  Report(Execute(std::string_view(line).substr(start + 2), now));
}

// Works from left to right: "E0S0=2" turns echo off, sets AnswerRing to 2 and gives OK. Unknown
// letters are passed over with their number. An empty result means that the outcome is reported
// later.
std::string Modem::Execute(std::string_view commands, Instant now) {
  while (!commands.empty()) {
    const char letter = TakeLetter(commands);
    if (letter == 'D') return Dial(commands);
    if (letter == 'A') return Answer();
    // An extended command takes the rest of the line; the other prefixes take one letter.
    if (letter == '+' || letter == '#') break;
    const char second = letter == '&' || letter == '\\' || letter == '%' ? TakeLetter(commands) : '\0';
    const int number = TakeNumber(commands);

    if (letter == 'E') settings_.Echo = number != 0;
    if (letter == 'Z' || (letter == '&' && second == 'F')) settings_ = {};
    // A call that still rings unanswered is left alone. HangUp clears off_hook_, so the H line
    // below has to follow it.
    if ((letter == 'Z' || letter == 'H') && (leg_ == nullptr || leg_->OffHook)) HangUp(now);
    if (letter == 'H') off_hook_ = number != 0;
    if (letter == 'S' && TakeLetter(commands) == '=') SetRegister(number, TakeNumber(commands));
    if (letter == 'O') {
      if (!lines_.Has(ModemLine::kCarrier)) return "NO CARRIER";
      mode_ = Mode::kOnline;
      return connect_text_;
    }
  }
  return "OK";
}

void Modem::SetRegister(int number, int value) {
  if (number == kAnswerRingRegister) settings_.AnswerRing = value;
  // A value of 50 makes 50 * 20 ms, a guard of 1 s.
  if (number == kGuardRegister) settings_.Guard = value * kGuardUnit;
}

std::string Modem::Dial(std::string_view text) {
  // ERROR is for a call of its own, NO DIALTONE for an incoming one that still rings.
  if (leg_ != nullptr) return leg_->OffHook ? "ERROR" : "NO DIALTONE";
  std::string number;
  std::ranges::copy_if(text, std::back_inserter(number), [](char c) { return c >= '0' && c <= '9'; });
  leg_ = std::make_shared<Leg>();
  leg_->OffHook = true;
  off_hook_ = false;
  std::string refusal = dial_(*this, leg_, number);
  if (refusal.empty()) {
    mode_ = Mode::kDialling;
  } else {
    leg_ = nullptr;
  }
  return refusal;
}

std::string Modem::Answer() {
  if (leg_ == nullptr) return "NO CARRIER";
  if (leg_->OffHook) return "ERROR";
  // The Call sees this at its next step and raises the carrier once both sides are ready.
  leg_->OffHook = true;
  mode_ = Mode::kConnecting;
  SetLine(ModemLine::kRing, false);
  return "";
}

void Modem::Offer(std::shared_ptr<Leg> leg) {
  leg_ = std::move(leg);
  rings_ = 0;
}

void Modem::Ring(const std::vector<std::string>& caller_id) {
  SetLine(ModemLine::kRing, true);
  Report("RING");
  if (++rings_ == 1) {
    for (const std::string& line : caller_id) Report(line);
  }
  if (settings_.AnswerRing > 0 && rings_ >= settings_.AnswerRing) Answer();
}

bool Modem::ReadyForCarrier(Instant now) const { return now - carrier_dropped_ >= kCarrierRest; }

void Modem::RaiseCarrier() {
  mode_ = Mode::kConnecting;
  SetLine(ModemLine::kCarrier, true);
}

void Modem::Connect(const std::string& connect_text) {
  connect_text_ = connect_text;
  mode_ = Mode::kOnline;
  escape_characters_ = 0;
  Report(connect_text);
}

void Modem::Disconnect(Instant now) {
  // Read now, because HangUp lets go of the leg. A call never answered ends without a report.
  const bool in_call = leg_->OffHook;
  if (in_call && leg_->Fax) silent_until_ = now + kSilenceAfterFax;
  HangUp(now);
  if (in_call) Report("NO CARRIER");
}

// Ends a call of this modem's own; an incoming one that it has not answered rings on.
void Modem::LoseCall(Instant now) {
  off_hook_ = false;
  if (leg_ == nullptr || !leg_->OffHook) return;
  // Drops what the program has not read yet, so that only NO CARRIER is left for it.
  output_.clear();
  Disconnect(now);
}

void Modem::HangUp(Instant now) {
  if (leg_ != nullptr) leg_->HungUp = true;
  leg_ = nullptr;
  off_hook_ = false;
  mode_ = Mode::kCommand;
  command_.clear();
  // Must precede the lowering of the line. A call that never had a carrier does not delay the
  // next.
  if (lines_.Has(ModemLine::kCarrier)) carrier_dropped_ = now;
  SetLine(ModemLine::kCarrier, false);
  SetLine(ModemLine::kRing, false);
}

void Modem::Report(const std::string& result) {
  if (result.empty()) return;
  trace_(result);
  output_ += "\r\n" + result + "\r\n";
}

void Modem::SetLine(ModemLine line, bool on) {
  // Write sets CTS in every round; this keeps unchanged lines from being written each time.
  if (lines_.Has(line) == on) return;
  lines_.Set(line, on);
  line_->Lines().WriteModemLines(lines_);
}

}  // namespace qx
