/*
 * Reads the sections that hold single settings, as opposed to lists, and puts each key into its
 * field of the station's SetupFile. The station arrives filled with defaults, and a key that is
 * absent leaves its field alone, so a section needs to name only what differs. Texts take their
 * length limit from the field's address, so they are read straight into the setup and not into
 * copies. Keys of one section may end up in different parts of the setup, and several groups of
 * keys share one set of flags, each touching only its own bits.
 */
#include <algorithm>

#include "qxsetup/sections.h"

namespace qx {
namespace {

// Beyond this the addresses 11 to 30 lie over the name.
constexpr size_t kMaxBbsName = 29;

// The first slot belongs to the main address, so the list fills the table from the second slot on.
void ReadAkas(SectionReader& in, SystemSetup& system) {
  const auto text = in.Take("akas");
  if (!text) return;
  const std::vector<std::string> akas = SplitList(*text);
  const std::span table = std::span(system.AkaTable).subspan(1);
  // This check comes before the table is cleared, so a list that is too long changes nothing.
  if (akas.size() > table.size()) return in.Fail("akas", "more than " + std::to_string(table.size()) + " addresses");
  // A new list replaces the old one completely. If four addresses were stored and two are given
  // now, the last two must not remain. An empty "akas" clears them all.
  std::ranges::fill(table, NetAddress{});
  for (size_t i = 0; i < akas.size(); ++i) table[i] = in.ParseAddress("akas", akas[i]);
}

// The keys "from" and "until" mean the window of whichever section is being read. The two times
// are not compared, so 22:00 until 06:00 is stored as given. The latest time accepted is 23:59.
void ReadWindow(SectionReader& in, TimeWindow& window) {
  in.Time("from", window.StartHour, window.StartMinute);
  in.Time("until", window.EndHour, window.EndMinute);
}

void ReadAnswering(SectionReader& in, MailerSetup& mailer) {
  // The choice is spread over two bits in two different flag sets, so it is read into a value of
  // its own first. kUnchanged has no word and remains when the key is absent or its word is not
  // known.
  enum class Answer : uint8_t { kUnchanged, kNever, kRings, kDelay };
  Answer answer = Answer::kUnchanged;
  in.Choice("answer", answer, {{"never", Answer::kNever}, {"rings", Answer::kRings}, {"delay", Answer::kDelay}});
  if (answer != Answer::kUnchanged) {
    // Both bits are set on every choice, so that at most one of them is on: "rings" also clears
    // the bit for the delay, and "never" clears both.
    mailer.Options.Set(MailerOption::kAnswerAfterDelay, answer == Answer::kDelay);
    mailer.ExtraOptions.Set(ExtraOption::kAnswerAfterRings, answer == Answer::kRings);
  }
  // One field holds this number, whichever way of answering is chosen.
  in.Number("answer_after", mailer.Modem.AnswerAfter);
  in.Text("answer1", mailer.Modem.FirstAnswerString);
  in.Text("answer2", mailer.Modem.SecondAnswerString);
}

// "from=to" pairs of character codes; all other characters stay as they are.
void ReadTranslation(SectionReader& in, std::string_view key, std::array<uint8_t, 256>& table) {
  // An absent key gives an empty list and no change. The table is not reset first, so pairs from
  // an earlier section of the same kind stay in force unless they are given anew.
  for (const std::string& pair : SplitList(in.Take(key).value_or(""))) {
    const std::vector<std::string> codes = SplitList(pair, '=');
    if (codes.size() != 2) return in.Fail(key, "expected pairs of the form from=to");
    // For "132=228, 0x94=246" entry 132 becomes 228 and entry 148 becomes 246. ParseNumber keeps
    // both codes within 0 to 255, so the index always fits the table.
    table.at(static_cast<size_t>(in.ParseNumber(key, codes[0], 0, UINT8_MAX))) =
        static_cast<uint8_t>(in.ParseNumber(key, codes[1], 0, UINT8_MAX));
  }
}

}  // namespace

void ReadSystem(SectionReader& in, Station& station) {
  SystemSetup& system = station.Setup.System;
  // This key fills the first slot of the table and "akas" the others, so either can be given
  // without disturbing the other. CheckComplete complains if no main address is there at the end.
  in.Address("address", system.AkaTable[0]);
  ReadAkas(in, system);
  // The name and the location are converted to code page 437; the texts below are stored byte for
  // byte.
  in.Name("name", system.SystemName);
  in.Name("location", system.Location);
  in.Text("phone", system.Phone);
  in.Text("flags", system.NodelistFlags);
  // A speed outside this range is reported, and 300 takes its place until the run ends without
  // writing.
  in.Number("speed", system.MaxLineSpeed, 300, 128000);
  in.Number("country_code", system.CountryCode);
  in.Number("semaphore_poll_seconds", system.SemaphorePollSeconds);
}

// Each relative path starts at the directory of the configuration file, not at the "system"
// directory. With the file in /etc/qx/ and "system = /bbs", "netmail = mail" gives /etc/qx/mail. A
// value that begins with "$" is stored as it is, though CheckComplete refuses one for "system".
void ReadDirectories(SectionReader& in, Station& station) {
  StoredDirectories& directories = station.Setup.Directories;
  in.Path("system", directories.System);
  in.Path("netmail", directories.Netmail);
  in.Path("inbound", directories.Inbound);
  in.Path("secure_inbound", directories.SecureInbound);
  in.Path("outbound", directories.Outbound);
  in.Path("nodelist", directories.Nodelist);
  in.Path("work", directories.Work);
  in.Path("fax", directories.Fax);
}

void ReadDisplay(SectionReader& in, Station& station) {
  using enum DisplayOption;
  SystemSetup& system = station.Setup.System;
  MailerSetup& mailer = station.Setup.Mailer;
  // The date order and the clock below use the same flag set. That works because Switches and
  // WordSet leave alone the bits that their own keys do not name.
  in.Switches(system.DisplayOptions, {{"blanker", kScreenBlanker},
                                      {"enhanced_keyboard", kEnhancedKeyboard},
                                      {"monochrome", kMonochrome},
                                      {"bright_backgrounds", kBrightBackgrounds},
                                      {"blinking", kBlinking}});
  in.Number("blanker_seconds", system.ScreenBlankerSeconds);
  in.WordSet("date_order", system.DisplayOptions,
             {{"mdy", kMonthDayYear}, {"dmy", kDayMonthYear}, {"ymd", kYearMonthDay}});
  // These are words and not numbers. "24" first clears the bits of both clocks and then sets its
  // own, so the earlier choice does not linger, and the date order is not affected.
  in.WordSet("clock", system.DisplayOptions, {{"12", k12HourTime}, {"24", k24HourTime}});
  // The list must have exactly as many numbers as there are colours in the setup; a part of them
  // cannot be changed alone.
  in.ByteList("colours", mailer.Colours);
  in.Switches(mailer.Options, {{"rows_50", MailerOption::kRows50},
                               {"keep_video_mode", MailerOption::kKeepVideoMode},
                               {"custom_palette", MailerOption::kCustomPalette},
                               {"steady_indicators", MailerOption::kSteadyIndicators},
                               {"no_time_in_status_lines", MailerOption::kNoTimeInStatusLines}});
  in.Switches(mailer.ExtraOptions, {{"rows_28", ExtraOption::kRows28},
                                    {"rows_33", ExtraOption::kRows33},
                                    {"no_script_field", ExtraOption::kNoScriptField}});
  // The words can be combined: "destination, file" sets both bits, and an empty value clears both.
  in.WordSet("sort_queue_by", mailer.ExtraOptions,
             {{"destination", ExtraOption::kSortQueueByDestination}, {"file", ExtraOption::kSortQueueByFileName}});
}

void ReadMailer(SectionReader& in, Station& station) {
  using enum MailerOption;
  MailerSetup& mailer = station.Setup.Mailer;
  in.Path("log", mailer.LogFile);
  // A mask can be written in hexadecimal, such as 0x0F for 15.
  in.Number("log_mask", mailer.LogLevelMask);
  in.Switches(mailer.Options, {{"start_as_terminal", kStartAsTerminal},
                               {"mail_only", kMailOnly},
                               {"human_callers_only", kHumanCallersOnly},
                               {"refuse_unlisted_nodes", kRefuseUnlistedNodes},
                               {"refuse_unlisted_points", kRefuseUnlistedPoints},
                               {"aka_by_zone", kAkaByZone},
                               {"present_all_akas", kPresentAllAkas},
                               {"indicate_own_users_only", kIndicateOwnUsersOnly},
                               {"delete_empty_messages", kDeleteEmptyMessages},
                               {"any_packet_counts_as_mail", kAnyPacketCountsAsMail},
                               {"any_file_counts_as_mail", kAnyFileCountsAsMail}});
  // This switch has its bit in the second flag set of the mailer, so it needs a call of its own.
  in.Switches(mailer.ExtraOptions, {{"sync_time_without_utc", ExtraOption::kSyncTimeWithoutUtc}});
  in.Number("handshake_seconds", mailer.HandshakeSeconds);
  in.Number("mail_errorlevel", mailer.MailErrorlevel);
  in.Number("voice_level", mailer.VoiceLevel);
  in.Path("mail_received_semaphore", mailer.MailReceivedSemaphore);
  in.Number("busy_retries", mailer.BusyRetries);
  in.Number("retry_delay_seconds", mailer.RetryDelaySeconds);
  in.Number("failed_session_limit", mailer.FailedSessionLimit);
  in.Number("undialable_minimum_cost", mailer.UndialableMinimumCost);
  // The number must be at least 2; 0 and 1 are reported as problems.
  in.Number("history_days", mailer.HistoryDays, 2);
  // The setup keeps what ServerPasswordCheck::Of makes of the password, not a text field, so the
  // value is taken directly and no length limit applies. Without the key the stored check remains.
  if (const auto password = in.Take("server_password")) mailer.ServerPassword = ServerPasswordCheck::Of(*password);
}

void ReadSounds(SectionReader& in, Station& station) {
  using enum SoundOption;
  MailerSetup& mailer = station.Setup.Mailer;
  in.Switches(mailer.Sounds, {{"clock_tick", kMinuteTick},
                              {"new_mail", kNewMail},
                              {"crash_mail", kCrashMail},
                              {"waiting_mail", kWaitingMail},
                              {"ring", kRing},
                              {"inbound_chirp", kInboundChirp},
                              {"outbound_chirp", kOutboundChirp},
                              {"connect", kConnect},
                              {"session_done", kSessionDone},
                              {"error_alarm", kAlarm}});
  // The window belongs to all the sounds of the section together; there is none for a single
  // switch.
  ReadWindow(in, mailer.SoundWindow);
}

void ReadModem(SectionReader& in, Station& station) {
  MailerSetup& mailer = station.Setup.Mailer;
  ModemSetup& modem = mailer.Modem;
  in.Number("port", modem.PortNumber, 1);
  // The setup stores a code, and no single rule turns a speed into it: 300 gives 30, 1200 gives 12
  // and 19200 gives 19. The speeds are therefore listed as words, and one that is not in the list,
  // such as 14400, is refused.
  in.Choice<uint16_t>("speed", modem.SpeedCode,
                      {{"300", 30},
                       {"1200", 12},
                       {"2400", 24},
                       {"4800", 48},
                       {"9600", 96},
                       {"19200", 19},
                       {"38400", 38},
                       {"57600", 57},
                       {"64000", 64},
                       {"115200", 115},
                       {"128000", 128}});
  in.Switches(mailer.Options, {{"locked_speed", MailerOption::kLockedPortSpeed},
                               {"resync_after_rate_change", MailerOption::kResyncAfterRateChange},
                               {"hang_up_by_dtr_only", MailerOption::kHangUpByDtrOnly},
                               {"busy_by_dtr", MailerOption::kBusyByDtr},
                               {"pulse_dtr_before_dial", MailerOption::kPulseDtrBeforeDial}});
  in.Switches(mailer.ExtraOptions, {{"caller_id", ExtraOption::kCallerId},
                                    {"ignore_second_ring", ExtraOption::kIgnoreSecondRing},
                                    {"answer_ring_during_init", ExtraOption::kAnswerRingDuringInit}});
  in.Number("delay_tenths", modem.DelayTenths);
  // The keys count from 1 and the array from 0, so "init1" is the first string. Their number
  // follows from the size of the array.
  in.Texts("init", modem.InitStrings);
  in.Text("escape", modem.EscapeCommand);
  in.Text("busy", modem.BusyCommand);
  in.Text("hang_up", modem.HangUpCommand);
  in.Text("online", modem.OnlineCommand);
  in.Text("after_call", modem.AfterCallCommand);
  in.Text("exit", modem.ExitCommand);
  in.Text("dial", modem.DialCommand);
  in.Text("dial_prefix", modem.DialTexts[0]);
  // The first dial text is the ordinary prefix, so "hidden_prefix1" goes to index 1 of the array,
  // and the numbers in the keys match the indexes here.
  in.Texts("hidden_prefix", std::span(modem.DialTexts).subspan(1));
  in.Text("dial_suffix", modem.DialSuffix);
  in.Number("ringing_limit", modem.RingingLimit);
  // The keys for answering are part of this same section, and must be taken before
  // ReportUnknownKeys runs.
  ReadAnswering(in, mailer);
}

void ReadResponses(SectionReader& in, Station& station) {
  ModemResponses& responses = station.Setup.Mailer.Modem.Responses;
  in.Text("ok", responses.Ok);
  in.Text("error", responses.Error);
  in.Text("ring", responses.Ring);
  in.Text("second_ring", responses.SecondRing);
  in.Text("no_dial_tone", responses.NoDialTone);
  in.Text("voice", responses.Voice);
  in.Text("busy", responses.Busy);
  in.Text("no_carrier", responses.NoCarrier);
  in.Text("connect", responses.Connect);
  in.Text("fax_connect", responses.FaxConnect);
  int number = 0;
  for (ConnectStringEntry& entry : responses.FixedConnects) {
    // The first entry has the keys "fixed_connect1" and "fixed_connect1_speed". Each is optional
    // on its own, so a later section can change the speed and keep the text.
    const std::string key = "fixed_connect" + std::to_string(++number);
    in.Text(key, entry.Text);
    in.Number(key + "_speed", entry.Speed);
  }
}

void ReadBbs(SectionReader& in, Station& station) {
  BbsSetup& bbs = station.Setup.Mailer.Bbs;
  // The name is stored with the system's data, not with the rest of this section. The limit given
  // here takes the place of the one learned from the layout.
  in.Name("name", station.Setup.System.BbsName, kMaxBbsName);
  in.Number("level", bbs.Level);
  in.Number("lowest_speed", bbs.LowestSpeed);
  in.Number("highest_speed", bbs.HighestSpeed);
  in.Path("pass_on_file", bbs.PassOnFile);
  in.Path("refusal_file", bbs.RefusalFile);
  in.Path("too_slow_file", bbs.TooSlowFile);
}

void ReadFax(SectionReader& in, Station& station) {
  SystemSetup& system = station.Setup.System;
  in.Switches(station.Setup.Mailer.ExtraOptions, {{"receive", ExtraOption::kReceiveFaxInternally}});
  in.Number("level", station.Setup.Mailer.FaxLevel);
  // The file counts users from 1 and the setup from 0. Starting from the stored value makes an
  // absent key harmless: 0 becomes 1 here and 0 again below, while "user = 3" is stored as 2.
  int user = system.FaxUser + 1;
  // The number is checked against the size of the table and not against the users read so far, so
  // this section may come before the [user] sections.
  in.Number("user", user, 1, std::ssize(system.ConfiguredUsers));
  system.FaxUser = static_cast<int16_t>(user - 1);
  in.Switches(system.FaxOptions, {{"print", FaxOption::kPrintReceivedFaxes}});
  in.Text("print_command", system.FaxPrintCommand);
}

void ReadRequests(SectionReader& in, Station& station) {
  using enum RequestDay;
  RequestSetup& requests = station.Setup.Mailer.Requests;
  // "off = yes" sets a bit that turns requests off, so the sense is the reverse of a switch that
  // enables something.
  in.Switches(requests.Options, {{"off", RequestFlag::kRequestsOff},
                                 {"listed_systems_only", RequestFlag::kListedSystemsOnly},
                                 {"time_window", RequestFlag::kTimeWindow}});
  // The times are stored whether or not "time_window" is on; the switch has a bit of its own.
  ReadWindow(in, requests.Window);
  in.DaySet("days", requests.Days);
  // "all, mon" would leave a single day next to kEveryDay. The set is reduced to kEveryDay alone,
  // so that it is stored just as "all" is.
  if (requests.Days.Has(kEveryDay)) requests.Days = kEveryDay;
  in.Number("minimum_speed", requests.MinimumSpeed);
  in.Number("max_files", requests.MaxRequestFiles);
  in.Number("max_minutes", requests.MaxRequestMinutes);
  in.Number("max_kilobytes", requests.MaxRequestKBytes);
  in.Path("directory_list", requests.DirListFile);
  in.Path("secure_directory_list", requests.SecureDirListFile);
  in.Path("alias_list", requests.AliasFile);
  in.Path("secure_alias_list", requests.SecureAliasFile);
  in.Path("failure_template", requests.FailureTemplateFile);
  in.Text("processor", requests.RequestProcessorCmd);
  // The command above is only stored; this switch, in the mailer's flags, is separate, and giving
  // a command does not set it.
  in.Switches(station.Setup.Mailer.ExtraOptions, {{"use_processor", ExtraOption::kUseRequestProcessor}});
}

void ReadTerminal(SectionReader& in, Station& station) {
  using enum TerminalFlag;
  TerminalConfig& terminal = station.Setup.Terminal;
  in.Text("init1", terminal.FirstModemString);
  in.Text("init2", terminal.SecondModemString);
  // The numbers are the values stored in the setup, so a new word must not renumber the existing
  // ones. The same holds for the protocols below.
  in.Choice<uint8_t>("emulation", terminal.DefaultEmulation, {{"tty", 0}, {"ansi", 1}, {"vt52", 2}, {"vt100", 3}});
  in.Choice<uint8_t>("protocol", terminal.DefaultProtocol,
                     {{"zmodem", 0}, {"xmodem", 1}, {"telink", 2}, {"sealink", 3}, {"zmodem_text", 4}});
  in.Number("scrollback_kilobytes", terminal.ScrollbackKilobytes);
  in.Number("dial_retry_seconds", terminal.DialRetrySeconds);
  in.Number("inactivity_tenths", terminal.InactivityTenths);
  in.Path("download_directory", terminal.DownloadDirectory);
  in.Path("upload_mask", terminal.UploadMask);
  in.Text("editor", terminal.EditorCommand);
  // The array is split into halves, shift keys first. With 20 macros, "shift_f1" is index 0 and
  // "ctrl_f1" is index 10.
  in.Texts("shift_f", std::span(terminal.Macros).first(terminal.Macros.size() / 2));
  in.Texts("ctrl_f", std::span(terminal.Macros).last(terminal.Macros.size() / 2));
  in.ByteList("vt100_colours", terminal.Vt100Attributes);
  // The translation, the cursor and the switches below share one flag set. Each of the two word
  // lists clears only the bits of its own words before it sets the chosen ones.
  in.WordSet("translation", terminal.TerminalFlags, {{"config", kTranslateConfig}, {"latin1", kTranslateLatin1}});
  // These pairs change single entries of the tables and do not touch the translation flags set
  // just above.
  ReadTranslation(in, "translate_in", terminal.InboundTable);
  ReadTranslation(in, "translate_out", terminal.OutboundTable);
  in.WordSet("cursor", terminal.TerminalFlags, {{"half", kInsertCursor}, {"block", kBlockCursor}});
  in.Switches(terminal.TerminalFlags, {{"connect_beep", kConnectBeep},
                                       {"transfer_alert", kAlertSound},
                                       {"auto_zmodem", kAutoZmodem},
                                       {"no_wrap", kDefaultWrapOff},
                                       {"local_echo", kDefaultLocalEcho},
                                       {"no_avatar", kDefaultAvatarZeroOff},
                                       {"no_clear_on_form_feed", kNoClearOnFormFeed},
                                       {"iemsi", kInteractiveEmsi},
                                       {"log", kLogTerminal},
                                       {"inactivity_timeout", kInactivityTimeout},
                                       {"vt100_swap_backspace", kVt100SwapBackspace},
                                       {"no_dial_scripts", kNoDialScripts},
                                       {"rows_28", kRows28},
                                       {"rows_33", kRows33},
                                       {"rows_50", kRows50},
                                       {"keep_video_mode", kKeepVideoMode},
                                       {"custom_palette", kCustomPalette}});
}

void ReadProfile(SectionReader& in, Station& station) {
  using enum ProfileOption;
  TerminalProfile& profile = station.Setup.Terminal.DefaultProfile;
  // The name and the handle are converted to code page 437, but the password keeps the bytes of
  // the file.
  in.Name("name", profile.Name);
  in.Name("handle", profile.Handle);
  in.Text("password", profile.Password);
  // The names come from ProfileOption, so kNewMail here is not the sound of the same name in
  // ReadSounds.
  in.Switches(profile.Options, {{"hot_keys", kHotKeys},
                                {"quiet", kQuiet},
                                {"screen_pausing", kScreenPausing},
                                {"full_screen_editor", kFullScreenEditor},
                                {"news", kNews},
                                {"new_mail", kNewMail},
                                {"new_files", kNewFiles},
                                {"screen_clearing", kScreenClearing}});
}

}  // namespace qx
