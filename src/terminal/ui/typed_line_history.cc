/*
 * Collects what the operator types into lines and lets an old one be sent again. NoteTyped builds
 * up the current line, and a CR moves it into a ring of at most kMaxLines places. ShowHistory
 * offers the stored lines in a HistoryList and sends the chosen one character by character. Both
 * work on the same vector, which the list only refers to.
 */
#include "terminal/ui/typed_line_history.h"

#include <utility>

#include "foundation/dialogs/message_box.h"
#include "foundation/dialogs/search_pick_list.h"
#include "foundation/input/key_wait.h"
#include "foundation/input/keyboard.h"
#include "foundation/text/ascii.h"
#include "terminal/state/child_programs.h"
#include "terminal/state/terminal_state.h"
#include "toolkit/glyphs.h"
#include "toolkit/pick_list.h"

namespace qx {
namespace {

constexpr int kWidth = 70;
constexpr int kHeight = 17;
constexpr int kTimeoutTenths = 450;

// Needs at least one line, since the choice starts at Count() - 1 and Line() indexes with it.
// ShowHistory checks this first.
class HistoryList : public PickList {
 public:
  explicit HistoryList(const std::vector<std::string>& lines)
      : PickList(Rect::OfSize(CentreColumn() - kWidth / 2 + 1, CentreRow() - kHeight / 2, kWidth, kHeight),
                 static_cast<int>(lines.size()), {.ScrollBar = true}),
        lines_(lines) {
    SetTitle("History");
    SetFooter(std::string{glyph::kUpArrow, glyph::kDownArrow} + "-Move  Enter-Send  Esc-Exit");
    SetChoice(Count() - 1);
  }

  // True when a line was chosen.
  bool Run();

  const std::string& Line() const { return lines_[static_cast<size_t>(Choice())]; }

 protected:
  // The leading blank is for display only; Line() returns the text without it.
  PickItem Item(int item) const override { return {' ' + lines_[static_cast<size_t>(item)]}; }

 private:
  // Not a copy: the lines must outlive the list.
  const std::vector<std::string>& lines_;
};

bool HistoryList::Run() {
  const SavedKeyWait saved;
  EnableKeyTimeout(true);
  SetKeyTimeout(kTimeoutTenths);
  while (true) {
    const Command command = ProcessWithPageKeys();
    if (LeavesList(command)) return false;
    switch (command) {
      case Command::kOsShell:
        // The list stays open after the shell, and the loop goes on.
        TerminalOsShell();
        break;
      case Command::kSelect:
        return true;
      default:
        break;
    }
  }
}

}  // namespace

void TypedLineHistory::NoteTyped(char character) {
  switch (character) {
    case ascii::kCr:
      if (!typed_line_.empty()) StoreLine();
      break;
    case ascii::kBs:
    case ascii::kDel:
      if (!typed_line_.empty()) typed_line_.pop_back();
      break;
    case ascii::kLf:
    case ascii::kXon:
    case ascii::kXoff:
      break;
    default:
      // Characters beyond the 40th are dropped from the history.
      if (typed_line_.size() < kMaxLineLength) typed_line_ += character;
  }
}

void TypedLineHistory::ShowHistory() const {
  if (lines_.empty()) {
    ShowBriefMessage("No history");
    return;
  }
  HistoryList list(lines_);
  if (!list.Run()) return;
  for (const char character : list.Line()) SendTranslated(character);
}

void TypedLineHistory::StoreLine() {
  // Adds a place until there are 40; from then on places are reused. The 40th line goes to index
  // 39 and next_place_ wraps to 0, so the 41st overwrites the oldest.
  if (lines_.size() < kMaxLines) lines_.emplace_back();
  lines_[next_place_] = std::exchange(typed_line_, {});
  next_place_ = (next_place_ + 1) % kMaxLines;
}

}  // namespace qx
