/*
 * Runs the operator's screen for the static queue. Load fills a StaticQueueManager and reports
 * what went wrong, and StaticQueueList then shows its records and turns keys into changes. List
 * items and manager records share one index, so marks must be carried over whenever the records
 * are sorted. The manager makes the changes, while this code asks for confirmation, shows the
 * outcome and leaves the list after a failed status write. When the manager reports a
 * modification, the tasks are asked to rescan once the screen is gone.
 */
#include "console/queue/queue_screen.h"

#include <array>
#include <memory>
#include <set>
#include <string>

#include "console/dialogs/console_screen.h"
#include "console/dialogs/marking_list.h"
#include "console/programs/loop_requests.h"
#include "console/queue/queue_entry_view.h"
#include "console/queue/queue_manager.h"
#include "console/queue/status_chooser.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/dialogs/notices.h"
#include "foundation/text/strings.h"
#include "foundation/time/time_text.h"
#include "line/address/address_dialog.h"
#include "line/address/node_information.h"
#include "startup/config/mailer_setup.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

using ChangeResult = StaticQueueManager::ChangeResult;
using LoadResult = StaticQueueManager::LoadResult;

constexpr std::string_view kTitle = "Static queue";
constexpr int kInfoSeconds = 10;

// Tab and Shift-Tab have no label here, but CarryOut serves them as well.
constexpr std::array<KeyLabel, 10> kLabels = {{
    {2, 3, "F4", "Select address", Command::kF4},
    {2, 21, "F6", "Change dest.", Command::kF6},
    {2, 37, "F8", "Change status", Command::kF8},
    {2, 55, "Space", "Select", Command::kSpace},
    {2, 69, "Del", "Delete", Command::kDel},
    {1, 3, "F5", "Select all", Command::kF5},
    {1, 21, "F7", "Clear status", Command::kF7},
    {1, 37, "F9", "Sort", Command::kF9},
    {1, 55, "Enter", "Verbose", Command::kSelect},
    {1, 69, "Esc", "Exit", Command::kQuit},
}};

// By QueueSortOrder.
constexpr std::array<std::string_view, 3> kOrderNames = {"   Physical", "Destination", "   Filename"};

// The message stands for as long as the returned window lives, so callers must hold the pointer
// and reset it before they open another box.
std::unique_ptr<Window> ShowWorking() { return OpenPopupMessage("Working..", kTitle); }

void ShowQueueError(const StaticQueueManager& manager) {
  ShowMessageBox(FileQueuePath(), manager.Queue().LastError(), MessageKind::kError);
}

// Sorting by destination wins when both options are set.
QueueSortOrder ConfiguredOrder() {
  if (g_mailer.Has(ExtraOption::kSortQueueByDestination)) return QueueSortOrder::kDestination;
  return g_mailer.Has(ExtraOption::kSortQueueByFileName) ? QueueSortOrder::kFileName : QueueSortOrder::kPhysical;
}

class StaticQueueList : public MarkingList {
 public:
  // The item count is fixed here. That holds because deleted and redirected entries keep their
  // record in the manager, so later changes never make the list shorter or longer.
  explicit StaticQueueList(StaticQueueManager& manager)
      : MarkingList(kTitle, kQueueHeading, static_cast<int>(manager.Records().size()), kLabels), manager_(manager) {
    Sort(ConfiguredOrder());
  }

  // Ends when the list yields no more commands or when failed_ has been set by the last command.
  void Run() {
    while (!failed_) {
      const std::optional<Command> command = NextCommand();
      if (!command) return;
      CarryOut(*command);
    }
  }

 private:
  const QueueListRecord& At(int item) const { return manager_.Records()[static_cast<size_t>(item)]; }

  PickItem Item(int item) const override { return {FormatQueueLine(At(item))}; }

  // Typed text is matched against the file name only in that sort order; in physical order, as by
  // destination, it is matched against the address.
  std::optional<std::string> ItemSearchText(int item) const override {
    return order_ == QueueSortOrder::kFileName ? At(item).FileText : At(item).AddressText;
  }

