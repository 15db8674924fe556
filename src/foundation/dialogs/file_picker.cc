#include "foundation/dialogs/file_picker.h"

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/dialogs/file_list_window.h"
#include "foundation/dialogs/search_pick_list.h"
#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/input/keyboard.h"

namespace qx {
namespace {

constexpr int kListWidth = 75;
constexpr int kListRows = 17;
// Rows inside the frame; a separator stands above each.
constexpr int kInfoRow = kListRows + 2;
constexpr int kHelpRow = kListRows + 4;

DirectoryListOptions ListOptions(Flags<PickerOption> options) {
  if (options.Has(PickerOption::kDirectories)) return {KesFileAttr::kHidden | KesFileAttr::kSystem, true};
  if (options.Has(PickerOption::kOutput)) return {};
  return {KesFileAttr::kReadOnly};
}

std::string HelpLine(Flags<PickerOption> options) {
  constexpr KeyHint kNewMask{"F3", "New mask"};
  constexpr KeyHint kSelect{"Enter", "Select"};
  constexpr KeyHint kAbort{"Esc", "Abort"};
  if (options.Has(PickerOption::kDirectories))
    return KeyHelpLine({{"F10", "Select directory"}, {"Enter", "Change directory"}, kAbort});
  if (options.Has(PickerOption::kOutput))
    return KeyHelpLine({kNewMask, {"F4", "Use current path"}, kSelect, kAbort}, " ");
  if (options.Has(PickerOption::kMaskChange)) return KeyHelpLine({kNewMask, kSelect, kAbort});
  return KeyHelpLine({kSelect, kAbort}, " ");
}

class FilePickerList : public FileListWindow {
 public:
  FilePickerList(Flags<PickerOption> options, std::string_view title)
      : FileListWindow(Rect::OfSize(CentreColumn() - kListWidth / 2, CentreRow() - 9, kListWidth, kListRows),
                       ListOptions(options), kInfoRow),
        picker_options_(options) {
    Rect frame = Area().Grown(1);
    frame.Bottom = RowOnScreen(kHelpRow + 1);
    SetFrame(frame);
    if (!options.Has(PickerOption::kDirectories)) AddSeparator(kInfoRow - 1);
    AddSeparator(kHelpRow - 1);
    SetTitle(title);
  }

  bool Start(std::string_view mask) {
    const std::string fallback = AppendBackslash(CurrentDirectoryPath()) + "*.*";
    const std::string start = mask.empty() ? fallback : ExpandPathName(mask);
    return ShowMask(start) || (start != fallback && ShowMask(fallback));
  }

  std::optional<std::string> Run() {
    Show();
    InsideFrame().WriteMarkedCentred(kHelpRow, HelpLine(picker_options_));
    while (true) {
      const Command command = ProcessColumns();
      if (std::optional<std::string> picked = PickedBy(command)) return picked;
      if (LeavesList(command)) return std::nullopt;
      CarryOut(command);
    }
  }

 private:
  std::optional<std::string> PickedBy(Command command) const {
    if (command == Command::kSelect) return Directory() + Current()->Name;
    if (command == Command::kF4 && picker_options_.Has(PickerOption::kOutput)) return CapitalisedPath(Directory());
    if (command == Command::kF10 && picker_options_.Has(PickerOption::kDirectories) && Current() != nullptr) {
      return CapitalisedPath(Current()->Name == kParent ? Directory() : Directory() + Current()->Name + '\\');
    }
    return std::nullopt;
  }

  void CarryOut(Command command) {
    if (command == Command::kHome) SetChoice(0);
    if (command == Command::kEnd) SetChoice(Count() - 1);
    if (command == Command::kOsShell) OsShellHotkey();
    if (command == Command::kF3 && picker_options_.Has(PickerOption::kMaskChange)) {
      if (const std::optional<std::string> mask = AskForMask())
        ShowMask(ExpandPathName(NormaliseFileMask(InThisDirectory(*mask))));
    }
  }

  Flags<PickerOption> picker_options_;
};

}  // namespace

std::optional<std::string> PickFileFromDirectory(Flags<PickerOption> options, std::string_view title,
                                                 std::string_view start) {
  FilePickerList list(options.Has(PickerOption::kDirectories) ? PickerOption::kDirectories : options, title);
  return list.Start(start) ? list.Run() : std::nullopt;
}

}  // namespace qx
