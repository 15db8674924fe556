/*
 * Asks for a system and up to three lines of file names, each with a password, and queues one
 * request per name. RequestForm keeps the texts and the current field between calls of Edit, so an
 * operator who backs out of the status choice returns to the form as it was. Edit takes turns
 * between EditCurrentField, which stores the text before anything is decided, and Move, which
 * picks the next field. Entries belongs after an Edit that returned true, when there is at least
 * one name.
 */
#include "console/dialogs/request_files_dialog.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "console/dialogs/dialog_window.h"
#include "console/dialogs/queue_dialog.h"
#include "console/queue/status_chooser.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr std::string_view kTitle = "Request files";
constexpr int kHeadingRow = 10;
constexpr int kFilesColumn = 2;
constexpr int kFilesLength = 52;
constexpr int kPasswordColumn = 57;
constexpr int kPasswordLength = 16;

// Three lines of file names, each with its password.
class RequestForm {
 public:
  explicit RequestForm(const DialogWindow& window) : window_(window) {
    window.Write(kFilesColumn, kHeadingRow, "File(s)");
    window.Write(kPasswordColumn, kHeadingRow, "Password");
    // Shows all six fields from the start, although only one at a time is open for input.
    for (size_t line = 0; line < kLineCount; ++line) {
      window.Write(kFilesColumn, RowOf(line), CharString(' ', kFilesLength), window.Colours().Field);
      window.Write(kPasswordColumn, RowOf(line), CharString(' ', kPasswordLength), window.Colours().Field);
    }
  }

  // Goes on where it last ended, until the form is accepted with at least one name. False after Esc.
  bool Edit() {
    while (true) {
      const Key key = EditCurrentField();
      if (key == Key::kEsc) return false;
      // Enter that does not accept moves on like any other key. Where it would accept but no line
      // has a name, neither branch is taken and the same field is asked for again.
      if (key != Key::kEnter || !EnterAccepts()) {
        Move(key);
      } else if (std::ranges::any_of(lines_, &Line::HasFiles)) {
        return true;
      }
    }
  }

  std::vector<FileQueueEntry> Entries(Flags<FileQueueStatus> status) const {
    std::vector<FileQueueEntry> entries;
    for (const Line& line : lines_) {
      // Blanks cannot be typed into a password, but macros are expanded after typing and may bring
      // some in.
      FileQueueEntry entry{.Status = status | FileQueueStatus::kFReq, .SecondText = TrimBlanks(line.Password)};
      entry.Status.Set(FileQueueStatus::kSecondText, !entry.SecondText.empty());
      // The names on a line share its password: two names beside one password give two entries
      // with the same SecondText.
      for (const std::string& name : SplitWords(line.Files)) {
        entry.FileName = name;
        entries.push_back(entry);
      }
    }
    return entries;
  }

 private:
  struct Line {
    bool HasFiles() const { return !TrimText(Files).empty(); }

    std::string Files;
    std::string Password;
  };
  static constexpr size_t kLineCount = 3;
  static constexpr size_t kLastLine = kLineCount - 1;

  static int RowOf(size_t line) { return kHeadingRow + 1 + static_cast<int>(line); }

  // Returns the key that ended the input.
  Key EditCurrentField() {
    constexpr Flags<EditFlag> kFormKeys =
        EditFlag::kFormField | EditFlag::kTabKeys | EditFlag::kArrowKeys | EditFlag::kPageKeys;
    EditField field = in_password_ ? window_.FieldAt(kPasswordColumn, RowOf(line_), kPasswordLength, kFormKeys)
                                   : window_.FieldAt(kFilesColumn, RowOf(line_), kFilesLength, kFormKeys);
    if (in_password_) field.Allowed = field.Allowed - " ";
    // The fields keep their colour when they are left, so that the form shows every one of them.
    field.DoneAttr = window_.Colours().Field;
    std::string& text = in_password_ ? lines_[line_].Password : lines_[line_].Files;
    const EditResult input = EditLine(field, text);
    // Stored in expanded form, so that HasFiles and Entries work on the real names. The expanded
    // text also appears when the field is visited again.
    text = ExpandMacros(input.Text);
    return input.ExitKey;
  }

  // Among file names, Enter accepts on the last line or on an empty one; in a password, only on
  // the last line with names beside it. After names on the first line, one Enter moves to the
  // second line, and another on that empty line accepts.
  bool EnterAccepts() const {
    const bool has_files = lines_[line_].HasFiles();
    return in_password_ ? line_ == kLastLine && has_files : line_ == kLastLine || !has_files;
  }

  void Move(Key key) {
    if (key == Key::kTab || key == Key::kShiftTab) {
      in_password_ = !in_password_;
    } else if (key == Key::kPgUp || key == Key::kPgDn) {
      // The column is kept here, as it is for the arrow keys.
      line_ = key == Key::kPgUp ? 0 : kLastLine;
    } else {
      // Up adds 2 modulo 3, which is one line back without going below zero in an unsigned type: 0
      // becomes 2, and 2 becomes 1. Other keys go one line down, and from the last to the first.
      line_ = (line_ + (key == Key::kUp ? kLastLine : 1)) % kLineCount;
      // Enter goes on to the next line's file names even from a password.
      if (key == Key::kEnter) in_password_ = false;
    }
  }

  // Only a reference, so the window must outlive the form.
  const DialogWindow& window_;
  std::array<Line, kLineCount> lines_;
  size_t line_ = 0;
  bool in_password_ = false;
};

}  // namespace

void RequestFilesDialog() {
  QueueDialog dialog(ActivityCode::kRequestFiles);
  if (!dialog.AskForNode(kTitle, AddressOption::kWarnNoRequests)) return;
  DialogWindow window(AroundCentre(37, 7, 7), kTitle, {{"Esc", "Abort"}, {"Tab", "Password/File(s)"}});
  dialog.WriteNodeSummary(window);

  RequestForm form(window);
  while (form.Edit()) {
    // The empty set means that a system that takes no calls gets no preset status.
    if (const auto status = ChooseQueueStatus(dialog.DefaultStatus({}), StatusChoices::kNoErase)) {
      FileQueueLock lock;
      if (lock.Acquire()) dialog.Append(form.Entries(*status), lock);
      return;
    }
    // Back from the status choice without a result, the wait is arranged anew before the form is
    // edited again.
    BeginConsoleKeyWait();
  }
}

}  // namespace qx
