/*
 * Plays a scripted remote against whole calls, single file receivers and the terminal's login, and
 * feeds the screen emulation directly. The input's first line chooses such things as the
 * direction, protocol and terminal type, and its turns are what is received. RunCall and
 * RunReceiver each hold what two targets share: they set up the remote and the files, raise the
 * fence, run the program's code and check the files afterwards. The emulation target needs neither
 * remote nor fence.
 */
#include "foundation/process/program.h"
#include "foundation/status/call_state.h"
#include "foundation/status/session_window.h"
#include "fuzz/fence.h"
#include "fuzz/remote.h"
#include "fuzz/targets.h"
#include "line/modem/modem_state.h"
#include "line/port/port.h"
#include "mail/outbound/call_list.h"
#include "mail/send/session_transfer.h"
#include "mail/unpack/unpacker.h"
#include "session/loop/connected_call.h"
#include "startup/config/options.h"
#include "support/emulated_screen.h"
#include "terminal/state/terminal_screen.h"
#include "terminal/state/terminal_state.h"
#include "transfer/xmodem/xmodem.h"
#include "transfer/zmodem/zmodem.h"

namespace qx::test {
namespace {

// A message with a file, and a request, wait for 2:280/1.
void PostMail(FuzzStation& station) {
  constexpr NetAddress kAlpha{2, 280, 1, 0};
  const Flags<MsgAttribute> crash = MsgAttribute::kLocal | MsgAttribute::kCrash;
  // The subject carries the full path of the file to send; in the request below it names what is
  // wanted.
  station.WriteMessage(
      1,
      {.Destination = kAlpha, .Attribute = crash | MsgAttribute::kFileAttached, .Subject = station.Path("PUB/A.ZIP")});
  station.WriteMessage(2, {.Destination = kAlpha, .Attribute = crash | MsgAttribute::kFileRequest, .Subject = "FILES"});
}

void RunCall(const FuzzInput& input, FuzzStation& station) {
  const Remote remote(input.Turns());
  g_options.EmsiDebug = input.Says("debug");
  g_modem.ModemResponseLine = input.Says("noisy") ? "CONNECT 33600" : "CONNECT 33600/ARQ";
  const bool calling = input.Says("calling");
  // A call can only be placed if mail waits for a system, or SelectBundleToCall below would fail.
  // On an answered call the mail is optional.
  if (calling || input.Says("mail")) PostMail(station);

  const Fence fence(station.Path(), FuzzStation::kWorkFiles);
  // Has to follow PostMail, so that its messages exist when the mail is prepared.
  station.PrepareMail();
  if (calling) {
    Require(SelectBundleToCall(), "there is a system to call");
    g_call.WeCalled = true;
    g_call.Remote.Address = {2, 280, 1, 0};
    g_call.Remote.NodelistFlags = input.Says("bark") ? "XP" : "XA";
    g_call.RemoteAkas = {{g_call.Remote.Address}};
  }
  Require(ServeConnect(ModemResultCode::kConnect), "the outcome of a call can be applied");
  // PUB is allowed because PostMail attaches a file from there.
  station.RequireSendsOnlyFrom({"OUT", "PUB"});
  // Unpacking what arrived takes the input on into the mail code.
  UnpackReceivedMail(ConferenceMail::kReport, ReceivedList::kProcess);
}

// Runs a receiver beside a whole file that it must leave alone.
template <typename Receive>
void RunReceiver(const FuzzInput& input, FuzzStation& station, Receive receive) {
  const Remote remote(input.Turns());
  station.Write("IN/OLD.ZIP", "old");
  g_program.TerminalModeActive = input.Says("terminal");
  OpenSessionWindow("CONNECT", SessionWindowMode::kInbound);

  // The remote may choose the names of its files. The fence catches one that leads out of IN, and
  // the check at the end catches damage to a file already there.
  const Fence fence(station.Path(), {"IN/", "SYS/QXRCVLST.TMP", "SYS/QXALIVE.0", "MAIL.LOG"});
  TransferContext context = PortTransferContext();
  context.Type = input.Says("fts1") ? SessionType::kFts1 : SessionType::kEmsi;
  context.Protocol = input.Says("zap") ? SessionProtocol::kZedZap : SessionProtocol::kNone;
  context.InboundDirectory = station.Path("IN/");
  context.ForUnpacker = !g_program.TerminalModeActive;
  receive(context);
  Require(station.Read("IN/OLD.ZIP") == "old", "a file that was there is unharmed");
}

TerminalEmulation EmulationOf(const FuzzInput& input) {
  // The first match in this order wins, so "tty vt52" gives VT52, and no word at all gives ANSI.
  if (input.Says("vt100")) return TerminalEmulation::kVt100;
  if (input.Says("vt52")) return TerminalEmulation::kVt52;
  return input.Says("tty") ? TerminalEmulation::kTty : TerminalEmulation::kAnsi;
}

}  // namespace

void FuzzEmsi(const FuzzInput& input, FuzzStation& station) {
  // With the other two kinds of session off, an input cannot drift away from EMSI. FuzzYooHoo
  // turns off only EMSI and so leaves FTS-1 within reach.
  g_options.NoYooHoo = g_options.NoFts1 = true;
  RunCall(input, station);
}

void FuzzYooHoo(const FuzzInput& input, FuzzStation& station) {
  g_options.NoEmsi = true;
  RunCall(input, station);
}

void FuzzZmodem(const FuzzInput& input, FuzzStation& station) {
  RunReceiver(input, station, [&](const TransferContext& context) {
    ZmodemReceive(context, input.Says("patient") ? KeepAliveWait::kYes : KeepAliveWait::kNo);
  });
}

void FuzzXmodem(const FuzzInput& input, FuzzStation& station) {
  // Here the last match wins: "telink sealink" gives SeaLink.
  XmodemVariant variant = XmodemVariant::kMailSession;
  if (input.Says("plain")) variant = XmodemVariant::kXmodem;
  if (input.Says("telink")) variant = XmodemVariant::kTelink;
  if (input.Says("sealink")) variant = XmodemVariant::kSeaLink;
  RunReceiver(input, station, [&](const TransferContext& context) { XmodemFamilyReceiveBatch(context, variant); });
}

void FuzzIemsi(const FuzzInput& input, FuzzStation& station) {
  const Remote remote(input.Turns());
  g_program.TerminalModeActive = g_program.TerminalLogEnabled = true;
  g_terminal_config.TerminalFlags = TerminalFlag::kInteractiveEmsi;
  // Wipes the whole state, so it must come before the fields that are set below.
  g_terminal = {};
  g_terminal.Emulation = EmulationOf(input);
  g_terminal.ProfileRecord = {.Name = "Gina Gray", .Password = "SECRET"};
  OpenTerminalScreen();

  const Fence fence(station.Path(), {"SYS/QXALIVE.0", "MAIL.LOG"});
  // Only the loss of the carrier ends this loop, so it relies on the remote to hang up. A timeout
  // without a byte just leads to the next look at the carrier.
  while (ComCarrier()) {
    if (const std::optional<uint8_t> byte = ComGetCharTimeout(1)) ShowReceived(static_cast<char>(*byte));
  }
}

// RunInput does not reset the station for this target, so the parameter must stay unused.
void FuzzEmulation(const FuzzInput& input, FuzzStation& /*station*/) {
  // The small screen is full after 9 * 3 = 27 characters, so even short inputs can reach its
  // edges.
  const int columns = input.Says("small") ? 9 : 80;
  const int rows = input.Says("small") ? 3 : 25;
  EmulatedScreen screen(EmulationOf(input), columns, rows);
  screen.Settings.HexDump = input.Says("hex");
  screen.Settings.CrExpansion = input.Says("crlf");
  for (const std::string& turn : input.Turns()) {
    screen.Receive(turn);
    const EmulationState& state = screen.Terminal.State();
    // Columns and rows count from 1. The check runs once per turn, so an empty line in the input
    // adds a point at which the cursor is inspected.
    Require(state.CursorCol >= 1 && state.CursorCol <= columns && state.CursorRow >= 1 && state.CursorRow <= rows,
            "the cursor is on the screen");
  }
  // Comes last, when the scrollback holds whatever the turns have left in it.
  screen.Terminal.Scrollback().ScrollbackViewOldest();
}

}  // namespace qx::test
