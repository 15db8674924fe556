// The editor's small windows and prompts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qx {

// Shows `text` until Esc.
void EditorMessageBox(std::string_view text);

// Asks on the last screen row until Esc or one of `keys` (capitals) is typed, and returns that.
char EditorBottomPrompt(std::string_view prompt, std::string_view keys);

enum class SaveAnswer : uint8_t { kSave, kDiscard, kCancel };
SaveAnswer SaveChangesDialog(std::string_view title);

// Asks whether to write over a file that another program has changed, with `name` as the title. Esc means no.
bool OverwriteChangedDialog(std::string_view name);

// The field offers the number typed the time before.
std::optional<int> AskLineNumber();

// An Alt-Q that closes the window is left waiting for the caller.
void EditorKeyboardHelp();

}  // namespace qx
