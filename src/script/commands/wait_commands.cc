// The commands that wait: for a time, or for what the modem or the remote sends.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text/ascii.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "line/modem/control_mnemonics.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "script/commands/commands.h"
#include "script/language/case_block.h"
#include "script/language/text_matcher.h"

namespace qx {
namespace {

constexpr int kWaitLimitSecs = 300;
constexpr size_t kMaxWaitText = 80;
// A text must arrive without a pause as long as this.
constexpr int kPauseTenths = 4;
constexpr int kProvokeSettleTenths = 5;
constexpr int kProvokeIntervalTenths = 20;

enum class CarrierWatch : bool { kOff, kOn };
enum class WaitEnd : uint8_t { kMatched, kEsc, kTimeOut, kCarrierLost };

Deadline InSeconds(int64_t seconds) { return SetDeadline(seconds * kTenthsPerSecond); }

// The cast matters where `char` is signed: without it, characters from 128 up would be negative
// and count as controls.
bool IsControl(char c) { return static_cast<uint8_t>(c) < ' '; }

// One wait for any of several texts. It leaves the last line received in LASTSTR.
class TextWait {
 public:
  // The texts are kept by reference, so the caller's vector must outlive this object and must not
  // change meanwhile.
  TextWait(DialScript& script, const std::vector<std::string>& texts)
      : script_(script), texts_(texts), matcher_(texts) {}

  WaitEnd Run(CarrierWatch watch) {
    script_.Variables.LastStr.clear();
    const WaitEnd end = Await(watch);
    if (script_.Trace && end != WaitEnd::kTimeOut) {
      script_.Window.WriteLine(end == WaitEnd::kCarrierLost ? "No Carrier trigger" : "");
    }
    if (!script_.Trace && end == WaitEnd::kMatched) script_.Progress(ExpandControlMnemonics(texts_[Matched()]));
    return end;
  }

  // After `kMatched`: the index of the text.
  size_t Matched() const { return matcher_.Complete().value_or(0); }

 private:
  WaitEnd Await(CarrierWatch watch) {
    const Deadline limit = InSeconds(script_.TimeoutSecs);
    Deadline pause_over = SetDeadline(kPauseTenths);
    do {
      // Carrier is tested before the port is read, so characters still waiting when it drops are
      // not matched.
      if (watch == CarrierWatch::kOn && !ComCarrier()) return WaitEnd::kCarrierLost;
      script_.ShowStatus();
      if (ComCharReady()) {
        Take(static_cast<char>(ComGetChar()));
        pause_over = SetDeadline(kPauseTenths);
      } else {
        // Each character starts the pause afresh. After 0.4 seconds of silence a half-matched text
        // is dropped: "CON", a pause and "NECT" do not make "CONNECT".
        if (DeadlinePassed(pause_over)) matcher_.Restart();
        ComWaitForData();
      }
      if (script_.Escaped()) return WaitEnd::kEsc;
      // The match is tested before the time limit, so a text completed at the last moment still
      // counts, and a time-out of 0 allows one pass.
      if (matcher_.Complete()) return WaitEnd::kMatched;
    } while (!DeadlinePassed(limit));
    return WaitEnd::kTimeOut;
  }

  void Take(char c) {
    script_.NoteProgress();
    const bool matched = matcher_.Feed(c);
    std::string& last = script_.Variables.LastStr;
    // This stores the kind of the present character and gives that of the one before.
    const bool after_control = std::exchange(after_control_, IsControl(c));
    if (!IsControl(c)) {
      // The old line is cleared when the next one begins, not when it ends. After "OK", CR, LF,
      // "BUSY", CR, LF, the variable therefore still holds "BUSY".
      if (after_control) last.clear();
      if (last.size() < kMaxTextLength) last += c;
    }
    if (!script_.Trace) return;
    // A CR or LF moves the traced text on as usual, but one that completes a match is shown by its
    // mnemonic, so that the operator can see what matched.
    const bool as_it_is = !IsControl(c) || (!matched && (c == ascii::kCr || c == ascii::kLf));
    script_.Window.Write(as_it_is ? std::string_view(&c, 1) : ControlMnemonic(c));
  }

