#include "foundation/log/log.h"

#include <algorithm>

#include <optional>
#include <tuple>

#include "foundation/files/write_buffer.h"
#include "foundation/process/exit.h"
#include "foundation/process/program.h"
#include "foundation/process/scoped.h"
#include "foundation/status/display_settings.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "foundation/time/now.h"
#include "foundation/time/time_text.h"
#include "platform/code_page.h"
#include "platform/screen.h"

namespace qx {
namespace {

constexpr size_t kBufferSize = 256;
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kHeaderClass = '>';
constexpr std::string_view kScreenOnlyText = "> User break, exiting";
constexpr uint16_t kAnyLevel = 0xFFFF;

struct LineClass {
  char Mark;
  uint16_t Levels;  // Besides kLogEverything.
};

constexpr LineClass kLineClasses[] = {
    {'!', 0x0001},  // Serious errors
    {'?', 0x0002},  // Errors
    {'+', 0x0004},  // Main events
    {'$', 0x0008},  // Cost and time of a session
    {'*', 0x0010},  // Files sent and received
    {'-', 0x0020},  // Notices
    {'%', 0x0040},  // Protocol details
    {'=', 0x0080},  // Modem results
    {':', 0x0100},  // Traces
    {'~', 0x0200},  // About the remote
    {'#', 0x1000},  // About passwords
    {'`', 0x2000},  // Scanning
    {' ', 0x0000},  // Progress
    {kHeaderClass, kAnyLevel},
    {kDebugLogClass, kAnyLevel},
    {'&', kAnyLevel},  // Programs that are run
};

constexpr int kSyncIntervalTenths = 10;

struct Log {
  KesFile File;
  WriteBuffer Buffer{File, kBufferSize};
  bool FlushEachLine = true;
  std::optional<int> LastDayOfWeek;
  Deadline NextSync;  // Off: at the next line.
};

Log g_log;

std::string DayHeader(const ClockSnapshot& now) {
  const char* name = !g_program.IsMailer() ? "QXNC/2" : g_program.TerminalModeActive ? "RARizoinal/2" : "QX/2";
  std::string header(kLineEnd);
  header.append("----------  ").append(DayName(now.DayOfWeek)).append(" ").append(LogDateText(now));
  return header.append(", ").append(name).append(" ").append(kProgramVersion).append(kLineEnd);
}

bool IsLogged(std::string_view text) {
  if (text.empty()) return false;
  if (!g_program.IsMailer()) return true;
  return text != g_log_settings.IdleStatusText && text != kScreenOnlyText && LogClassEnabled(text[0]);
}

}  // namespace

bool IsLogLineClass(char c) { return std::ranges::find(kLineClasses, c, &LineClass::Mark) != std::end(kLineClasses); }

bool LogClassEnabled(char line_class) {
  for (const LineClass& known : kLineClasses) {
    if (known.Mark == line_class) return ((known.Levels | kLogEverything) & g_log_settings.LogLevelMask) != 0;
  }
  return false;
}

void LogWrite(std::string_view text) {
  if (!LogIsOpen() || !IsLogged(text)) return;
  const ScopedValue keep_error(LastKesError, LastKesError);
  const std::string line = ReplaceChar(RemoveChar(text, '\r'), '\n', ' ');
  if (line.empty()) return;
  const ClockSnapshot now = SnapshotNow();

  std::string record;
  if (std::exchange(g_log.LastDayOfWeek, now.DayOfWeek) != now.DayOfWeek && line[0] != kHeaderClass) {
    // The name may hold the date.
    const ScopedValue keep_mode(g_log.FlushEachLine, true);
    OpenLog(false);
    if (!LogIsOpen()) return;
    record = DayHeader(now);
  }
  if (line[0] == kHeaderClass) record = DayHeader(now);
  if (line.size() > 1) {
    const std::string entry =
        std::string{line[0], ' '} + FormatTimeHms(now.Hour, now.Min, now.Sec) + "  " + line.substr(2);
    record += GlyphText(CutText(entry, kMaxTextLength - kLineEnd.size())) + std::string(kLineEnd);
  }

  if (!g_log.Buffer.Write(record)) CloseLog();
  if (!g_log.FlushEachLine || !LogIsOpen()) return;
  // A line that has been written survives a crash of the program; only a crash of the machine can still take what
  // the disk has not synced. So each line is written at once, and synced where the mail is (CommitLog after each
  // packet and at the end of a call), else at most once a second: a sync for every line would cost more than the
  // mail it tells of.
  if (!g_log.Buffer.Flush()) {
    CloseLog();
  } else if (!g_log.NextSync.IsOn() || DeadlinePassed(g_log.NextSync)) {
    CommitLog();
  }
}

bool TryOpenLog(bool write_header) {
  CloseLog();
  if (g_log_settings.FileName.empty()) return true;
  const std::string name = ExpandMacros(g_log_settings.FileName);
  constexpr OpenMode kAppend = kWriteDenyWrite | KesOpenMode::kAtEnd;
  if (!KesFileOpen(name, kAppend, g_log.File)) {
    // Whatever made the first try fail, the second must not cost the lines that are there.
    if (!KesFileOpenOrCreate(name, kAppend, g_log.File)) return false;
    write_header = true;
  }
  g_log.FlushEachLine = true;
  g_log.NextSync = kDeadlineOff;
  if (write_header) LogWrite(std::string(1, kHeaderClass));
  return true;
}

void OpenLog(bool write_header) {
  if (TryOpenLog(write_header)) return;
  const Attribute attribute = TextAttribute();
  SetTextAttribute(ColourOf(MainColour::kAlert));
  ConsoleWriteLine("\r! " + FileErrorText(g_log.File.Name));
  SetTextAttribute(attribute);
  ConsoleWriteLine();
  Halt(kExitStartupFailure);
}

void CloseLog() {
  // The log is where a failure would be told, and it is going.
  std::ignore = g_log.Buffer.Flush();
  std::ignore = KesFileClose(g_log.File);
}

bool LogIsOpen() { return g_log.File.IsOpen(); }

void BufferLogWrites() { g_log.FlushEachLine = false; }

void FlushLog() {
  g_log.FlushEachLine = true;
  CommitLog();
}

void CommitLog() {
  if (!LogIsOpen()) return;
  if (!(g_log.Buffer.Flush() && KesFileFlush(g_log.File))) return CloseLog();
  g_log.NextSync = SetDeadline(kSyncIntervalTenths);
}

}  // namespace qx
