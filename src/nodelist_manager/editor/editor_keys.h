#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/command_processor.h"

namespace qx {

// The commands that the text editor hands back to the program.
enum class EditorAction : uint8_t {
  kMenu = static_cast<uint8_t>(Command::kFirstUser),  // the key tells which
  kHelpMenu,
  kNewFile,
  kOpenFile,
  kSaveAs,
  kReadBlock,
  kTabOrReadBlock,  // Tab and Ctrl-I give the same character
  kSearch,
  kReplace,
  kGoToLine,
  kTypeFileName,
  kTypeDate,
  kKeyboardHelp,
  kOsShell,
  kExitProgram,
};

constexpr Command CommandOf(EditorAction action) { return static_cast<Command>(action); }

// A processor with the editor's keys. Where no key can ever come it answers `Command::kError`.
CommandProcessor MakeEditorCommands();

// Makes the first 15 characters of `text` the next keys.
void StuffKeyText(std::string_view text);

}  // namespace qx
