/*
 * Rebuilds the message index in one pass. The static queue is opened first for its destination
 * count and closed again, then the folder is listed, the index is sized for both, and the start of
 * each message file is read into it. The attach list is written along the way, and the scan
 * semaphore stays up until that list is closed. The queue's destinations follow the messages into
 * the index, and server requests run last. A scan broken off after messages were collected goes
 * through Abandon, which removes the partial list and empties the index.
 */
#include "mail/store/folder_scan.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "foundation/files/file_ops.h"
#include "foundation/files/write_buffer.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/log/log.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/status_line.h"
#include "foundation/text/strings.h"
#include "line/watch/freeze.h"
#include "mail/queue/queue_access.h"
#include "mail/queue/queue_destinations.h"
#include "mail/queue/queue_pack.h"
#include "mail/store/file_info_list.h"
#include "mail/store/mail_indicator.h"
#include "mail/store/netmail_index.h"
#include "mail/store/scanned_message.h"
#include "mail/store/server_requests.h"
#include "startup/config/directories.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"
#include "startup/exit.h"
#include "startup/indicators.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

// For a folder with messages this bounds the index at 9900 + 100 = 10000 entries, the spare ones
// included.
constexpr size_t kMaxScannedEntries = 9900;
constexpr size_t kSpareEntries = 100;  // for polls, and for what is unpacked before the next scan
// ScanMessage is handed no text beyond this point of the file.
constexpr size_t kScannedBytes = 767;  // of each message file
constexpr size_t kFileInfoBufferSize = 768;

// The entry has no message number yet; AddPseudoEntry assigns one.
OutboundMsgEntry MakeQueueItem(const QueueDestinationRecord& record) {
  OutboundMsgEntry entry{.Destination = record.Address,
                         .RouteTo = record.Address,
                         .RouteFlags = RouteFlag::kQueueItem,
                         .Origin = g_system.MainAddress(),
                         .Attribute = MsgAttribute::kPrivate | MsgAttribute::kKillSent | MsgAttribute::kLocal,
                         .KludgeFlags = KludgeFlag::kDir};
  entry.Attribute.Set(MsgAttribute::kFileAttached, record.Has(QueueDestinationFlag::kFiles));
  entry.Attribute.Set(MsgAttribute::kFileRequest, record.Has(QueueDestinationFlag::kRequests));
  // Immediate implies crash: such a destination gets both kCrash and kImm, a plain crash
  // destination only kCrash.
  entry.Attribute.Set(MsgAttribute::kCrash,
                      record.Has(QueueDestinationFlag::kCrash | QueueDestinationFlag::kImmediate));
  entry.KludgeFlags.Set(KludgeFlag::kImm, record.Has(QueueDestinationFlag::kImmediate));
  return entry;
}

class FolderScan {
 public:
  void Run() {
    Begin();
    OpenStaticQueueForScan();
    // The new attach list has not been begun here, so the previous one can stay on disk, unlike
    // after Abandon.
    if (QuitKeyWaiting()) {
      DeleteScanSemaphore();
      return;
    }
    CollectMessages();
    if (!ScanMessages()) {
      Abandon();
      return;
    }
    FinishFileInfoList();
    // The semaphore may go only now that the attach list is complete and closed.
    DeleteScanSemaphore();
    if (pack_due_) PackFileQueue();
    if (queue_destinations_ > 0) AddStaticQueueEntries();
    CommitLog();
    if (server_requests_pending_) ProcessServerRequests();
  }

 private:
  static void Begin() {
    g_netmail_index.Reset();
    CreateScanSemaphore();
    if (RenumberInProgress()) {
      // The semaphore comes down for the wait, so that the scan does not claim the folder while a
      // renumbering is at work in it.
      DeleteScanSemaphore();
      WaitWhileRenumbering();
      CreateScanSemaphore();
    }
    // This also clears the new-mail and new-fax marks. If they stayed set, IndicateNewMail would
    // return early and the indicators switched off below would stay dark.
    g_netmail_index.SetStatusBits({});
    ShowFaxWaitingIndicator(false);
    ShowMailWaitingIndicator(false);
    ShowStatus(StatusMode::kActivity, "  Processing NetMail folder");
  }

