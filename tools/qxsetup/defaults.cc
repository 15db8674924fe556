/*
 * Fills a Station with the values it has before anyone configures it. DefaultStation puts together
 * the mailer part, which contains the modem from HayesModem, and the terminal part, then adds
 * system values, folders and one event. Fields that are not set here keep what their own types
 * give them. The folders are only named, not created.
 */
#include <algorithm>
#include <numeric>

#include "foundation/status/display_settings.h"
#include "qxsetup/station.h"

namespace qx {
namespace {

ModemSetup HayesModem() {
  ModemSetup modem;
  modem.PortNumber = 1;
  modem.SpeedCode = 115;
  modem.DelayTenths = 5;
  // E0 turns the echo off, V1 and Q0 make the modem report results in words, which the responses
  // below rely on, and S0=0 stops it from answering by itself, so that ATA decides.
  modem.InitStrings = {"ATZ|", "ATE0V1Q0S0=0|", ""};
  modem.EscapeCommand = "~+++~";
  // Takes the line off-hook, so that callers find it engaged.
  modem.BusyCommand = "ATH1|";
  modem.HangUpCommand = "ATH0|";
  modem.OnlineCommand = "ATO|";
  modem.AfterCallCommand = "AT|";
  modem.DialCommand = "ATD";
  modem.DialTexts[0] = "T";
  modem.DialSuffix = "|";
  modem.FirstAnswerString = "ATA|";
  modem.AnswerAfter = 1;

  ModemResponses& responses = modem.Responses;
  responses.Ok = "OK";
  responses.Error = "ERROR";
  responses.Ring = "RING|";
  responses.NoDialTone = "NO DIAL";
  responses.Voice = "VOICE";
  responses.Busy = "BUSY";
  responses.NoCarrier = "NO CARRIER";
  // A bare CONNECT is the Hayes result for 300 bit/s. It names no speed, so the speed is given
  // beside it.
  responses.FixedConnects[0] = {"CONNECT|", 300};
  responses.Connect = "CONNECT";
  responses.FaxConnect = "FAX";
  return modem;
}

MailerSetup DefaultMailer() {
  MailerSetup mailer;
  mailer.LogFile = "$[SYSPATH]QX.LOG";
  // Bits 0 to 9, 12 and 13 are set; 10 and 11 are clear.
  mailer.LogLevelMask = 0x33FF;  // every class but the progress texts
  mailer.Options = MailerOption::kLockedPortSpeed | MailerOption::kHangUpByDtrOnly | MailerOption::kKeepVideoMode |
                   MailerOption::kPresentAllAkas | MailerOption::kAkaByZone;
  mailer.ExtraOptions = ExtraOption::kAnswerAfterRings | ExtraOption::kAnswerRingDuringInit;
  mailer.SoundWindow = {9, 0, 22, 0};
  // The mailer's table sets the count, so the display's table must hold at least as many colours.
  std::copy_n(DisplaySettings().Colours.begin(), mailer.Colours.size(), mailer.Colours.begin());
  mailer.Modem = HayesModem();
  mailer.Requests.Days = RequestDay::kEveryDay;
  mailer.HandshakeSeconds = 20;
  mailer.BusyRetries = 10;
  mailer.RetryDelaySeconds = 60;
  mailer.FailedSessionLimit = 3;
  mailer.HistoryDays = 30;
  mailer.ServerPassword = ServerPasswordCheck::Of("");
  return mailer;
}

TerminalConfig DefaultTerminal() {
  TerminalConfig terminal;
  terminal.ScrollbackKilobytes = 64;
  terminal.DefaultEmulation = 1;
  // Each entry gets its own index, so 65 maps to 65 and characters pass unchanged. The outbound
  // table is a copy and has to be made after this.
  std::iota(terminal.InboundTable.begin(), terminal.InboundTable.end(), 0);
  terminal.OutboundTable = terminal.InboundTable;
  terminal.DialRetrySeconds = 10;
  terminal.TerminalFlags = TerminalFlag::kAutoZmodem | TerminalFlag::kKeepVideoMode;
  // Five minutes, in tenths of a second.
  terminal.InactivityTenths = 3000;
  terminal.Vt100Attributes = {0x07, 0x0F, 0x03, 0x0B, 0x70, 0x7F, 0x30, 0x3F};
  return terminal;
}

}  // namespace

Station DefaultStation(const std::string& directory) {
  Station station;
  SetupFile& setup = station.Setup;
  setup.Mailer = DefaultMailer();
  setup.Terminal = DefaultTerminal();
  setup.System.MaxLineSpeed = 33600;
  setup.System.DisplayOptions = DisplayOption::kEnhancedKeyboard;
  setup.System.ScreenBlankerSeconds = 240;
  setup.Directories.System = directory;
  // The names are appended as they are, so `directory` must end with a separator: "/qx/" gives
  // "/qx/netmail", but "/qx" would give "/qxnetmail".
  setup.Directories.Netmail = directory + "netmail";
  setup.Directories.Inbound = directory + "inbound";
  setup.Directories.Outbound = directory + "outbound";

  // The reference is good only until Events grows again, so set all fields before adding another
  // event.
  EventRecord& defaults = station.Events.emplace_back();
  defaults.Days = EventDay::kEveryDay;
  defaults.EventFlags = EventFlag::kAllowUsers | EventFlag::kAllowRequests | EventFlag::kPickupMail |
                        EventFlag::kAllowPickup | EventFlag::kPickupRequests;
  return station;
}

}  // namespace qx
