// The activity log: one line for each event, below a header for each day.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

// The level bit that enables every class.
inline constexpr uint16_t kLogEverything = 0x8000;

// The class character of debug lines.
inline constexpr char kDebugLogClass = '\xFE';

struct LogSettings {
  std::string FileName;  // Its macros are expanded at every open. Empty: no log.
  uint16_t LogLevelMask = 0;
  std::string IdleStatusText;  // What the main loop shows while it waits; never logged.
};

// Written by: session/loop, startup/config.
inline LogSettings g_log_settings;

// The class character and the blank behind it.
inline constexpr size_t kLogClassPrefixLength = 2;

bool IsLogLineClass(char c);
bool LogClassEnabled(char line_class);

// `text` is the class character, a blank and the message; ">" alone gives a day header. No character in it can start a
// new line: the log is UTF-8 text, every byte written as the screen shows it, control bytes included. A write error
// closes the log silently. LastKesError is left as it was.
void LogWrite(std::string_view text);

// Appends to the configured file, or creates it. When that fails, OpenLog ends the program with errorlevel 2.
[[nodiscard]] bool TryOpenLog(bool write_header);
void OpenLog(bool write_header);
void CloseLog();
bool LogIsOpen();

// Each line is written at once and committed to disk at most once a second, except between BufferLogWrites and
// FlushLog, when lines are collected in a small buffer. FlushLog writes out and commits the buffer.
void BufferLogWrites();
void FlushLog();

// Writes out and commits what there is now, and stays in the same mode. Call it where the mail is committed.
void CommitLog();

}  // namespace qx
