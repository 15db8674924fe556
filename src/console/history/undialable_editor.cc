#include "console/history/undialable_editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/dialogs/console_list.h"
#include "console/dialogs/console_screen.h"
#include "foundation/dialogs/file_list_window.h"
#include "foundation/dialogs/notices.h"
#include "foundation/files/file_ops.h"
#include "foundation/input/key_wait.h"
#include "foundation/input/keyboard.h"
#include "foundation/status/loop_state.h"
#include "foundation/text/strings.h"
#include "line/address/address_dialog.h"
#include "line/address/node_information.h"
#include "line/port/port.h"
#include "mail/history/undialable.h"
#include "startup/config/directories.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

using Entries = std::vector<UndialableEntry>;

constexpr int kWidth = 37;
constexpr int kListRows = 13;
constexpr int kRowsBelowList = 3;
constexpr int kAddressWidth = 33;
constexpr int kMaxWeight = UndialableEntry::kUndialableWeight;
constexpr int kListFullTenths = 200;
constexpr std::string_view kAddTitle = "Add undialable";

std::string ListName() { return SystemFile(kUndialableFileName); }

bool Load(Entries& entries) {
  UndialableList list;
  if (!list.Open(UndialableList::Access::kRead, UndialableList::Wait::kShort) || !list.Read())
    return FileErrorNotice(ListName());
  entries = list.Entries();
  return true;
}

bool Save(Entries entries) {
  std::erase_if(entries, [](const UndialableEntry& entry) { return entry.Weight == 0; });
  if (entries.empty()) return !KesFileExists(ListName()) || KesDeleteFile(ListName()) || FileErrorNotice(ListName());
  UndialableList list;
  list.Entries() = std::move(entries);
  return (list.Open(UndialableList::Access::kUpdate, UndialableList::Wait::kShort) && list.Write() && list.Close()) ||
         FileErrorNotice(ListName());
}

class UndialableEditor : public ConsoleList {
 public:
  explicit UndialableEditor(const Entries& entries)
      : ConsoleList(Rect::OfSize(CentreColumn() - kWidth / 2, CentreRow() - 7, kWidth, kListRows),
                    static_cast<int>(entries.size()), {.ScrollBar = true}),
        stored_(entries),
        entries_(entries) {
    Rect frame = Area().Grown(1);
    frame.Bottom += kRowsBelowList;
    SetFrame(frame);
    AddSeparator(kListRows + 1);
    SetTitle("Undialable");
    Show();
    InsideFrame().WriteMarked(2, kListRows + 2, KeyHelpLine({{"Enter", "Verbose"}, {"Del", "Delete"}}));
    InsideFrame().WriteMarked(3, kListRows + 3,
                              Highlighted("-") + "/" + Highlighted("+") + " -Change   " +
                                  KeyHelpLine({{"Ins", "Add"}, {"Esc", "Exit"}}, "     "));
  }

  void Run() {
    while (true) {
      while (const std::optional<Command> command = NextCommand()) CarryOut(*command);
      // Alt-Q counts only once the list is saved.
      const bool quit = PollKey() == Key::kAltQ && GetKey() == Key::kAltQ;
      if (entries_ != stored_ && !Save(entries_) && !CallIsWaiting()) continue;
      if (quit) PushKeyWord(Key::kAltQ);
      return;
    }
  }

 private:
  // It would end every key wait at once, so the editor could not be worked any more.
  static bool CallIsWaiting() { return KeyWaitPortWatch() && ComCharReady(); }

  static int WeightOf(const UndialableEntry& entry) { return std::min<int>(entry.Weight, kMaxWeight); }

  PickItem Item(int item) const override {
    const UndialableEntry& entry = entries_[static_cast<size_t>(item)];
    return {PadRight(AddressToText(entry.Address), kAddressWidth) + CharString('>', WeightOf(entry))};
  }

  UndialableEntry& Current() { return entries_[static_cast<size_t>(Choice())]; }

  void CarryOut(Command command) {
    switch (command) {
      case Command::kSelect:
        ShowNodeInformation(Current().Address, BossFallback::kYes);
        break;
      case Command::kMinus:
        return ChangeWeight(-1);
      case Command::kPlus:
        return ChangeWeight(1);
      case Command::kDel:
        return ChangeWeight(-kMaxWeight);
      case Command::kIns:
        return Add();
      default:
        break;
    }
  }

  void ChangeWeight(int step) {
    if (Count() > 0) Current().Weight = static_cast<uint16_t>(std::clamp(WeightOf(Current()) + step, 0, kMaxWeight));
  }

  void Add() {
    AddressDialog dialog(
        kAddTitle, AddressOption::kPhoneAsListed | AddressOption::kWarnUndialable | AddressOption::kStartWithAddress);
    const std::optional<NetAddress> address = dialog.Run(Count() > 0 ? Current().Address : NetAddress{});
    if (!address) return;

    // The mark belongs to the number, so an entry made under an earlier one is replaced as a whole.
    const UndialableEntry entry{*address, PhoneChecksum(dialog.Node().Phone), kMaxWeight};
    if (const auto listed = std::ranges::find(entries_, *address, &UndialableEntry::Address);
        listed != entries_.end()) {
      *listed = entry;
    } else if (entries_.size() < UndialableList::kMaxEntries) {
      entries_.push_back(entry);
      SetCount(Count() + 1);
    } else {
      Inform({kAddTitle, "Maximum number of undialable systems exceded", {}, kListFullTenths});
    }
  }

  const Entries stored_;
  Entries entries_;
};

}  // namespace

void EditUndialableList() {
  const ConsoleScreen screen(ActivityCode::kUndialableEditor);
  if (Entries entries; Load(entries)) UndialableEditor(entries).Run();
  // For the "UnDial" flag word.
  g_loop_timers.SemaphorePollDeadline = SetDeadline(0);
}

}  // namespace qx
