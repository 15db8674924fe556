/*
 * Collects files in two stages. SelectFiles first sorts the words of the start text: list files
 * and single names go straight into the selection, while masks queue up for the dialog.
 * SelectionDialog then runs one pane at a time, the directory above or the selection below, and
 * hands the commands that both know to CarryOut. Both panes work on the caller's one
 * FileSelection, which must outlive the dialog; the lower pane catches up with it in Refresh. The
 * loop ends once result_ has a value, set either by leaving the list or by F10 when no mask is
 * left.
 */
#include "foundation/dialogs/select_files.h"

#include <deque>
#include <memory>
#include <span>

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/dialogs/file_list_window.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/dialogs/search_pick_list.h"
#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/input/key_wait.h"
#include "foundation/input/sounds.h"
#include "foundation/text/macros.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "foundation/time/time_text.h"
#include "toolkit/picture_mask.h"

namespace qx {
namespace {

constexpr char kListFileMark = '@';
// 45 seconds.
constexpr int kKeyTimeoutTenths = 450;
// Adding more entries than this at once shows a "Working.." window.
constexpr size_t kManyEntries = 100;

// The panes fill the screen, which leaves no room for shadows.
WindowStyle PaneStyle() { return {.Colours = g_window_style.Colours, .Shadow = false}; }

// `word` still has its leading mark, which substr(1) drops. Running out of memory is no fault of
// the list file, so that box goes without its name.
void AddListFile(std::string_view word, FileSelection& selection) {
  const std::string_view name = word.substr(1);
  const KesErrorCode error = selection.AddListFile(name);
  if (error == KesErrorCode::kOutOfMemory) {
    ErrorBoxByCode(error);
  } else if (error != KesErrorCode::kNone) {
    ShowMessageBox(name, error, MessageKind::kError);
  }
}

// False when the selection is full.
bool AddSingleFile(std::string_view word, FileSelection& selection) {
  const std::string name = CapitalisedPath(ExpandPathName(word));
  const std::optional<int64_t> size = KesGetFileSize(name);
  if (size && selection.Add(name, *size)) return true;
  ShowMessageBox(name, size ? KesErrorCode::kOutOfMemory : KesErrorCode::kFileNotFound, MessageKind::kError);
  // A file without a size has been reported and is passed over, so the caller goes on with the
  // next word. Only a known size that the selection would not take gives false.
  return !size;
}

std::string SummaryText(const FileSelection& selection, int speed) {
  const char thousands = g_country.ThousandsSeparator;
  const int64_t size = selection.TotalSize();
  std::string text = LongToGroupedStr(selection.Count(), 0, thousands) + " file(s), ";
  if (size < kBytesPerKb) {
    text += TrimLeading(FormatPicture("#,###", size, thousands)) + " byte(s)";
  } else {
    text += TrimLeading(FormatPicture("###,###,###", RoundedKb(size), thousands)) + " Kb";
  }
  // Besides leaving out a pointless estimate, this keeps a speed of 0 from reaching the division
  // below.
  if (selection.Count() == 0 || speed <= 0) return text;
  // Multiplying before dividing keeps the fraction that an integer division of size by speed would
  // lose.
  const std::string time = FormatDuration(size * kBitsPerCharacter / speed, DurationForm::kCompact);
  return text + " - Estimated time at " + std::to_string(speed) + " BPS: " + time;
}

// The lower pane, with the summary and the help line below its items.
class SelectedList : public SearchPickList {
 public:
  // Five screen rows stay free below the items. On 25 rows the items end at row 20; a separator,
  // the summary, another separator and the help line take rows 21 to 24, and the frame closes on
  // 25. SummaryRow and HelpRow count from the top of the interior and must change together with
  // the 5.
  SelectedList(const FileSelection& selection, int speed)
      : SearchPickList({2, CentreRow() + 1, ScreenColumns() - 1, ScreenRows() - 5}, selection.Count(),
                       {.ScrollBar = true}, PaneStyle()),
        selection_(selection),
        speed_(speed) {
    SetFrame({1, CentreRow(), ScreenColumns(), ScreenRows()});
    SetTitle("Selected files");
    AddSeparator(SummaryRow() - 1);
    AddSeparator(HelpRow() - 1);
  }

