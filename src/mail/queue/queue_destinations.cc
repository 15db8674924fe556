#include "mail/queue/queue_destinations.h"

#include <algorithm>
#include <map>
#include <utility>

#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/status/event_state.h"
#include "foundation/status/status_line.h"
#include "line/nodelist/own_address.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

using Status = FileQueueStatus;
using Mark = QueueDestinationFlag;

constexpr size_t kMaxDestinations = 25000;

std::string DestinationListPath() { return g_directories.Outbound + "FILQNTMP.$$$"; }

std::nullopt_t ShowFailure(const std::string& text) {
  ShowStatus(StatusMode::kActivity, "! " + text);
  return std::nullopt;
}

bool SpoolHasFiles(const std::string& mask) {
  return std::ranges::any_of(FindFiles(mask, kFindPlainFiles), [](const KesFindResult& file) {
    return file.Size > 0 && !file.Attr.Has(KesFileAttr::kReadOnly);
  });
}

bool IsReasonToCall(const FileQueueEntry& entry, UnixTime now) {
  return entry.Address.Net != 0 && entry.IsDueAt(now) && EventAllows(entry) && !IsOwnAka(entry.Address) &&
         (!entry.Status.Has(Status::kSpool) || SpoolHasFiles(entry.FileName));
}

class DestinationTable {
 public:
  void Add(const FileQueueEntry& entry) {
    Flags<Mark> kind;
    kind.Set(Mark::kFiles, entry.Status.Has(Status::kFile));
    kind.Set(Mark::kRequests, entry.Status.Has(Status::kFReq));
    const auto [place, is_new] = places_.try_emplace({entry.Address, kind.bits()}, records_.size());
    if (is_new) records_.push_back({entry.Address, kind});

    Flags<Mark>& marks = records_[place->second].Marks;
    if (entry.Status.Has(Status::kImm)) {
      marks = kind | Mark::kImmediate;
    } else if (entry.Status.Has(Status::kCrash) && !marks.Has(Mark::kImmediate)) {
      marks.Set(Mark::kCrash);
    }
  }

  size_t Count() const { return records_.size(); }

  Bytes Encode() const {
    ByteWriter out;
    for (const QueueDestinationRecord& record : records_) record.Encode(out);
    return out.Take();
  }

 private:
  std::vector<QueueDestinationRecord> records_;
  std::map<std::pair<NetAddress, uint16_t>, size_t> places_;  // by address and kind
};

}  // namespace

void QueueDestinationRecord::Encode(ByteWriter& out) const {
  Address.Encode(out);
  out.U16(Marks.bits());
}

QueueDestinationRecord QueueDestinationRecord::Decode(ByteReader& in) {
  return {.Address = NetAddress::Decode(in), .Marks = Flags<Mark>::FromBits(in.U16())};
}

bool EventAllows(const FileQueueEntry& entry) {
  if (entry.Status.Has(Status::kImm)) return true;
  if (entry.Status.Has(Status::kFile)) {
    return !g_events.Has(entry.Status.Has(Status::kArcmail) ? EventFlag::kNoMailAttaches
                                                            : EventFlag::kNoNonMailAttaches);
  }
  return !entry.Status.Has(Status::kFReq) || !g_events.Has(EventFlag::kNoSendRequests);
}

std::optional<size_t> BuildDestinationList(FileQueue& queue) {
  DestinationTable table;
  queue.SetNow();
  queue.Seek(FileQueue::kFirstRecord);
  while (const auto entry = queue.ReadNext(Status::kDel | Status::kLock | Status::kHold | Status::kOurCallsOnly)) {
    if (IsReasonToCall(*entry, queue.Now())) table.Add(*entry);
    if (table.Count() > kMaxDestinations) {
      return ShowFailure(FileQueuePath() + ": Maximum number of file queue modifier entries");
    }
  }
  if (queue.Failed()) return ShowFailure(FileErrorText(FileQueuePath(), queue.LastError()));
  if (table.Count() == 0 || WriteWholeFile(DestinationListPath(), table.Encode(), kUpdateDenyAll)) return table.Count();
  ShowFailure(FileErrorText(DestinationListPath()));
  KesDeleteFile(DestinationListPath());
  return std::nullopt;
}

std::optional<std::vector<QueueDestinationRecord>> TakeDestinationList() {
  const std::optional<Bytes> bytes = ReadWholeFile(DestinationListPath(), kReadDenyAll);
  if (!bytes) return ShowFailure(FileErrorText(DestinationListPath()));
  KesDeleteFile(DestinationListPath());

  std::vector<QueueDestinationRecord> records;
  ByteReader in(*bytes);
  while (in.Remaining() >= QueueDestinationRecord::kSize) records.push_back(QueueDestinationRecord::Decode(in));
  return records;
}

}  // namespace qx
