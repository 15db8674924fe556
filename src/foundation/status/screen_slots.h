#pragma once

#include <cstdint>
#include <string_view>

// Copies of the whole screen that outlive the function that takes them.

namespace qx {

enum class ScreenSlot : uint8_t {
  kStartup,  // as the program found it, with its banner
  kTerminalMode,
  kChildProgram,
};

void SaveScreenSlot(ScreenSlot slot);
// Writes the copy back and empties the slot. An empty slot clears the screen.
void RestoreScreenSlot(ScreenSlot slot);

// Clears the screen for a child program, with `notice` between two lines at the top and the cursor below them.
void ShowChildProgramNotice(std::string_view notice);

// Records the start-up screen state, writes the identification and the maker's notice to the console, and saves the
// result in `ScreenSlot::kStartup`.
void ShowStartupBanner(std::string_view long_identification);
// Puts the cursor where it was when `ScreenSlot::kStartup` was saved.
void MoveCursorBelowBanner();

}  // namespace qx
