#include "console/dialogs/transmit_files_dialog.h"

#include <string>
#include <vector>

#include "console/dialogs/dialog_window.h"
#include "console/dialogs/queue_dialog.h"
#include "console/queue/status_chooser.h"
#include "foundation/dialogs/select_files.h"
#include "foundation/files/paths.h"
#include "foundation/input/key_wait.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

constexpr std::string_view kTitle = "Transmit files";
constexpr int kFieldRow = 10;
constexpr int kFieldColumn = 11;
constexpr int kFieldLength = 64;

// A directory stands for its files.
std::string AsMasks(std::string_view typed) {
  std::string masks;
  for (const std::string& word : SplitWords(ExpandMacros(typed))) masks += NormaliseFileMask(word) + ' ';
  return masks;
}

bool ChooseFiles(std::string_view typed, FileSelection& selection) {
  // The selection dialog covers the clock.
  SetKeyIdleHook(NoIdleWork);
  const bool chosen = SelectFiles(AsMasks(typed), kTitle, /*speed=*/0, selection);
  BeginConsoleKeyWait();
  return chosen;
}

bool QueueFiles(QueueDialog& dialog, const FileSelection& selection) {
  const auto status = ChooseQueueStatus(dialog.DefaultStatus(FileQueueStatus::kHold), StatusChoices::kAll);
  FileQueueLock lock;
  if (!status || !lock.Acquire()) return false;
  std::vector<FileQueueEntry> entries;
  for (const std::string& name : selection.Names()) {
    entries.push_back({.Status = *status | FileQueueStatus::kFile, .FileName = name});
  }
  return dialog.Append(std::move(entries), lock);
}

}  // namespace

void TransmitFilesDialog() {
  QueueDialog dialog(ActivityCode::kTransmitFiles);
  if (!dialog.AskForNode(kTitle)) return;
  DialogWindow window(AroundCentre(37, 6, 7), kTitle);
  dialog.WriteNodeSummary(window);
  window.Write(2, kFieldRow, "File(s):");
  window.Write(2, 12, "Enter one or more filenames. If more than one filename is specified, they");
  window.WriteMarked(2, 13, "will be processed in sequence when you press " + Highlighted("F10") + " to exit.");
  EditField field = window.FieldAt(kFieldColumn, kFieldRow, kFieldLength);
  field.Allowed = kPathChars | " ";

  FileSelection selection;
  EditResult input;
  do {
    BeginConsoleKeyWait();
    input = EditLine(field, input.Text);
    if (input.Cancelled()) return;
  } while (!ChooseFiles(input.Text, selection) || !QueueFiles(dialog, selection));
}

}  // namespace qx
