// The terminal's one emulator, connected to the real screen, the port, the capture file and the settings in g_terminal.
#pragma once

#include <string_view>

#include "terminal/emulation/emulator.h"

namespace qx {

// Starts afresh at the screen's present size: cursor at home, emulation reset, scroll-back store empty.
void OpenTerminalScreen();
void CloseTerminalScreen();

// Opens the terminal screen if that has not happened yet.
Emulator& TerminalEmulator();

// A byte from the line: in hexadecimal while `HexDump` is on, else through the active emulation.
void ShowReceived(char c);
// A byte through the active emulation, whatever `HexDump` says.
void ShowEmulated(char c);

inline void TtyOutput(char c) { TerminalEmulator().TtyOutput(c); }
inline void TtyOutput(std::string_view text) { TerminalEmulator().TtyOutput(text); }
inline void ResetEmulation() { TerminalEmulator().ResetEmulation(); }
inline bool TakeZmodemAutostart() { return TerminalEmulator().TakeZmodemAutostart(); }
inline int ScrollbackSizeKb() { return TerminalEmulator().Scrollback().ScrollbackSizeKb(); }

// Fills the two tables of g_terminal according to its `Translation`.
void BuildTranslationTables();

// Puts the visible cursor where the next character will go.
void PlaceTerminalCursor();

// Moves the screen into the scroll-back history and starts a blank one.
void ClearTerminalScreen();

}  // namespace qx
