/*
 * Sends one entry after another through the chosen protocol family and settles the file, the send
 * list and the static queue after each. Send marks the attempt, lets Transfer do the protocol
 * work, disposes of the file where the entry asks for it, and records the outcome. The attempt
 * must be on record before any data moves. first_file_ links the calls of a Zmodem batch: it is
 * true until the first real transfer, and End needs it to know whether the session was ever
 * opened.
 */
#include "mail/send/batch_sender.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/status/session_window.h"
#include "foundation/status/status_line.h"
#include "foundation/text/strings.h"
#include "mail/queue/file_queue.h"
#include "mail/send/sent_files.h"
#include "platform/host_path.h"
#include "startup/activity_monitor.h"
#include "transfer/xmodem/xmodem.h"
#include "transfer/zmodem/zmodem.h"

namespace qx {
namespace {

bool Record(SendListEntry& entry, SendListFlags flags) {
  if (g_send_list->SendListSetFlags(entry, flags)) return true;
  ShowStatus(StatusMode::kSession, g_send_list->ErrorLine());
  return false;
}

// Send calls this before the transfer, so the mark tells of an attempt, whatever comes of it.
// Failures are shown but do not stop the sending.
void NoteAttemptInQueue(int32_t position) {
  FileQueue& queue = EnsureFileQueue();
  const auto report = [&](const std::string& verb) {
    ShowStatus(StatusMode::kSession, "? Couldn't " + verb + " STQ record at " + std::to_string(position) + ": " +
                                         KesErrorText(queue.LastError()));
  };
  // The record is read afresh so that its other status bits survive the update. One without kFile
  // is left alone, with no report.
  const std::optional<FileQueueEntry> record = queue.ReadAt(position);
  if (!record) {
    report("fetch");
  } else if (record->Status.Has(FileQueueStatus::kFile) &&
             !queue.SetStatus(position, record->Status | FileQueueStatus::kSent)) {
    report("update");
  }
}

// False when the file is still there as it was, although the entry asks otherwise.
bool DisposeAfterSending(const SendListEntry& entry) {
  if (!entry.Flags.Has(SendFlag::kKillAfterSending | SendFlag::kTruncateAfterSending)) return true;
  // Truncation wins when an entry carries both flags.
  const Disposal disposal = entry.Flags.Has(SendFlag::kTruncateAfterSending) ? Disposal::kTruncate : Disposal::kRemove;
  return DisposeSentFile(entry.FileName, disposal, StatusMode::kSession, SentText::kYes, entry.Flags);
}

}  // namespace

BatchSender::BatchSender(Family family) : family_(family) {
  TheSessionWindow().SetDirection(TransferDirection::kSending);
}

BatchSender::Result BatchSender::Send(SendListEntry entry) {
  // If even the attempt cannot be recorded, nothing is sent and the file is left untouched.
  if (!Record(entry, SendFlag::kAttempted)) return Result::kListFailed;
  if (entry.Flags.Has(SendFlag::kFromQueue)) NoteAttemptInQueue(entry.Reference);

  const SendOutcome outcome = Transfer(entry);
  const bool sent = outcome == SendOutcome::kSent;
  // A temporary file goes whatever the outcome, hence before the return for a failed transfer
  // below.
  if (entry.Flags.Has(SendFlag::kTemporary)) {
    DisposeSentFile(entry.FileName, Disposal::kRemove, StatusMode::kSession, sent ? SentText::kYes : SentText::kNo,
                    entry.Flags);
  }
  if (outcome == SendOutcome::kFailed) {
    ShowStatus(StatusMode::kSession, "? Unable to send " + HostPath(entry.FileName));
    // The entry keeps only its kAttempted mark from this call; neither kSent nor kFileError is
    // added.
    return Result::kTransferFailed;
  }

  if (sent && entry.Flags.Has(SendFlag::kRequestList)) NoteOwnRequestsSent();
  // The file is disposed of only after it was sent; the short circuit keeps an unsent one from
  // being removed or truncated.
  const bool stays = !sent || !DisposeAfterSending(entry);
  // A spool file that stays would be found again at the end of every batch, for ever.
  if (stays && entry.Flags.Has(SendFlag::kSpoolFile)) EnsureFileQueue().MarkSessionChange();

  // The result is recorded before the outcome can end the batch. If both go wrong, the broken
  // transfer is what the caller hears of.
  const bool recorded = Record(entry, sent ? SendFlag::kSent : SendFlag::kFileError);
  if (!BatchGoesOn(outcome)) return Result::kTransferFailed;
  return recorded ? Result::kDone : Result::kListFailed;
}

bool BatchSender::End() {
  if (family_ == Family::kXmodem) return XmodemFamilyEndBatch(CurrentTransferContext());
  // In a batch where no file reached ZmodemSend, first_file_ is still true and the end of the
  // batch must initiate the session itself.
  return ZmodemEndBatch(CurrentTransferContext(), {.Initiate = first_file_, .LargeFrames = true});
}

SendOutcome BatchSender::Transfer(const SendListEntry& entry) {
  // Only the Xmodem family needs a packet to open its batch.
  if (family_ == Family::kZmodem && entry.Flags.HasAll(SendFlag::kPacket | SendFlag::kEmptyPacket)) {
    // Counts as sent, so Send records and disposes of the packet as usual. first_file_ stays true
    // for the next entry.
    return SendOutcome::kSent;
  }
  ReportActivity(ActivityCode::kSendingFile, entry.FileName);
  const SendOutcome outcome = family_ == Family::kXmodem
                                  ? XmodemFamilySend(CurrentTransferContext(), entry.FileName, entry.SendAsName)
                                  : ZmodemSend(CurrentTransferContext(), entry.FileName, entry.SendAsName,
                                               {.Initiate = std::exchange(first_file_, false), .LargeFrames = true});
  CommitLog();
  ReportActivity(ActivityCode::kIdle);
  return outcome;
}

}  // namespace qx
