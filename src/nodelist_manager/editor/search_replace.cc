/*
 * Walks through the matches of a pattern from the cursor onwards and asks the operator at each
 * what to do. Both commands ask for their texts, take the first match from FindFirst, which
 * reports a miss, and get later ones from Find, where a miss simply ends the walk. Search changes
 * nothing in the text, while Replace continues behind what it has inserted.
 */
#include "nodelist_manager/editor/search_replace.h"

#include "foundation/dialogs/line_editor.h"
#include "foundation/dialogs/notices.h"
#include "foundation/text/ascii.h"
#include "nodelist_manager/editor/editor_dialogs.h"

namespace qx {
namespace {

constexpr int kMaxLength = 30;
constexpr std::string_view kReplaceTitle = "Search and Replace";
constexpr std::string_view kSearchPrompt = "Press <Space> to continue search or <Esc> to abort";
constexpr std::string_view kReplacePrompt =
    R"(Press "Y" to replace, "A" to replace all, <Space> to skip, or <Esc> to abort)";

constexpr char kYes = 'Y';
constexpr char kAll = 'A';
constexpr char kSkip = ' ';

// The field fills the row from its label to the last column but one.
EditField FieldIn(const Window& window, int row, Flags<EditFlag> options = {}) {
  return {.Column = window.ColumnOnScreen(window.Width() - kMaxLength),
          .Row = window.RowOnScreen(row),
          .MaxLen = kMaxLength,
          .Options = options | EditFlag::kEscCancels};
}

}  // namespace

void SearchReplace::Search() {
  if (!AskSearchText()) return;
  EditedText& text = editor_.Text();
  std::optional<TextRange> match = FindFirst("Search");
  if (!match) return;
  // Going on from the end of a match keeps matches from overlapping: "AA" is found twice in
  // "AAAA", not three times.
  for (; match; match = Find(match->End)) {
    editor_.ShowMatch(*match);
    if (EditorBottomPrompt(kSearchPrompt, {&kSkip, 1}) != kSkip) return;
  }
  // Reached when the matches run out; stopping at the prompt leaves the cursor with the match
  // shown.
  text.MoveTo({text.Buffer().End().Line, 0});
}

void SearchReplace::Replace() {
  EditedText& text = editor_.Text();
  if (text.ReadOnly() || !AskBothTexts()) return;
  // Stays at the starting position when every match is skipped, otherwise follows the last
  // replacement.
  TextPosition resting_place = text.Position();
  char answer = kSkip;
  for (std::optional<TextRange> match = FindFirst(kReplaceTitle); match;) {
    // Once the answer is "A" it is not asked for again, so the remaining matches are replaced
    // without a prompt.
    if (answer != kAll) {
      editor_.ShowMatch(*match);
      answer = EditorBottomPrompt(kReplacePrompt, std::string{kYes, kAll, kSkip});
    }
    if (answer == ascii::kEsc) return;
    if (answer == kSkip) {
      match = Find(match->End);
    } else if (const std::optional<TextPosition> end = text.ReplaceMatch(*match, replacement_)) {
      resting_place = *end;
      // Searching from behind the new text keeps a replacement of "A" by "AA" from finding its own
      // result for ever.
      match = Find(*end);
    } else {
      editor_.ShowMatch(*match);
      return;
    }
  }
  text.MoveTo(resting_place);
}

bool SearchReplace::AskSearchText() {
  // The label covers columns 2 to 8 and the field starts at 39 - 30 = 9, right behind it.
  constexpr int kWidth = 39;
  Window window(Rect::OfSize(CentreColumn() - kWidth / 2, CentreRow(), kWidth, 1));
  window.Show();
  window.Write(2, 1, "Search:");
  const EditResult typed = EditLine(FieldIn(window, 1), pattern_);
  // Esc keeps the previous pattern. An empty one is stored when entered, but starts no search.
  if (typed.Entered()) pattern_ = typed.Text;
  return typed.Entered() && !pattern_.empty();
}

bool SearchReplace::AskBothTexts() {
  constexpr int kWidth = 40;
  Window window(Rect::OfSize(CentreColumn() - kWidth / 2, CentreRow() - 1, kWidth, 2));
  window.SetTitle(kReplaceTitle);
  window.SetFooter("Esc-Abort");
  window.Show();
  window.Write(2, 1, " Search:" + pattern_);
  window.Write(2, 2, "Replace:" + replacement_);

  // Even turns edit the pattern, odd ones the replacement. Enter on turn 0 moves to the second
  // field, and Enter on turn 1 finishes if there is a pattern; otherwise the fields go on
  // alternating. With two fields, Tab and Shift-Tab both lead to the other one.
  for (int turn = 0;; ++turn) {
    const bool first_field = turn % 2 == 0;
    std::string& text = first_field ? pattern_ : replacement_;
    const EditResult typed =
        EditLine(FieldIn(window, first_field ? 1 : 2, EditFlag::kFormField | EditFlag::kTabKeys), text);
    if (!typed.Entered() && typed.ExitKey != Key::kTab && typed.ExitKey != Key::kShiftTab) return false;
    text = typed.Text;
    if (typed.Entered() && turn > 0 && !pattern_.empty()) return true;
  }
}

std::optional<TextRange> SearchReplace::FindFirst(std::string_view title) const {
  const std::optional<TextRange> match = Find(editor_.Text().Position());
  if (!match) Inform({title, '"' + pattern_ + '"', "Search string not found", /*TimeoutTenths=*/0}, "OK");
  return match;
}

}  // namespace qx
