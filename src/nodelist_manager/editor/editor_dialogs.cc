/*
 * Small windows and prompts of the editor, each of which reads keys until it has an answer and
 * then returns it. They leave acting on the answer to the caller. Only the line number field
 * remembers something between calls, and the keyboard help can pass a key on to the editor's main
 * loop.
 */
#include "nodelist_manager/editor/editor_dialogs.h"

#include <algorithm>
#include <array>
#include <string>

#include "foundation/dialogs/choice_dialog.h"
#include "foundation/dialogs/dialog_profile.h"
#include "foundation/dialogs/line_editor.h"
#include "foundation/input/keyboard.h"
#include "foundation/input/sounds.h"
#include "foundation/text/ascii.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "toolkit/marked_text.h"
#include "toolkit/window.h"

namespace qx {
namespace {

// The help window is sized by hand for these 19 lines: they fill rows 2 to 20 of 21. A longer list
// needs a larger `kHeight`.
constexpr auto kKeyboardReference = std::to_array<std::string_view>({
    "      Home  Beginning of current line",
    "       End  End of current line",
    "      Left  Move to the left",
    "     Right  Move to the right",
    "        Up  Move up",
    "      Down  Move down",
    " Ctrl-Left  Move one word to the left",
    "Ctrl-Right  Move one word to the right",
    "      PgDn  Move one page down",
    "      PgUp  Move one page up",
    " Ctrl-PgDn  Move to end of file",
    " Ctrl-PgUp  Move to top of file",
    " Ctrl-Home  Move to top of current page",
    "    Ctrl-C  Center current line",
    "    Ctrl-G  Go to specific line number",
    "Ctrl-Enter  Insert line without moving cursor",
    "  Ctrl-End  Delete from cursor to end of line",
    "    Ctrl-W  Delete word to the right of cursor",
    "    Ctrl-Y  Delete line",
});

// Kept for the life of the program. Esc leaves it as it was.
std::string g_line_number_text;

}  // namespace

void EditorMessageBox(std::string_view text) {
  constexpr std::string_view kFooter = "Esc to continue";
  // The footer sets the least width: a text of 5 characters gets 15 + 2 = 17 columns, one of 30
  // gets 32.
  const int width = static_cast<int>(std::max(text.size(), kFooter.size())) + 2;
  Window window(Rect::OfSize(CentreColumn() - width / 2, CentreRow(), width, 3));
  window.SetFooter(kFooter);
  window.Show();
  window.Write(2, 2, text);
  SetCursorShape(CursorShape::kHidden);
  while (MouseAsKey(GetKey()) != Key::kEsc) {
  }
}

char EditorBottomPrompt(std::string_view prompt, std::string_view keys) {
  constexpr Attribute kPromptAttribute = 0x0B;
  constexpr char kRightPointer = '\x10';
  constexpr char kLeftPointer = '\x11';
  const SavedScreen saved(WholeRow(ScreenRows()));
  // The prompt is fitted to two columns less than the screen, which leaves room for the pointer at
  // each end.
  WriteText(1, ScreenRows(), kRightPointer + FitText(prompt, ScreenColumns() - 2) + kLeftPointer, kPromptAttribute);
  SetCursorShape(CursorShape::kHidden);
  while (true) {
    const char typed = UpCaseChar(KeyChar(GetKey()));
    // Esc is accepted even when `keys` does not list it, so callers must be ready for it.
    if (typed == ascii::kEsc || Contains(keys, typed)) return typed;
  }
}

SaveAnswer SaveChangesDialog(std::string_view title) {
  const char answer =
      ChoiceDialog({.Title = std::string(title),
                    .Message = "Save changes?",
                    .Buttons = {Highlighted("Y") + "es", Highlighted("N") + "o", Highlighted("C") + "ancel"},
                    .Hotkeys = {'Y', 'N', kChoiceCancelled},
                    .DefaultKey = 'Y'});
  if (answer == 'Y') return SaveAnswer::kSave;
  // Whatever is neither yes nor no counts as cancel, so changes are discarded only on a clear N.
  return answer == 'N' ? SaveAnswer::kDiscard : SaveAnswer::kCancel;
}

// Only Y overwrites, and the default is N, so a hasty Enter does not destroy the other program's
// changes.
bool OverwriteChangedDialog(std::string_view name) {
  const char answer = ChoiceDialog({.Title = std::string(name),
                                    .Message = "Changed on disk since it was loaded. Overwrite?",
                                    .Buttons = {Highlighted("Y") + "es", Highlighted("N") + "o"},
                                    .Hotkeys = {'Y', 'N'},
                                    .DefaultKey = 'N'});
  return answer == 'Y';
}

std::optional<int> AskLineNumber() {
  constexpr int kWidth = 19;
  constexpr int kMaxDigits = 4;
  Window window(Rect::OfSize(CentreColumn() - kWidth / 2, CentreRow(), kWidth, 1));
  window.Show();
  window.Write(2, 1, "Go to line #:");
  // The field starts at column 19 - 4 = 15, right behind the 13 characters of the prompt in
  // columns 2 to 14, and leaves column 19 free. Changing the prompt or the digits means changing
  // the width too.
  const EditResult typed = EditLine({.Column = window.ColumnOnScreen(kWidth - kMaxDigits),
                                     .Row = window.RowOnScreen(1),
                                     .MaxLen = kMaxDigits,
                                     .Options = EditFlag::kEscCancels,
                                     .Allowed = kDigits},
                                    g_line_number_text);
  if (!typed.Entered()) return std::nullopt;
  // Stored before it is parsed, so the next call also offers a text that gave no number. Such a
  // text beeps and, like Esc, returns nothing.
  g_line_number_text = typed.Text;
  const std::optional<int> number = ParseInteger(typed.Text);
  if (!number) ErrorBeep();
  return number;
}

void EditorKeyboardHelp() {
  constexpr int kWidth = 51;
  constexpr int kHeight = 21;
  Window window(Rect::OfSize(CentreColumn() - kWidth / 2, CentreRow() - kHeight / 2, kWidth, kHeight));
  window.SetTitle("Editor keyboard reference");
  window.SetFooter("Esc-Exit");
  window.Show();
  int row = 2;
  for (const std::string_view line : kKeyboardReference) window.Write(3, row++, line);
  SetCursorShape(CursorShape::kHidden);

  // Alt-Z keeps the help open after the shell. Alt-Q is pushed back before the window closes, so
  // that the editor's loop reads it next and starts its own exit, with the question about unsaved
  // changes.
  while (true) {
    const Key key = MouseAsKey(GetKey());
    if (key == Key::kAltZ) OsShellHotkey();
    if (key == Key::kAltQ) PushKeyWord(key);
    if (key == Key::kAltQ || key == Key::kEsc) return;
  }
}

}  // namespace qx
