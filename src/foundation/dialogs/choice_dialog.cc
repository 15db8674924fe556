/*
 * Asks a question in a framed box with one row of buttons and returns the character that belongs
 * to the chosen button. LayOut works out the sizes first, LinePickList then draws the texts and
 * serves the buttons as a horizontal pick list, and ChoiceDialog turns its commands into answers.
 * Buttons and Hotkeys run in parallel, so the index of a button is also the index of its answer.
 */
#include "foundation/dialogs/choice_dialog.h"

#include <algorithm>

#include "foundation/dialogs/box_support.h"
#include "foundation/dialogs/dialog_profile.h"
#include "foundation/input/sounds.h"
#include "foundation/text/strings.h"
#include "toolkit/marked_text.h"
#include "toolkit/pick_list.h"

namespace qx {
namespace {

constexpr int kMinTextWidth = 7;
constexpr int kMinButtonWidth = 4;

struct Layout {
  std::vector<std::string> Lines;  // each with an empty row below it
  int ButtonWidth = 0;
  Rect Buttons;
  Rect Frame;
};

Layout LayOut(const Question& question) {
  Layout layout;
  if (!question.Message.empty()) layout.Lines.push_back(FitToBox(question.Message));
  if (!question.Detail.empty()) layout.Lines.push_back(question.Detail);

  for (const std::string& button : question.Buttons)
    layout.ButtonWidth = std::max(layout.ButtonWidth, DisplayLength(button));
  // A blank on each side keeps the buttons apart, the short ones too.
  layout.ButtonWidth = std::max(kMinButtonWidth, layout.ButtonWidth + 2);
  // The widest button sets the width of all: "Yes" and "No" give 3 + 2 = 5 each and a row of 10.
  // Without buttons the row still counts as one, so the list has an area.
  const int row_width = layout.ButtonWidth * std::max(1, static_cast<int>(question.Buttons.size()));

  int width = std::max({kMinTextWidth, DisplayLength(FrameTitle(question.Title)), row_width});
  for (const std::string& line : layout.Lines) width = std::max(width, DisplayLength(line));
  width += 2;
  // Each text and the button row take two rows, plus one blank at the end. One text with buttons
  // gives 5: the text on inner row 2, the buttons on row 4.
  const int height = 1 + 2 * (static_cast<int>(layout.Lines.size()) + (question.Buttons.empty() ? 0 : 1));

  const int left = CentreColumn() - width / 2;
  const int top = CentreRow() - height / 2 - 1;
  layout.Frame = {left - 1, top, left + width + 1, top + height + 1};
  // Without buttons the empty list lies on the last row, where it covers no text.
  const int button_row = top + height - (question.Buttons.empty() ? 0 : 1);
  layout.Buttons = Rect::OfSize(CentreColumn() - row_width / 2, button_row, row_width, 1);
  return layout;
}

// The dialog: a row of buttons whose frame encloses the texts as well.
class LinePickList : public PickList {
 public:
  LinePickList(const Question& question, const Layout& layout)
      : PickList(layout.Buttons, static_cast<int>(question.Buttons.size()),
                 {.ItemWidth = layout.ButtonWidth,
                  .Typing = TypedKeys::kSelectByLetter,
                  .Wrap = true,
                  .MarkedItems = true,
                  .SelectOnClick = true}),
        buttons_(question.Buttons),
        button_width_(layout.ButtonWidth) {
    SetFrame(layout.Frame);
    SetTitle(question.Title);
    Show();
    int row = 0;
    // Row is raised before each write, so the texts land on inner rows 2, 4 and so on, as LayOut
    // reckoned.
    for (const std::string& line : layout.Lines) InsideFrame().WriteMarkedCentred(row += 2, line);
  }

 protected:
  PickItem Item(int item) const override {
    return {' ' + CentreMarked(buttons_[static_cast<size_t>(item)], button_width_ - 1)};
  }

  std::optional<std::string> ItemSearchText(int item) const override {
    const std::string& text = buttons_[static_cast<size_t>(item)];
    // The hot letter is the character after the first mark; a button without marks is found by its
    // whole text.
    const size_t mark = text.find(kHighlightMark);
    return mark == std::string::npos ? TrimText(text) : text.substr(mark + 1, 1);
  }

 private:
  // A reference into the question, which must outlive the dialog.
  const ChoiceList& buttons_;
  int button_width_;
};

}  // namespace

char ChoiceDialog(const Question& question) {
  const bool cancellable = Contains(question.Hotkeys, kChoiceCancelled);
  LinePickList dialog(question, LayOut(question));
  if (Contains(question.Hotkeys, question.DefaultKey))
    dialog.SetChoice(static_cast<int>(question.Hotkeys.find(question.DefaultKey)));

  // Lets the arrow keys and Tab move along the row for as long as this dialog runs.
  const ScopedKeys keys(g_pick_commands, {{Key::kLeft, Command::kLeft},
                                          {Key::kRight, Command::kRight},
                                          {Key::kShiftTab, Command::kUp},
                                          {Key::kTab, Command::kDown}});
  // A time-out can only cancel, so a question that cannot be cancelled waits without one.
  const BoxKeyWait wait(cancellable ? question.TimeoutTenths : 0);
  while (true) {
    switch (dialog.Process()) {
      case Command::kSelect:
        // With no buttons, or fewer answers than buttons, a selection may have no answer and is
        // ignored.
        if (const auto button = static_cast<size_t>(dialog.Choice()); button < question.Hotkeys.size())
          return question.Hotkeys[button];
        break;
      case Command::kOsShell:
        OsShellHotkey();
        break;
      case Command::kAltQ:
        if (!cancellable) break;
        PushKeyWord(Key::kAltQ);
        return kChoiceCancelled;
      case Command::kQuit:
        if (cancellable) return kChoiceCancelled;
        // Without a keyboard no answer could ever come, so the loop must end even though
        // cancelling is not allowed.
        if (!HasKeyboard()) return 0;
        break;
      case Command::kError:
        ChirpBeep();
        return 0;
      default:
        break;
    }
  }
}

}  // namespace qx
