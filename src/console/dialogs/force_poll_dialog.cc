/*
 * Queues a poll for a chosen system: an entry that is given a status but no file name.
 */
#include "console/dialogs/force_poll_dialog.h"

#include "console/dialogs/queue_dialog.h"
#include "console/queue/status_chooser.h"

namespace qx {

void ForcePollDialog() {
  QueueDialog dialog(ActivityCode::kForcePoll);
  FileQueueLock lock;
  // Append needs the lock held, so it is acquired here; when no system was chosen, it is not even
  // tried.
  if (!dialog.AskForNode("Force poll", AddressOption::kWarnNoCm) || !lock.Acquire()) return;
  if (const auto status = ChooseQueueStatus(FileQueueStatus::kCrash, StatusChoices::kPriorityOnly)) {
    dialog.Append({{.Status = *status}}, lock);
  }
}

}  // namespace qx