  DialScript& script_;
  const std::vector<std::string>& texts_;
  TextMatcher matcher_;
  bool after_control_ = false;
};

void Wait(DialScript& script) {
  const std::string word = script.WordArgument();
  const int seconds = DigitsToInteger(word);
  // A wait of 300 seconds or more is passed over at once, not shortened to the limit.
  if (seconds >= kWaitLimitSecs) return;
  script.Progress("Waiting: " + word + " s");
  script.WaitUntil(InSeconds(seconds));
}

// Only the first alternative lets the script go on.
void WaitFor(DialScript& script) {
  // Quotes go first, so they do not count towards the 80 characters. The cut comes before the
  // split and can shorten or drop the last alternatives.
  const std::vector<std::string> texts =
      SplitAlternatives(CutText(RemoveChar(script.LineArgument(), '"'), kMaxWaitText));
  script.Progress("Waiting for: " + QuoteAlternatives(texts));
  TextWait wait(script, texts);
  const WaitEnd end = wait.Run(CarrierWatch::kOff);
  // With the texts CONNECT and BUSY, CONNECT has index 0 and the script goes on, while BUSY has
  // index 1 and fails it. Esc does not set the result here.
  if (end == WaitEnd::kTimeOut || (end == WaitEnd::kMatched && wait.Matched() != 0)) {
    script.Result = ScriptResult::kFailed;
  }
}

void Case(DialScript& script) {
  const CaseBlock block = ReadCaseBlock(script.Cursor.Reader());
  if (block.Error) return script.Error(*block.Error);
  std::vector<std::string> texts;
  std::vector<std::string> commands;
  // The two vectors run in step, so the index of a matched text finds its command. An entry with
  // two alternatives followed by one with a single text gives commands 1, 1, 2, and a match at
  // index 2 picks the second entry.
  for (const CaseBlock::Entry& entry : block.Entries) {
    for (const std::string& text : SplitAlternatives(entry.Condition)) {
      texts.push_back(text);
      commands.push_back(entry.Command);
    }
  }
  script.Progress("CASE capture: " + QuoteAlternatives(texts));

  TextWait wait(script, texts);
  // Carrier is watched only if the block has an `@nocarrier` command. Without one, its loss shows
  // just as a time-out.
  const WaitEnd end = wait.Run(block.NoCarrier ? CarrierWatch::kOn : CarrierWatch::kOff);
  if (end == WaitEnd::kEsc) return;
  std::optional<std::string> command = end == WaitEnd::kTimeOut ? block.Default : block.NoCarrier;
  if (end == WaitEnd::kMatched) command = commands[wait.Matched()];
  if (command) {
    // The command is not run here; the cursor gets it as the next line to read, so that it passes
    // through Dispatch like any other.
    script.Cursor.SetInlineLine(*command, ScriptCursor::InlineScope::kOneCommand);
  } else {
    script.Result = ScriptResult::kFailed;
  }
}

// Silence until the time-out is no failure.
void Provoke(DialScript& script) {
  // What is still coming in gets half a second to arrive and is then thrown away. Otherwise an old
  // character would pass for the answer and end the loop.
  DelayTenths(kProvokeSettleTenths);
  ComPurgeInput();
  const Deadline limit = InSeconds(script.TimeoutSecs);
  const std::string text = script.LineArgument();
  do {
    script.Progress("Sending: " + text);
    SendModemCommand(BarsToCarriageReturns(text), Interpret::kYes);
    // The text is repeated every two seconds, but the last wait ends at the time limit if that
    // comes sooner.
    script.WaitUntil(EarlierOf(SetDeadline(kProvokeIntervalTenths), limit));
  } while (script.Running() && !ComCharReady() && !DeadlinePassed(limit));
  // The answer is not read here, so the next command can wait for it.
  if (ComCharReady()) script.NoteProgress();
}

constexpr ScriptCommand kCommands[] = {{"wait", Wait}, {"waitfor", WaitFor}, {"case", Case}, {"provoke", Provoke}};

}  // namespace

std::span<const ScriptCommand> WaitCommands() { return kCommands; }

}  // namespace qx