  // Brings the pane into line with the selection.
  void Refresh(std::string_view help) {
    // Must be compared before SetCount brings Count() up to date. After an addition the bar goes
    // to the last item; after a deletion its place is left to SetCount.
    const bool grown = selection_.Count() > Count();
    SetCount(selection_.Count());
    if (grown) SetChoice(Count() - 1);
    DrawWithoutBar();
    const Pane inside = InsideFrame();
    inside.WriteField(2, SummaryRow(), Width() - 1, SummaryText(selection_, speed_));
    inside.ClearRow(HelpRow());
    inside.WriteMarkedCentred(HelpRow(), help);
  }

 protected:
  PickItem Item(int item) const override { return {' ' + AbbreviatePath(Name(item), Width() - 2)}; }
  // The item shows a path, but typing searches by the file name alone.
  std::optional<std::string> ItemSearchText(int item) const override { return FileNamePart(Name(item)); }

 private:
  const std::string& Name(int item) const { return selection_.Names()[static_cast<size_t>(item)]; }
  int SummaryRow() const { return Height() + 2; }
  int HelpRow() const { return Height() + 4; }

  const FileSelection& selection_;
  int speed_;
};

class SelectionDialog {
 public:
  SelectionDialog(std::string_view title, int speed, FileSelection& selection, std::deque<std::string> masks)
      : selection_(selection),
        masks_(std::move(masks)),
        directory_({2, 2, ScreenColumns() - 1, CentreRow() - 4}, {KesFileAttr::kReadOnly}, CentreRow() - 3,
                   PaneStyle()),
        selected_(selection, speed) {
    // Ends one row above CentreRow(), where the frame of the lower pane begins, so the panes meet
    // without overlapping.
    directory_.SetFrame({1, 1, ScreenColumns(), CentreRow() - 1});
    directory_.AddSeparator(directory_.Height() + 1);
    directory_.SetTitle(title);
  }

  bool Run() {
    // TakeMask needs a mask in the queue, which SelectFiles guarantees. If this first one cannot
    // be read, the dialog ends before it is shown, whereas NextMask passes over later ones.
    if (directory_.Read(TakeMask()) != KesErrorCode::kNone) {
      ErrorBeep();
      return false;
    }
    const SavedKeyWait saved;
    directory_.Show();
    while (!result_) {
      SetKeyTimeout(kKeyTimeoutTenths);
      if (focus_ == Focus::kDirectory) {
        RunDirectoryPane();
      } else {
        RunSelectedPane();
      }
    }
    return *result_;
  }

 private:
  enum class Focus : bool { kDirectory, kSelected };

  static constexpr KeyHint kDone{"F10", "Done"};
  static constexpr KeyHint kWindow{"Tab", "Window"};
  static constexpr KeyHint kAbort{"Esc", "Abort"};

  void RunDirectoryPane() {
    // Drawn before the wait for a command, so that files added by the previous command already
    // show, along with the keys of this pane.
    selected_.Refresh(
        KeyHelpLine({{"F3", "New mask"}, {"F5", "Select all"}, kDone, {"Enter", "Select"}, kWindow, kAbort}));
    switch (const Command command = directory_.ProcessColumns()) {
      case Command::kSelect:
      case Command::kSpace:
        // Without a current entry there is nothing to add; otherwise the entry is passed as a list
        // of one.
        if (directory_.Current() != nullptr) AddEntries({directory_.Current(), 1});
        break;
      case Command::kF3:
        NewMask();
        break;
      case Command::kF5:
        AddEntries(directory_.Entries());
        break;
      default:
        CarryOut(command, directory_, selected_);
    }
  }

  void RunSelectedPane() {
    // Takes the bar away from the upper pane while the lower one has the focus.
    directory_.DrawWithoutBar();
    selected_.Refresh(KeyHelpLine({{"F5", "Delete all"}, kDone, {"Del", "Delete"}, kWindow, kAbort}));
    switch (const Command command = selected_.Process()) {
      case Command::kDel:
        // With an empty selection Choice() names no file that could be deleted.
        if (selection_.Count() > 0) selection_.Delete(selected_.Choice());
        break;
      case Command::kF5:
        selection_.Clear();
        break;
      default:
        CarryOut(command, selected_, directory_);
    }
  }

