#include "mail/send/queued_files.h"

#include <string>
#include <utility>
#include <vector>

#include "foundation/files/find.h"
#include "foundation/files/paths.h"
#include "foundation/status/call_state.h"
#include "foundation/status/file_error.h"
#include "mail/queue/file_queue.h"
#include "mail/send/send_list.h"

namespace qx {
namespace {

using Status = FileQueueStatus;

bool IsSpool(const FileQueueEntry& entry) { return entry.Status.Has(Status::kSpool); }

SendListFlags FlagsOf(const FileQueueEntry& entry) {
  if (IsSpool(entry)) return SendFlag::kSpoolFile | SendFlag::kKillAfterSending;
  constexpr std::pair<Status, SendFlag> kDisposals[] = {{Status::kKfsNow, SendFlag::kKillAfterSending},
                                                        {Status::kTfsNow, SendFlag::kTruncateAfterSending},
                                                        {Status::kKfs, SendFlag::kKillWhenSettled},
                                                        {Status::kTfs, SendFlag::kTruncateWhenSettled}};
  for (const auto& [status, flag] : kDisposals) {
    if (entry.Status.Has(status)) return SendFlag::kFromQueue | flag;
  }
  return SendFlag::kFromQueue;
}

// The files with contents that the entry's mask matches. A read-only spool file could never be deleted.
std::vector<std::string> MatchingFiles(const FileQueueEntry& entry) {
  const std::string directory = entry.FileName.substr(0, DirectoryPart(entry.FileName).size());
  std::vector<std::string> paths;
  for (const KesFindResult& match : FindFiles(entry.FileName, kFindPlainFiles)) {
    if (match.Size == 0 || (IsSpool(entry) && match.Attr.Has(KesFileAttr::kReadOnly))) continue;
    paths.push_back(directory + match.Name);
  }
  return paths;
}

bool Add(SendListEntry entry, StatusMode mode) {
  if (g_send_list->SendListAdd(std::move(entry))) return true;
  ShowStatus(mode, g_send_list->ErrorLine());
  return false;
}

bool AddFiles(const FileQueueEntry& entry, StatusMode mode) {
  SendListEntry file{.FileName = entry.FileName, .Flags = FlagsOf(entry), .Reference = entry.Position};
  const bool as_given =
      !HasWildcards(entry.FileName) || entry.Status.Has(Status::kSecondText | Status::kKfs | Status::kTfs);
  if (as_given && !IsSpool(entry)) {
    file.SendAsName = entry.SecondText;
    return Add(file, mode);
  }

  file.Flags.Set(SendFlag::kMaskMatch);
  const std::vector<std::string> paths = MatchingFiles(entry);
  // The mask itself then fails to open, which locks the entry for the operator to see.
  if (paths.empty() && !IsSpool(entry)) return Add(file, mode);
  for (const std::string& path : paths) {
    file.FileName = path;
    if (!Add(file, mode)) return false;
  }
  return true;
}

bool AddMarker(const FileQueueEntry& entry, const std::string& name, SendFlag kind, StatusMode mode) {
  return Add({.FileName = name, .Flags = SendFlag::kFromQueue | kind, .Reference = entry.Position}, mode);
}

bool AddFilesOrPoll(const FileQueueEntry& entry, StatusMode mode) {
  return entry.IsPoll() ? AddMarker(entry, "poll", SendFlag::kPollMarker, mode) : AddFiles(entry, mode);
}

bool AddRequest(const FileQueueEntry& entry, RequestWriter& requests, StatusMode mode) {
  return requests.WriteQueued(g_call.FirstAddress(), entry.FileName, entry.SecondText) &&
         AddMarker(entry, entry.FileName, SendFlag::kRequestMarker, mode);
}

// Hands every due entry from the queue's position on to `add`. A queue that cannot be read at all is only reported.
template <typename AddEntry>
bool ForEachDue(FileQueue::Pass pass, StatusMode mode, AddEntry add) {
  bool any_read = false;
  while (const std::optional<FileQueueEntry> entry = g_file_queue->NextDueForRemote(pass)) {
    any_read = true;
    if (!add(*entry)) return false;
  }
  if (!g_file_queue->Failed()) return true;
  ShowFileError(FileQueuePath(), g_file_queue->LastError(), mode);
  return !any_read;
}

}  // namespace

bool QueueFileQueueForRemote(StatusMode mode, RequestWriter& requests) {
  FileQueue& queue = *g_file_queue;
  queue.BeginFirstPass();
  return ForEachDue(FileQueue::Pass::kFirst, mode, [&](const FileQueueEntry& entry) {
    if (IsSpool(entry) && queue.SpoolStart() == 0) queue.SetSpoolStart(entry.Position);
    return entry.Status.Has(Status::kFReq) ? AddRequest(entry, requests, mode) : AddFilesOrPoll(entry, mode);
  });
}

std::optional<int> QueueNewFilesForRemote() {
  if (!g_file_queue || g_file_queue->ScanEnd() == 0) return 0;
  FileQueue& queue = *g_file_queue;
  const int32_t first_new = queue.ScanEnd();
  queue.SetNow();
  queue.Seek(queue.SpoolStart() != 0 ? queue.SpoolStart() : first_new);

  const int count_before = g_send_list->Count();
  const bool added =
      ForEachDue(FileQueue::Pass::kDuringSession, StatusMode::kSession, [&](const FileQueueEntry& entry) {
        const bool handled_before = entry.Position < first_new && !IsSpool(entry);
        return handled_before || AddFilesOrPoll(entry, StatusMode::kSession);
      });
  if (!added) return std::nullopt;
  return g_send_list->Count() - count_before;
}

}  // namespace qx
