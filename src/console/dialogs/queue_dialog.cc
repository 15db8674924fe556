#include "console/dialogs/queue_dialog.h"

#include "console/programs/loop_requests.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "line/nodelist/nodelist.h"
#include "startup/identity.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

constexpr int kLabelWidth = 9;
constexpr int kValueColumn = 11;
constexpr int kSummaryRows = 7;
constexpr size_t kMaxFlagText = 59;

// Empty for a system that can be called.
std::string_view ObstacleOf(NodeType type) {
  switch (type) {
    case NodeType::kPrivate:
      return "Pvt";
    case NodeType::kHold:
      return "Hold";
    case NodeType::kDown:
      return "Down";
    default:
      return {};
  }
}

std::string ShortFlagText(std::string_view framed_flags) {
  std::string text;
  for (const std::string& flag : SplitWords(framed_flags, ", ")) text += (text.empty() ? "" : ",") + flag;
  return text.size() > kMaxFlagText ? CutText(text, kMaxFlagText) + ".." : text;
}

}  // namespace

QueueDialog::~QueueDialog() {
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
  flag_text_ = ShortFlagText(g_nodelist.NodeFlagText);
  BeginConsoleKeyWait();
  return true;
}

Flags<FileQueueStatus> QueueDialog::DefaultStatus(Flags<FileQueueStatus> if_not_callable) const {
  if (node_.Type == NodeType::kPoint || !ObstacleOf(node_.Type).empty()) return if_not_callable;
  return node_.FlagBits.Has(NodeFlag::kCm) ? FileQueueStatus::kImm : Flags<FileQueueStatus>{};
}

void QueueDialog::WriteNodeSummary(Window& window) const {
  const auto line = [&](int row, std::string_view label, std::string_view value) {
    window.Write(1, row, PadLeft(label, kLabelWidth));
    window.Write(kValueColumn, row, value);
  };
  line(1, "Site:", node_.SystemName);
  if (const std::string_view obstacle = ObstacleOf(node_.Type); !obstacle.empty()) {
    window.WriteMarked(kValueColumn + static_cast<int>(node_.SystemName.size()), 1, " (" + Highlighted(obstacle) + ")");
  }
  line(2, {}, node_.Location);
  line(3, "Address:", AddressToText(node_.Address));
  line(4, "SysOp:", node_.Sysop);
  line(5, "Speed:", std::to_string(NodelistSpeedToBps(node_.SpeedCode)) + " BPS");
  line(6, "Phone:", node_.Phone);
  if (!flag_text_.empty()) line(kSummaryRows, "Flags:", flag_text_);
  window.AddSeparator(kSummaryRows + 1);
}

bool QueueDialog::Append(std::vector<FileQueueEntry> entries, FileQueueLock& lock) {
  for (FileQueueEntry& entry : entries) {
    entry.Address = node_.Address;
    entry.EntryCreated = entry.ModifierTime = UnixTimeNow();
    lock.Refresh();
    if (!queue_.Append(entry)) {
      // Other tasks are not to wait while the box is open.
      lock.Release();
      ShowMessageBox(FileQueuePath(), queue_.LastError(), MessageKind::kError);
      return false;
    }
    if (!entry.Status.Has(FileQueueStatus::kHold)) rescan_due_ = true;
  }
  return true;
}

}  // namespace qx
