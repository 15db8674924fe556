/*
 * Characters from the port are gathered into `ModemResponseLine` until a carriage return, and the
 * finished line is compared with a table of text beginnings to give a result code.
 * `BuildModemResponseTable` has to run first, because the order of the table decides which of
 * several matching texts wins. A result that was pushed back is delivered before the port is read
 * again.
 */
#include "line/modem/modem_results.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/status/loop_state.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "startup/activity_monitor.h"
#include "startup/config/mailer_setup.h"

namespace qx {
namespace {

using enum ModemResultCode;

// In the table `Text` is the beginning to look for; in `PushedBack` it is the whole line received.
struct Response {
  ModemResultCode Code;
  std::string Text;
};

struct ResponseReader {
  // In the order in which they are tried.
  std::vector<Response> ModemResponseTable;
  // One second after the latest character of an unfinished line; off once a line is complete.
  Deadline ModemLineDeadline;
  std::optional<Response> PushedBack;
};
ResponseReader reader;

bool IsFixedConnect(ModemResultCode code) { return code >= kFixedConnect1 && code <= kFixedConnect5; }

ModemResultCode Classify(const std::string& line) {
  // With the carriage return put back, a configured text that ends in "|" matches only the exact
  // line: "OK|" takes "OK" but not "OK 1".
  const std::string whole_line = line + ascii::kCr;
  // If "CONNECT" is both the general text and a fixed one, the line "CONNECT" keeps the fixed
  // code, since 7 is not less than 7, while "CONNECT 2400" with its 12 characters passes on to
  // later entries.
  const std::string connect_text = BarsToCarriageReturns(g_mailer.Modem.Responses.Connect);
  for (const auto& [code, text] : reader.ModemResponseTable) {
    if (!whole_line.starts_with(text)) continue;
    // A bare connect word can stand for a speed, but must not swallow the lines that name theirs.
    if (IsFixedConnect(code) && text == connect_text && text.size() < line.size()) continue;
    return code;
  }
  return g_modem.ModemCollectAll ? kOtherLine : kNone;
}

ModemResultCode CompleteLine() {
  std::string& line = g_modem.ModemResponseLine;
  // Removes leading control characters, such as a line feed that arrived too late to be consumed
  // with its carriage return. An empty line gives no result even while all lines are collected.
  line.erase(line.begin(), std::ranges::find_if(line, [](char c) { return !kControlChars.Has(c); }));
  const ModemResultCode code = line.empty() ? kNone : Classify(line);
  if (code == kNone) {
    ClearModemResponse();
    return kNone;
  }
  const std::optional<uint8_t> next = ComPeekChar();
  // A second carriage return after a fixed connect is left in the port for the next reader.
  if (next == ascii::kLf || (next == ascii::kCr && !IsFixedConnect(code))) ComConsume(1);
  // Without this the silence check in `ReadModemResult` would wipe a line that callers may still
  // want to read.
  reader.ModemLineDeadline = kDeadlineOff;
  return code;
}

}  // namespace

void BuildModemResponseTable() {
  const ModemResponses& configured = g_mailer.Modem.Responses;
  std::vector<Response> table = {{kOk, configured.Ok},
                                 {kError, configured.Error},
                                 {kRing, configured.Ring},
                                 {kRinging, "RINGING"},
                                 {kRemoteRing, "RRING"},
                                 {kDialing, "DIALING"},
                                 {kSecondRing, configured.SecondRing},
                                 {kNoDialTone, configured.NoDialTone},
                                 {kVoice, configured.Voice},
                                 {kBusy, configured.Busy},
                                 {kNoCarrier, configured.NoCarrier},
                                 {kConnecting, "CONNECTING"},
                                 {kAlerting, "ALERTING"},
                                 {kCallSent, "CALL SENT"},
                                 {kConnect, configured.Connect},
                                 {kFaxConnect, configured.FaxConnect},
                                 {kProtocol, "PROTOCOL:"},
                                 {kCompression, "COMPRESSION:"},
                                 {kAutoStream, "AUTOSTREAM:"},
                                 {kModulation, "MODULATION:"}};
  auto fixed_code = static_cast<int>(kFixedConnect1);
  for (const ConnectStringEntry& entry : configured.FixedConnects) {
    // An entry without a speed still uses up its code, so the third entry is `kFixedConnect3` even
    // when the second is unused.
    table.push_back({static_cast<ModemResultCode>(fixed_code++), entry.Speed != 0 ? entry.Text : ""});
  }
  // An empty text is the beginning of every line and would match them all.
  std::erase_if(table, [](const Response& response) { return response.Text.empty(); });
  for (Response& response : table) response.Text = BarsToCarriageReturns(response.Text);

  // Texts with a fixed speed come first; then the longer text wins, so that RING does not take RINGING.
  std::ranges::stable_sort(table, std::greater(), [](const Response& response) {
    // Under `std::greater` true comes before false and 7 before 4. The stable sort leaves texts of
    // equal length in the order listed above.
    return std::pair(IsFixedConnect(response.Code), response.Text.size());
  });
  reader.ModemResponseTable = std::move(table);
  ClearModemResponse();
}

ModemResultCode ReadModemResult() {
  // The exchange empties the slot, so a pushed-back result is delivered once.
  if (const std::optional<Response> pushed = std::exchange(reader.PushedBack, std::nullopt)) {
    g_modem.ModemResponseLine = pushed->Text;
    reader.ModemLineDeadline = kDeadlineOff;
    return pushed->Code;
  }
  if (!ComCharReady()) {
    if (DeadlinePassed(reader.ModemLineDeadline)) ClearModemResponse();
    ComWaitForData();
    return kNone;
  }
  const auto c = static_cast<char>(ComGetChar());
  g_modem.ModemSilent = false;
  if (c == ascii::kCr) return CompleteLine();
  // Characters beyond the maximum length are dropped, but the line still ends at its carriage
  // return and is classified by what was kept.
  if (g_modem.ModemResponseLine.size() < kMaxTextLength) g_modem.ModemResponseLine += c;
  reader.ModemLineDeadline = SetDeadline(kTenthsPerSecond);
  return kNone;
}

void PushBackModemResult(ModemResultCode code) {
  // The line is copied, so clearing the response afterwards does not lose it.
  if (!reader.PushedBack) reader.PushedBack = {code, g_modem.ModemResponseLine};
}

void ClearModemResponse() {
  g_modem.ModemResponseLine.clear();
  reader.ModemLineDeadline = kDeadlineOff;
}

// Leaves the response line and any pushed-back result as they are.
void ResetModemState() {
  g_ring = {};
  g_modem.ModemCollectAll = false;
  g_activity.State.Clear(ActivityState::kAnswering | ActivityState::kRinging);
  UpdateActivityMonitor();
}

}  // namespace qx