  void Update() override {
    Draw();
    const auto number = [](int value) { return Highlighted(std::to_string(value)); };
    const Pane inside = InsideFrame();
    // The order names are padded to 11 characters each, so a new name fully covers the one before
    // it.
    const std::string sorting = "(Sorting: " + Highlighted(kOrderNames[static_cast<size_t>(order_)]) + ")";
    inside.WriteMarked(inside.Width() - DisplayLength(sorting), 1, sorting);
    const int row = InnerRow(kOwnLineAboveBottom);
    // The counts vary in length, and without this the tail of a longer line would stay behind.
    inside.ClearRow(row);
    inside.WriteMarkedCentred(row, "Total entries: " + number(Count()) +
                                       "  Locked entries: " + number(manager_.LockedCount()) +
                                       "  Selected entries: " + number(SelectedCount()));
  }

  void CarryOut(Command command) {
    switch (command) {
      case Command::kF4:
        return SelectEntriesByAddress();
      case Command::kF5:
        // Selects everything unless everything is selected already: with 3 of 10 marked all 10
        // become marked, and with 10 of 10 none.
        return SelectAll(SelectedCount() < Count());
      case Command::kF6:
        return ChangeDestination();
      case Command::kF7:
        Apply(QueueStatusChange::Clearing());
        return;
      case Command::kF8:
        return ChangeStatus();
      case Command::kF9:
        // Steps to the next order and wraps: from kFileName, (2 + 1) % 3 gives 0, which is
        // kPhysical.
        return Sort(static_cast<QueueSortOrder>((static_cast<size_t>(order_) + 1) % kOrderNames.size()));
      case Command::kDel:
        return Delete();
      case Command::kSelect:
        if (const std::optional<FileQueueEntry> entry = LiveEntry()) ShowQueueEntryDetails(*entry);
        return;
      case Command::kTab:
        if (const std::optional<FileQueueEntry> entry = LiveEntry()) {
          ShowNodeInformation(entry->Address, BossFallback::kNo);
        }
        return;
      case Command::kShiftTab:
        return ShowQueueInfo();
      default:
        return;
    }
  }

  // The marks move with their entries.
  void Sort(QueueSortOrder order) {
    const auto working = ShowWorking();
    // Marks belong to list indexes, which the sort reassigns. Position identifies the entry
    // itself, so the marks are noted by it and set again afterwards.
    std::set<int32_t> marked;
    for (int item = 0; item < Count(); ++item) {
      if (IsSelected(item)) marked.insert(At(item).Position);
    }
    order_ = order;
    manager_.SortQueueList(order);
    for (int item = 0; item < Count(); ++item) SetSelected(item, marked.contains(At(item).Position));
  }

  void SelectEntriesByAddress() {
    // The dialog starts with the address of the entry under the bar.
    const std::optional<NetAddress> address =
        AddressDialog("Select address", AddressOption::kAcceptUnlisted | AddressOption::kStartWithAddress)
            .Run(At(Choice()).Address);
    // Without an address the loop does not run. Matches are added to the marks already there, so
    // several addresses can be collected one after another.
    for (int item = 0; address && item < Count(); ++item) {
      if (At(item).Address == *address) SetSelected(item, true);
    }
  }

  // False unless the change was made.
  bool Report(ChangeResult result) const {
    if (result == ChangeResult::kFailed) ShowQueueError(manager_);
    if (result == ChangeResult::kRefused) {
      Inform({kTitle, "Queue contents have been modified, requested changes not peformed"}, "OK");
    }
    return result == ChangeResult::kDone;
  }

  bool Apply(const QueueStatusChange& change) {
    // The working message is taken down before Report, which may open a box of its own.
    auto working = ShowWorking();
    const ChangeResult result = manager_.ApplyQueueStatusChange(Targets(), change);
    working.reset();
    failed_ = result == ChangeResult::kFailed;
    return Report(result);
  }

  // For marked entries the chooser starts empty, so it can only add.
  void ChangeStatus() {
    // Stays empty for marked entries, so nothing is cleared from them. For a single entry it holds
    // the full status, and the change then clears all of that and adds the chosen one: kFile |
    // kHold with crash priority chosen becomes kFile | kCrash.
    Flags<FileQueueStatus> status;
    StatusChoices choices = StatusChoices::kAll;
    if (SelectedCount() == 0) {
      // ReadEntry leaves the record alone, so if another task has changed the entry since it was
      // listed, Apply still compares with the old status.
      const std::optional<FileQueueEntry> entry = manager_.ReadEntry(Choice());
      if (!entry) {
        failed_ = manager_.Queue().Failed();
        // No entry and no error means that the file ends before this position, which is treated as
        // contents modified by others.
        Report(failed_ ? ChangeResult::kFailed : ChangeResult::kRefused);
        return;
      }
      status = entry->Status;
      if (!status.Has(FileQueueStatus::kFile)) choices = StatusChoices::kNoErase;
    }
    const std::optional<Flags<FileQueueStatus>> chosen = ChooseQueueStatus(status, choices);
    // Nothing is written when the operator left the status as it was.
    if (chosen && *chosen != status) Apply({.Cleared = status, .Added = *chosen});
  }

