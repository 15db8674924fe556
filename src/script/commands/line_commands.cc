// The commands that send to the modem and set the line.
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

#include "foundation/text/ascii.h"
#include "foundation/text/macros.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "line/modem/dial_number.h"
#include "line/modem/modem_commands.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/nodelist.h"
#include "line/port/port.h"
#include "line/port/send_text.h"
#include "script/commands/commands.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/system_setup.h"

namespace qx {
namespace {

constexpr int kLowestLineSpeed = 75;
constexpr int kDisconnectLimitTenths = 50;
constexpr size_t kMaxSysNum = 40;

// Pieces are sent one by one because the two kinds take different paths. A literal piece goes to
// the port as it stands, so a bar in it stays a bar. The others go through SendModemCommand, and
// with `Interpret::kYes` their bars become carriage returns first.
void SendText(const ScriptText& text, Interpret interpret) {
  for (const ScriptText::Piece& piece : text.Pieces()) {
    if (piece.Literal) {
      ComSendString(piece.Text);
    } else {
      SendModemCommand(interpret == Interpret::kYes ? BarsToCarriageReturns(piece.Text) : piece.Text, interpret);
    }
  }
}

void TraceSending(DialScript& script, const std::string& text) {
  // The reverse of what SendText does: carriage returns are shown as bars, so that a command stays
  // on one line of the window.
  if (script.Trace) script.Window.WriteLine("Sending: \"" + ReplaceChar(text, ascii::kCr, '|') + '"');
}

void SendString(DialScript& script, const ScriptText& text, Interpret interpret) {
  TraceSending(script, text.Plain());
  if (!script.Trace) script.Progress("Sending string");
  SendText(text, interpret);
}

void Dial(DialScript& script) {
  // The variable takes the bare argument. The dial prefix, the first dial text and the suffix join
  // it in `command` alone.
  script.Variables.DialNum = script.StringArgument().Cut(kMaxTextLength);
  ScriptText command(g_system.DialPrefix + ExpandMacros(g_mailer.Modem.DialTexts.front()));
  command.Append(script.Variables.DialNum.WithMacros()).Append(ScriptText(ExpandMacros(g_mailer.Modem.DialSuffix)));
  SendText(command, Interpret::kYes);
  TraceSending(script, command.Plain());
  if (!script.Trace) script.Progress("Sending Dialstring");
  GiveTimeSlice();
}

void DialListedNode(DialScript& script, const NetAddress& address, const std::string& phone) {
  DialParts number = SplitPhoneNumber(phone, SplitSuffix::kYes);
  // The parts are expanded in place, through pointers, so that the variable, the trace and the
  // text sent are all built from expanded parts.
  for (std::string* part : {&number.DialPrefix, &number.MatchedPrefix, &number.Phone, &number.Suffix}) {
    *part = ExpandMacros(*part);
  }
  // This must precede the addition of the modem's dial suffix below, or DialNum would hold that
  // too. The part `DialPrefix` is left out of the variable, though it was expanded with the rest.
  script.Variables.DialNum = ScriptText(number.MatchedPrefix + number.Phone + number.Suffix);
  // SysNum takes the phone text as it was passed in, neither split nor expanded, and cut to 40
  // characters.
  script.Variables.SysNum = CutText(phone, kMaxSysNum);
  number.Suffix += ExpandMacros(g_mailer.Modem.DialSuffix);

  script.Progress("Dialing " + AddressToText(address));
  SendText(ScriptText(g_system.DialPrefix + number.Dialled()), Interpret::kYes);
  TraceSending(script, g_system.DialPrefix + number.Shown());
  GiveTimeSlice();
}

void NodeDial(DialScript& script) {
  if (!g_nodelist.NodelistOpen) return script.Error("NODEDIAL command requires nodelist database");
  const std::string argument = ExpandScriptVariables(script.Cursor.NextWord(), script.Variables).WithMacros().Plain();
  const NetAddress address = ParseAddress(argument, /*default_zone=*/0).value_or(NetAddress{});
  // An address whose zone or net is 0 is never looked up. It ends in the same error as one that
  // the nodelist does not hold.
  const std::optional<ListedNode> node =
      address.Zone == 0 || address.Net == 0 ? std::nullopt : LookupNode(address, PhoneLookup::kTranslated);
  if (!node) return script.Error("Invalid address, or address not found (" + argument + ")");
  // A nodelist can list a node without giving its number, as "-Unpublished-". Such an entry must
  // stop here, before its text reaches the modem.
  if (node->Phone.empty() || StartsWithIgnoreCase(node->Phone, "-u")) {
    return script.Error("Invalid phone number \"" + node->Phone + "\" (" + argument + ")");
  }
  DialListedNode(script, address, node->Phone);
}

// A number outside the list gives no value, not the nearest one: 14400 is not among the rates of
// `setport`, so its rate stays unset.
std::optional<int> OneOf(const std::string& word, std::initializer_list<int> allowed) {
  const int number = DigitsToInteger(word);
  if (std::ranges::count(allowed, number) == 0) return std::nullopt;
  return number;
}

// The comparison is with capitals, so the caller must raise the word first, as SetPort does with
// its whole line.
std::optional<LineParity> ParityOf(const std::string& word) {
  if (word == "NONE") return LineParity::kNone;
  if (word == "EVEN") return LineParity::kEven;
  if (word == "ODD") return LineParity::kOdd;
  return std::nullopt;
}

void SetPort(DialScript& script) {
  const std::string line = UpperCaseStr(script.LineArgument());
  const auto word = [&line](int n) { return ExtractWordN(n, line, kBlankAndControls); };
  const std::string parity = word(4);
  LineChange change{.Rate = OneOf(word(1), {300, 1200, 2400, 4800, 9600, 19200, 38400}),
                    .DataBits = OneOf(word(2), {7, 8}),
                    .StopBits = OneOf(word(3), {1, 2}),
                    .Parity = ParityOf(parity)};
  // The call's speed is an upper limit: with a limit of 2400, a wanted 9600 becomes 2400 and a
  // wanted 1200 stays. A rate that was not accepted stays unset.
  if (change.Rate) change.Rate = std::min(*change.Rate, script.Call.Speed);

  std::string shown = "Setting port to: ";
  // A value that was not accepted is shown as -1. With a limit of 2400, "9600 8 3 none" shows
  // "2400 8 -1 NONE". The parity is shown as given, even when ParityOf does not know it.
  for (const std::optional<int> value : {change.Rate, change.DataBits, change.StopBits}) {
    shown += std::to_string(value.value_or(-1)) + " ";
  }
  script.Progress(shown + (parity.empty() ? "-1" : parity));
  ComSetLine(change);
}

void LineSpeed(DialScript& script) {
  // Text that is no number counts as 0, and so falls below the lowest speed.
  const int rate = ParseInteger(script.LineArgument()).value_or(0);
  const bool valid = rate >= kLowestLineSpeed;
  // This records the rate in `g_port` without a call to ComSetLine, which is the work of SetPort.
  // A rate below 75 leaves the record alone and is shown in parentheses.
  if (valid) g_port.ComCurrentRate = rate;
  script.Progress("Actual line speed set to: " +
                  (valid ? std::to_string(rate) + " BPS" : " (" + std::to_string(rate) + ")"));
}

void SendBreak(DialScript& script, BreakLength length) {
  script.Progress("Sending BREAK");
  ComSendBreak(length);
}

void Disconnect(DialScript& script) {
  if (!ComCarrier()) return;
  // The limit of five seconds starts before DTR falls, so the modem delay below is part of it.
  const Deadline limit = SetDeadline(kDisconnectLimitTenths);
  ComLowerDtr();
  WaitModemDelay();
  while (ComCarrier() && !DeadlinePassed(limit)) {
    script.ShowStatus();
    DelayTenths(1);
  }
  // DTR comes up again whether carrier has dropped or the limit has passed, so a carrier that
  // stays cannot leave it low.
  ComRaiseDtr();
}

// `send` expands macros and has its text interpreted; `sendnoxlat` does neither, so a bar in its
// text is not turned into a carriage return.
constexpr ScriptCommand kCommands[] = {
    {"send", [](DialScript& script) { SendString(script, script.StringArgument().WithMacros(), Interpret::kYes); }},
    {"sendnoxlat", [](DialScript& script) { SendString(script, script.StringArgument(), Interpret::kNo); }},
    {"dial", Dial},
    {"nodedial", NodeDial},
    {"setport", SetPort},
    {"linespeed", LineSpeed},
    {"sendbreak", [](DialScript& script) { SendBreak(script, BreakLength::kShort); }},
    {"longbreak", [](DialScript& script) { SendBreak(script, BreakLength::kLong); }},
    {"disconnect", Disconnect},
    {"purgein", [](DialScript&) { ComPurgeInput(); }},
    {"purgeout", [](DialScript&) { ComPurgeOutput(); }},
};

}  // namespace

std::span<const ScriptCommand> LineCommands() { return kCommands; }

}  // namespace qx
