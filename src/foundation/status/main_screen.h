#pragma once

#include "foundation/process/hook.h"
#include "toolkit/screen_area.h"

// The fixed layout that the mailer shows while it waits for calls. Each area's text is written by its owner.

namespace qx {

inline constexpr int kMainScreenColumns = 80;
inline constexpr int kClockColumn = 60;

// The areas, which follow the number of screen rows.
inline Rect ActivityArea() { return {2, 3, 58, ScreenRows() - 9}; }
inline Rect ModemListArea() { return {60, 3, 79, ScreenRows() - 9}; }
inline Rect LastCallsBox() { return {2, ScreenRows() - 7, 58, ScreenRows() - 4}; }
inline Rect StatusBox() { return {60, ScreenRows() - 7, 79, ScreenRows() - 4}; }
// The flag words and the "Mail" and "Fax" indicators.
inline int FlagWordsRow() { return ScreenRows() - 2; }

struct MainScreenState {
  bool MainScreenDrawn = false;
  // Redrawing the screen also refreshes the flag words.
  bool FlagWordsEnabled = false;
  // Off while a dial script owns the bottom line.
  bool BottomLineEnabled = true;
};

// Written by: console/programs, foundation/status, line/watch, programs/qx2, script, terminal/mode.
inline MainScreenState g_main_screen;

// What has arrived since the operator last looked. The NetMail index keeps it.
struct MailIndicators {
  bool NewMailReceived = false;
  bool NewFaxReceived = false;
};

// Written by: mail/store.
inline MailIndicators g_mail_indicators;

// Reads the semaphores, with the freeze check, and draws the flag words.
// Written by: programs/qx2, programs/qxnc2.
extern Hook<void()> g_refresh_flag_words;

// Clears the screen and draws title, frame and bottom line.
void DrawMainScreen();
void DrawMainTitleLine();
void DrawMainScreenFrame();

// Gives every area its colours again and keeps its texts.
void RedrawMainScreenStatus();

// The bottom line: the help hint, or the notice that the keyboard is locked.
void ShowKeyboardLockLine();

// The word, or blanks in its place.
void DrawMailIndicator(bool on);
void DrawFaxIndicator(bool on);

}  // namespace qx