  void Delete() {
    // The marks are dropped only after the deletion was carried out; after a refusal or a
    // cancelled question they stay for another try.
    if (Confirm({"Delete", "This will mark one or more entries in the queue for deletion!",
                 "Once so marked, the entries cannot be recovered from the manager"}) &&
        Apply(QueueStatusChange::Deletion())) {
      SelectAll(false);
    }
  }

  void ChangeDestination() {
    // The activity is put back below on every path, also when the operator cancels.
    ReportActivity(ActivityCode::kAddingToQueue);
    if (const std::optional<NetAddress> address = AskForDestination()) Redirect(*address);
    ReportActivity(ActivityCode::kQueueManager);
  }

  static std::optional<NetAddress> AskForDestination() {
    const std::optional<NetAddress> address = AddressDialog("Change destination").Run();
    // The address is tested first, because the question text dereferences it.
    const bool confirmed =
        address && Confirm({kTitle, "This will change the destination address of the selected entries!",
                            "(New destination address: " + Highlighted(AddressToText(*address)) + ")"});
    return confirmed ? address : std::nullopt;
  }

  void Redirect(const NetAddress& address) {
    FileQueueLock lock;
    if (!lock.Acquire()) return;
    const ChangeResult result = manager_.ChangeQueueDestination(Targets(), address, lock);
    // Released before Report, so that the queue is not kept locked while a box waits for the
    // operator.
    lock.Release();
    Report(result);
    // Redirected entries have a new address and place, so the present order is applied again.
    // Their records already hold the new Position, so the marks follow them.
    Sort(order_);
  }

  // The entry under the bar; when there is none to show, the operator has been told why.
  std::optional<FileQueueEntry> LiveEntry() {
    // Refreshing also brings the listed status up to date, so the line shows what the file holds
    // even when the entry turns out to be deleted.
    std::optional<FileQueueEntry> entry = manager_.RefreshEntry(Choice());
    if (entry && !entry->Status.Has(kDeletedInQueue)) return entry;
    if (manager_.Queue().Failed()) {
      ShowQueueError(manager_);
    } else {
      Inform({"Verbose", "Unable to display verbose information for an entry marked for deletion"});
    }
    return std::nullopt;
  }

  void ShowQueueInfo() const {
    const FileQueueHeader& header = manager_.Queue().Header();
    PopupMessage("Created: " + DateTimeTextOf(UnixToPacked(header.Created)) +
                     "  Packed: " + FormatDateText(UnixToDateTime(header.PackedDate)),
                 "STQInfo", {}, kInfoSeconds);
  }

  StaticQueueManager& manager_;
  QueueSortOrder order_ = QueueSortOrder::kPhysical;
  // A change could not be written, so the list may no longer be true.
  bool failed_ = false;
};

// False when there is nothing to list.
bool Load(StaticQueueManager& manager) {
  auto working = ShowWorking();
  const LoadResult result = manager.LoadQueueEntries();
  working.reset();
  if (result == LoadResult::kPackInterrupted) Inform({kTitle, "Static queue is not in working condition"});
  if (result == LoadResult::kFailed) ShowQueueError(manager);
  if (result == LoadResult::kPartial) Inform({kTitle, "Partial queue read"}, "OK");
  // A partial read still gives a usable list, so it goes on like a full one after the notice.
  if (result != LoadResult::kLoaded && result != LoadResult::kPartial) return false;
  if (manager.Records().empty()) Inform({kTitle, "There are no active entries in the queue"});
  return !manager.Records().empty();
}

// True when the queue was changed.
bool ManageQueue() {
  const ConsoleScreen screen(ActivityCode::kQueueManager);
  StaticQueueManager manager;
  // The list keeps a reference to the manager, which must therefore outlive it.
  if (Load(manager)) StaticQueueList(manager).Run();
  return manager.Modified();
}

}  // namespace

void RunStaticQueueManager() {
  // By now ManageQueue has returned, so its manager and console screen are destroyed before the
  // rescan is requested.
  if (ManageQueue()) RequestRescanOfAllTasks();
}

}  // namespace qx