  // The commands that both panes have.
  void CarryOut(Command command, PickList& pane, const PickList& other) {
    const KeyEvent key = g_pick_commands.LastKey();
    if (LeavesList(command)) {
      result_ = false;
      return;
    }
    switch (command) {
      case Command::kMouse:
        // Only a click inside the other pane changes the focus; one elsewhere does nothing here.
        if (other.Outline().Contains(key.Column, key.Row)) SwitchFocus();
        break;
      case Command::kTab:
      case Command::kShiftTab:
        SwitchFocus();
        break;
      case Command::kHome:
        pane.PageStart();
        break;
      case Command::kEnd:
        pane.PageEnd();
        break;
      case Command::kF10:
        // F10 works from both panes, but the next mask appears in the upper one, so the focus goes
        // there first.
        focus_ = Focus::kDirectory;
        NextMask();
        break;
      case Command::kOsShell:
        OsShellHotkey();
        // Shows the same mask again, as files may have come or gone during the shell.
        directory_.ShowMask(directory_.Mask());
        break;
      default:
        break;
    }
  }

  void SwitchFocus() { focus_ = focus_ == Focus::kDirectory ? Focus::kSelected : Focus::kDirectory; }

  void AddEntries(std::span<const FileInfo> entries) {
    // 100 entries are added without the window, 101 with it.
    std::unique_ptr<Window> working = entries.size() > kManyEntries ? OpenPopupMessage("Working..") : nullptr;
    for (const FileInfo& entry : entries) {
      // Directories are skipped without a message, and the test comes first so that Add never sees
      // them. The first refusal by Add ends the loop; entries added before it stay selected.
      if (IsDirectoryEntry(entry) || selection_.Add(CapitalisedPath(directory_.Directory() + entry.Name), entry.Size))
        continue;
      // Closes the working window before the error box opens, so that the box does not save and
      // restore a screen that still shows it.
      working.reset();
      ErrorBoxByCode(KesErrorCode::kOutOfMemory);
      return;
    }
  }

  void NewMask() {
    const std::optional<std::string> text = directory_.AskForMask();
    if (!text) return;
    // A list file adds to the selection and leaves the directory pane on its present mask.
    if (text->starts_with(kListFileMark)) {
      AddListFile(*text, selection_);
    } else {
      directory_.ShowMask(ExpandFileMask(directory_.InThisDirectory(*text), {}, ".*"));
    }
  }

  // When no remaining mask can be read the dialog stays, so that the operator sees the errors' outcome.
  void NextMask() {
    // Only a queue that is already empty on entry ends the dialog. With the masks "*.TXT *.DOC",
    // the first F10 shows *.DOC and the second sets the result, true if a file is selected. If the
    // loop uses up the queue on unreadable masks, result_ stays empty and it takes one more F10 to
    // finish.
    if (masks_.empty()) result_ = selection_.Count() > 0;
    while (!masks_.empty()) {
      if (directory_.ShowMask(TakeMask())) return;
    }
  }

  std::string TakeMask() {
    // The text is copied out before pop_front destroys the element. The queue must not be empty.
    const std::string mask = ExpandPathName(masks_.front());
    masks_.pop_front();
    return mask;
  }

  FileSelection& selection_;
  std::deque<std::string> masks_;
  FileListWindow directory_;
  SelectedList selected_;
  Focus focus_ = Focus::kDirectory;
  // Empty while the dialog goes on; true for done with files, false for abandoned or done without
  // any.
  std::optional<bool> result_;
};

}  // namespace

bool SelectFiles(std::string_view start, std::string_view title, int speed, FileSelection& selection) {
  std::deque<std::string> masks;
  for (const std::string& word : SplitWords(ExpandMacros(start))) {
    // The mark is tested before wildcards, so a word that starts with it is a list file even if it
    // contains a wildcard.
    if (word.starts_with(kListFileMark)) {
      AddListFile(word, selection);
    } else if (HasWildcards(word)) {
      masks.push_back(word);
    } else if (!AddSingleFile(word, selection)) {
      // The selection is full, so the dialog does not open; files added by earlier words remain.
      return false;
    }
  }
  if (masks.empty()) masks.emplace_back("*.*");
  return SelectionDialog(title, speed, selection, std::move(masks)).Run();
}

}  // namespace qx
