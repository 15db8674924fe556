/*
 * Carries a queue dialog from opening the queue to the rescan. AskForNode opens queue_ and fills
 * node_, which the other methods read. Append notes in rescan_due_ that a rescan is needed, and
 * the destructor requests it.
 */
#include "console/dialogs/queue_dialog.h"

#include "console/programs/loop_requests.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/time/now.h"
#include "line/address/fact_sheet.h"

namespace qx {
namespace {

constexpr int kLabelWidth = 9;
constexpr int kSeparatorRow = 8;

}  // namespace

QueueDialog::~QueueDialog() {
  // Closed first, so that this dialog no longer has the queue open when the other tasks are told
  // to scan it.
  queue_.Close();
  if (rescan_due_) RequestRescanOfAllTasks();
}

bool QueueDialog::AskForNode(std::string_view title, Flags<AddressOption> warnings) {
  if (OpenFileQueueWaiting(queue_, QueueWaitOption::kCancellable, StatusMode::kActivity) != QueueWaitResult::kOpen) {
    return false;
  }
  AddressDialog dialog(title, warnings);
  if (!dialog.Run()) return false;
  node_ = dialog.Node();
  // Kept now, because ShortNodeFlagText reads the global nodelist state and not node_.
  flag_text_ = ShortNodeFlagText();
  BeginConsoleKeyWait();
  return true;
}

Flags<FileQueueStatus> QueueDialog::DefaultStatus(Flags<FileQueueStatus> if_not_callable) const {
  // This test comes first, so a node that is down gets if_not_callable even if it has the kCm
  // flag.
  if (node_.Type == NodeType::kPoint || !ObstacleOf(node_.Type).empty()) return if_not_callable;
  return node_.FlagBits.Has(NodeFlag::kCm) ? FileQueueStatus::kImm : Flags<FileQueueStatus>{};
}

// The site takes two rows, the address one, the contact three and the flags at most one: seven in
// all, which leaves row 8 for the separator.
void QueueDialog::WriteNodeSummary(Window& window) const {
  FactSheet sheet(window, kLabelWidth);
  sheet.AddSite(node_);
  sheet.Add("Address:", AddressToText(node_.Address));
  sheet.AddContact(node_);
  if (!flag_text_.empty()) sheet.Add("Flags:", flag_text_);
  window.AddSeparator(kSeparatorRow);
}

bool QueueDialog::Append(std::vector<FileQueueEntry> entries, FileQueueLock& lock) {
  for (FileQueueEntry& entry : entries) {
    entry.Address = node_.Address;
    entry.EntryCreated = entry.ModifierTime = UnixTimeNow();
    lock.Refresh();
    if (!queue_.Append(entry)) break;
    // Noted entry by entry, so those already added still lead to a rescan when a later one fails.
    if (!entry.Status.Has(FileQueueStatus::kHold)) rescan_due_ = true;
  }
  // Flush is tried only if no Append has failed; when it fails itself, the same message follows.
  if (!queue_.Failed() && queue_.Flush()) return true;

  // Other tasks are not to wait while the box is open.
  lock.Release();
  ShowMessageBox(FileQueuePath(), queue_.LastError(), MessageKind::kError);
  return false;
}

}  // namespace qx