  void OpenStaticQueueForScan() {
    FileQueue& queue = EnsureFileQueue();
    const QueueWaitResult opened =
        OpenFileQueueWaiting(queue, QueueWaitOption::kLongWait | QueueWaitOption::kCancellable, StatusMode::kActivity);
    if (opened == QueueWaitResult::kFailed) Exit();
    // When the wait ends without an open queue and without a failure, the scan goes on with no
    // queue destinations and no packing.
    if (opened == QueueWaitResult::kOpen) {
      const std::optional<size_t> count = BuildDestinationList(queue);
      if (!count) Exit();
      queue_destinations_ = *count;
      // The exchange uses up the option, even if NoStqPack then forbids the packing. The semaphore
      // is consulted only when the option was not set.
      const bool asked = std::exchange(g_options.PackStq, false) || PackRequestedBySemaphore();
      pack_due_ = (asked || queue.PackDue()) && !g_options.NoStqPack;
    }
    DisposeFileQueue();
  }

  void CollectMessages() {
    messages_ = ListNetmailFolder();
    // The number is taken before the empty files are dropped, because an empty file still occupies
    // its name: with 5.MSG and an empty 9.MSG the next number is 10.
    const uint32_t next_number = messages_.empty() ? 1 : messages_.back().Number + 1;
    std::erase_if(messages_, [](const FolderMessage& message) { return message.Empty; });
    if (!messages_.empty() && messages_.size() + queue_destinations_ > kMaxScannedEntries) {
      Exit("? Too many messages in the NetMail folder (the limit is " + std::to_string(kMaxScannedEntries) +
           ", static queue destinations included)");
    }
    // 200 messages and 30 destinations make room for 330 entries. Reset also clears the locked
    // count and the next number, so both are set after it.
    g_netmail_index.Reset(messages_.size() + queue_destinations_ + kSpareEntries);
    g_netmail_index.SetStatusBits(IndexStatus::kScanned);
    g_netmail_index.SetLockedCount(std::ranges::count_if(messages_, &FolderMessage::ReadOnly));
    g_netmail_index.SetNextMsgNumber(next_number);
    g_pending.PollCollectionDue = true;
  }

  // False when the operator gave up.
  bool ScanMessages() {
    // This replaces the previous list, so from here on giving up must go through Abandon.
    if (!KesFileCreate(FileInfoListPath(), kUpdateDenyWrite, file_info_)) ExitOnFileInfoError();
    for (const FolderMessage& message : messages_) {
      if (QuitKeyWaiting()) return false;
      ReadMessage(message);
    }
    return true;
  }

  void ReadMessage(const FolderMessage& message) {
    const std::string path = MsgFilePath(message.Number);
    KesFile file;
    std::array<uint8_t, kScannedBytes> start{};
    const int64_t count = OpenSharedFile(path, kReadDenyNone, kMsgOpenTenths, file) ? KesFileRead(file, start) : -1;
    // A message that vanished after the folder was listed is passed over without a report.
    if (count < 0 && LastKesError != KesErrorCode::kFileNotFound) {
      const std::string report = "? " + FileErrorText(path);
      // These would hit every message, and the mail would silently stay.
      if (LastKesError == KesErrorCode::kPathNotFound || LastKesError == KesErrorCode::kTooManyOpenFiles) Exit(report);
      ShowStatus(StatusMode::kActivity, report);
    }
    // std::cmp_less keeps the sign. In a plain comparison with the unsigned size, -1 would become
    // a huge number and an unread buffer would be decoded as a message.
    if (std::cmp_less(count, StoredMsgHeader::kSize)) return;

    const StoredMsgHeader header = StoredMsgHeader::Decode(start);
    // The text is cut to the bytes read before the header is taken off, so that the zeros behind a
    // short message do not pass for text.
    const std::string_view text = AsText(start).substr(0, count).substr(StoredMsgHeader::kSize);
    Enter(ScanMessage(message, header, text), header);
  }

