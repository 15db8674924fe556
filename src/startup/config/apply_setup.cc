#include <algorithm>
#include <optional>

#include "foundation/files/paths.h"
#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/status/display_settings.h"
#include "foundation/status/video_mode.h"
#include "foundation/text/country.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "foundation/time/date_time.h"
#include "startup/config/load_setup.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "startup/identity.h"

namespace qx {
namespace {

constexpr size_t kMaxDirectory = 150;
constexpr size_t kNameCharactersUsed = 30;
constexpr size_t kMaxSysopName = 36;
constexpr size_t kMaxDomain = 27;
constexpr uint8_t kDefaultPollSeconds = 20;
constexpr uint8_t kFewestHistoryDays = 2;
constexpr int32_t kLowestLineSpeed = 300;
constexpr int32_t kHighestLineSpeed = 128000;

std::string DirectoryOf(const std::string& stored, const std::string& fallback = {}) {
  if (stored.empty()) return fallback;
  return UpperCaseStr(AppendBackslash(CutText(ExpandMacros(stored), kMaxDirectory - 1)));
}

// Each directory's macro gets its value at once, so that the later directories can use it.
void ApplyDirectories(const StoredDirectories& stored) {
  const bool mailer = g_program.IsMailer();
  Directories& directories = g_directories;
  g_macro_paths = {.LogFile = mailer ? g_mailer.LogFile : ""};

  directories.System = directories.Semaphore = DirectoryOf(stored.System);
  g_macro_paths.SystemDirectory = g_macro_paths.SemaphoreDirectory = directories.System;
  g_macro_paths.RouteFile = SystemFile(kRouteFileName);
  directories.Inbound = directories.CurrentInbound = DirectoryOf(stored.Inbound);
  if (mailer) g_macro_paths.InboundDirectory = directories.Inbound;
  directories.SecureInbound = DirectoryOf(stored.SecureInbound, directories.Inbound);
  if (mailer) g_macro_paths.SecureInboundDirectory = directories.SecureInbound;

  directories.Netmail = DirectoryOf(stored.Netmail);
  directories.Outbound = DirectoryOf(stored.Outbound);
  directories.Fax = DirectoryOf(stored.Fax, directories.Inbound);
  directories.Nodelist = DirectoryOf(stored.Nodelist, directories.System);
  directories.Work =
      SlashToBackslash(stored.Work) == ".\\" ? directories.System : DirectoryOf(stored.Work, directories.System);
}

void CompleteMailerSetup(MailerSetup& mailer) {
  mailer.HistoryDays = std::max(mailer.HistoryDays, kFewestHistoryDays);
  for (ExternalMailString& entry : mailer.ExternalMail) {
    const bool has_direction = entry.Directions.Has(ExternalMailFlag::kInbound | ExternalMailFlag::kOutbound);
    if (entry.Level < kLowestProgramLevel || !has_direction) entry.Level = 0;
  }
  if (g_options.AutoVideo) {
    mailer.Options.Set(MailerOption::kKeepVideoMode);
    mailer.Options.Clear(MailerOption::kCustomPalette | MailerOption::kRows50);
  }
}

// Older files have only the port's speed code, and knew no speed above 38400.
int32_t LineSpeedOfOldCode(uint16_t code) {
  constexpr int32_t kOldHighestSpeed = 38400;
  constexpr int32_t kOtherSpeed = 2400;
  const std::optional<int> rate = RateOfSpeedCode(code);
  return rate && *rate <= kOldHighestSpeed ? *rate : kOtherSpeed;
}

std::string NameOf(const ConfiguredUser& user) { return ExpandMacros(CutText(user.Name, kNameCharactersUsed)); }

void CompleteSystemSetup(SystemSetup& system) {
  if (system.SemaphorePollSeconds == 0) system.SemaphorePollSeconds = kDefaultPollSeconds;
  if (system.MaxLineSpeed < kLowestLineSpeed || system.MaxLineSpeed > kHighestLineSpeed) {
    system.MaxLineSpeed = LineSpeedOfOldCode(g_mailer.Modem.SpeedCode);
  }
  if (g_options.NoEkbd) system.DisplayOptions.Clear(DisplayOption::kEnhancedKeyboard);

  system.SysopName = CutText(TrimText(NameOf(system.ConfiguredUsers[0])), kMaxSysopName);
  if (system.FaxUser < 0 || system.FaxUser >= std::ssize(system.ConfiguredUsers)) system.FaxUser = 0;
  system.FaxRecipientName = NameOf(system.ConfiguredUsers[system.FaxUser]);
  if (system.FaxRecipientName.empty()) system.FaxRecipientName = system.SysopName;

  system.DialPrefix = ReplaceChar(ExpandMacros(g_mailer.Modem.DialCommand), '|', '\r');
  system.BbsName = ExpandMacros(system.BbsName);
  system.FaxPrintCommand = ExpandMacros(system.FaxPrintCommand, PathForm::kHost);
  for (ZoneDomainEntry& entry : system.ZoneDomainTable) entry.Domain = CutText(ExpandMacros(entry.Domain), kMaxDomain);
}

void ApplyCountry() {
  if (g_system.Has(DisplayOption::kMonthDayYear)) {
    g_country.DateFormat = DateOrder::kMonthDayYear;
  } else if (g_system.Has(DisplayOption::kDayMonthYear)) {
    g_country.DateFormat = DateOrder::kDayMonthYear;
  } else if (g_system.Has(DisplayOption::kYearMonthDay)) {
    g_country.DateFormat = DateOrder::kYearMonthDay;
  }
  if (g_system.DisplayOptions.Has(DisplayOption::k12HourTime | DisplayOption::k24HourTime)) {
    g_country.Clock24Hours = !g_system.Has(DisplayOption::k12HourTime);
  }
}

void ApplyVideoSettings() {
  const Flags<TerminalFlag> terminal = g_terminal_config.TerminalFlags;
  g_video = {.Mailer = {.Rows50 = g_mailer.Has(MailerOption::kRows50),
                        .Rows33 = g_mailer.Has(ExtraOption::kRows33),
                        .Rows28 = g_mailer.Has(ExtraOption::kRows28),
                        .KeepMode = g_mailer.Has(MailerOption::kKeepVideoMode),
                        .PaletteOption = g_mailer.Has(MailerOption::kCustomPalette)},
             .Terminal = {.Rows50 = terminal.Has(TerminalFlag::kRows50),
                          .Rows33 = terminal.Has(TerminalFlag::kRows33),
                          .Rows28 = terminal.Has(TerminalFlag::kRows28),
                          .KeepMode = terminal.Has(TerminalFlag::kKeepVideoMode),
                          .PaletteOption = terminal.Has(TerminalFlag::kCustomPalette)},
             .BrightBackgrounds = g_system.Has(DisplayOption::kBrightBackgrounds),
             .Blinking = g_system.Has(DisplayOption::kBlinking)};
}

void ApplyMainScreenSettings() {
  std::ranges::copy(g_mailer.Colours, g_display.Colours.begin());
  g_window_style.Colours = DialogColoursOf(g_display.Colours);
  g_display.TitleText = g_identity.Product + " - " + AddressToText(g_system.MainAddress());
  g_display.TimeInActivityArea = !g_mailer.Has(MailerOption::kNoTimeInStatusLines);
  g_display.SteadyIndicators =
      g_mailer.Has(MailerOption::kSteadyIndicators) || g_system.Has(DisplayOption::kBrightBackgrounds);
  g_display.ModemOkResponse = g_mailer.Modem.Responses.Ok;
}

void ApplySoundSettings() {
  const TimeWindow& window = g_mailer.SoundWindow;
  g_sound_settings = {.Options = g_mailer.Sounds,
                      .WindowStartMinute = window.StartHour * kMinutesPerHour + window.StartMinute,
                      .WindowEndMinute = window.EndHour * kMinutesPerHour + window.EndMinute};
}

}  // namespace

void ApplySetup(const SetupFile& file) {
  g_mailer = file.Mailer;
  g_system = file.System;
  g_terminal_config = file.Terminal;
  CompleteMailerSetup(g_mailer);
  ApplyDirectories(file.Directories);
  CompleteSystemSetup(g_system);

  g_log_settings.FileName = g_mailer.LogFile;
  g_log_settings.LogLevelMask = g_mailer.LogLevelMask;
  ApplyCountry();
  ApplyVideoSettings();
  if (!g_program.IsMailer()) return;
  ApplyMainScreenSettings();
  ApplySoundSettings();
  g_call.PresentAllAkas = g_mailer.Has(MailerOption::kPresentAllAkas);
}

}  // namespace qx
