#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/dialogs/console_screen.h"
#include "line/address/address_dialog.h"
#include "mail/queue/file_queue.h"
#include "mail/queue/queue_access.h"
#include "toolkit/window.h"

namespace qx {

// What the dialogs that add to the static queue share: the screen's setting, the open queue and the system addressed.
// When it ends after an entry that is not on hold was added, every task is asked to rescan.
class QueueDialog {
 public:
  explicit QueueDialog(ActivityCode activity) : screen_(activity) {}
  QueueDialog(const QueueDialog&) = delete;
  QueueDialog& operator=(const QueueDialog&) = delete;
  ~QueueDialog();

  // Opens the queue and asks for a listed system. The rest is of use only after this has succeeded.
  [[nodiscard]] bool AskForNode(std::string_view title, Flags<AddressOption> warnings = {});

  // Immediate for a system that takes calls at all hours, and `if_not_callable` for one that takes none.
  Flags<FileQueueStatus> DefaultStatus(Flags<FileQueueStatus> if_not_callable) const;

  // Describes the system in the first seven rows of the window, above a line.
  void WriteNodeSummary(Window& window) const;

  // Adds the entries for the system, dated now, until one fails; that is shown and gives false. The lock must be held.
  bool Append(std::vector<FileQueueEntry> entries, FileQueueLock& lock);

 private:
  ConsoleScreen screen_;
  FileQueue queue_;
  NodeRecord node_;
  std::string flag_text_;
  bool rescan_due_ = false;
};

}  // namespace qx