  void Enter(const ScannedMessage& message, const StoredMsgHeader& header) {
    const OutboundMsgEntry& entry = message.Entry;
    // A message that is done gets no entry, but its marks and attached files below are still taken
    // into account.
    if (!entry.RouteFlags.Has(RouteFlag::kDone)) {
      std::ignore = g_netmail_index.AddMsgEntry(entry);  // the capacity was made to fit
    }
    if (entry.RouteFlags.Has(RouteFlag::kServerRequest)) server_requests_pending_ = true;
    // This comes on top of the read-only files counted in CollectMessages.
    if (message.Locked) g_netmail_index.SetLockedCount(g_netmail_index.LockedCount() + 1);
    if (message.Immediate) g_netmail_index.SetStatusBits(g_netmail_index.StatusBits() | IndexStatus::kImmediateMail);
    // An unread fax lights its own indicator and not the one for mail.
    if (message.Unread && !entry.KludgeFlags.Has(KludgeFlag::kFax)) {
      IndicateNewMail(header);
    } else if (message.Unread && !g_netmail_index.NewFaxReceived()) {
      g_netmail_index.SetNewFaxReceived(true);
      ShowFaxWaitingIndicator(true);
    }
    for (const std::string& name : SplitWords(message.AttachedFiles, " ")) {
      if (!file_info_lines_.Write(MakeFileInfoLine(entry.Number, name))) ExitOnFileInfoError();
    }
  }

  // The info caches count as current only while the list has the time of the event file.
  void FinishFileInfoList() {
    // The buffer must be empty before the time is set, since a later write would give the file a
    // new time.
    if (!file_info_lines_.Flush()) ExitOnFileInfoError();
    if (const std::optional<UnixTime> time = KesGetFileTime(SystemFile(kEventFileName))) {
      std::ignore = KesFileSetTime(file_info_, *time);  // else the next start merely rescans
    }
    if (!KesFileClose(file_info_)) ExitOnFileInfoError();
  }

  void AddStaticQueueEntries() {
    const std::optional<std::vector<QueueDestinationRecord>> records = TakeDestinationList();
    if (!records) Exit();
    for (const QueueDestinationRecord& record : *records) {
      // A full index ends the loop without a report, and the remaining destinations get no entry.
      if (!g_netmail_index.AddPseudoEntry(MakeQueueItem(record))) break;
    }
  }

  // An incomplete list would let a file be deleted that a message still needs.
  void Abandon() {
    // The file is let go before it is deleted. When Exit comes here before ScanMessages, it is the
    // previous scan's list that is deleted.
    KesFileAbandon(file_info_);
    KesDeleteFile(FileInfoListPath());
    g_netmail_index.Reset();
    DeleteScanSemaphore();
  }

  [[noreturn]] void ExitOnFileInfoError() { Exit("? " + FileErrorText(FileInfoListPath())); }

  // The caller builds the report first, because the file calls in Abandon may change LastKesError.
  [[noreturn]] void Exit(const std::string& report = {}) {
    ShowStatus(StatusMode::kActivity, report);
    Abandon();
    ExitWithReason(ExitReason::kExternalError);
  }

  std::vector<FolderMessage> messages_;
  size_t queue_destinations_ = 0;
  bool pack_due_ = false;
  bool server_requests_pending_ = false;
  KesFile file_info_;
  // Declared after file_info_, which it refers to, so that it is destroyed while the file object
  // still exists.
  WriteBuffer file_info_lines_{file_info_, kFileInfoBufferSize};
};

}  // namespace

void ScanNetmailFolder() { FolderScan().Run(); }

}  // namespace qx
