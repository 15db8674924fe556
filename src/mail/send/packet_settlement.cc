#include "mail/send/packet_settlement.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/status/file_error.h"
#include "foundation/status/loop_state.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/store/netmail_folder.h"
#include "mail/store/netmail_index.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

void ReportBundle() { ShowStatus(StatusMode::kActivity, g_bundles.ErrorLine()); }

// Opens a message for changing. Any failure but a missing file is reported.
std::optional<StoredMsgHeader> OpenMessage(uint32_t number, KesFile& file) {
  const bool opened = OpenSharedFile(MsgFilePath(number), kUpdateDenyNone, kMsgOpenTenths, file);
  const std::optional<StoredMsgHeader> header = opened ? ReadMsgHeader(file) : std::nullopt;
  if (!header && LastKesError != KesErrorCode::kFileNotFound) ShowFileError(MsgFilePath(number));
  return header;
}

bool Rewrite(uint32_t number, KesFile& file, const StoredMsgHeader& header) {
  return (RewriteMsgHeader(file, header) && KesFileClose(file)) || ShowFileError(MsgFilePath(number));
}

void SetReplyLink(uint32_t number, uint16_t StoredMsgHeader::*link, uint16_t value) {
  if (number == 0) return;
  KesFile file;
  std::optional<StoredMsgHeader> header = OpenMessage(number, file);
  if (!header) return;
  const uint16_t crc_before = header->Crc();
  (*header).*link = value;
  if (!Rewrite(number, file, *header)) return;
  // Our own change must not make the neighbour look edited, or it would be sent twice.
  OutboundMsgEntry* entry = g_netmail_index.FindMsgEntry(number);
  if (entry != nullptr && entry->HeaderCrc == crc_before) entry->HeaderCrc = header->Crc();
}

bool DeleteMessage(uint32_t number, KesFile& file, const StoredMsgHeader& header) {
  KesFileAbandon(file);
  const bool deleted = KesDeleteFile(MsgFilePath(number));
  if (!deleted) ShowFileError(MsgFilePath(number));
  SetReplyLink(header.ReplyTo, &StoredMsgHeader::NextReply, header.NextReply);
  SetReplyLink(header.NextReply, &StoredMsgHeader::ReplyTo, header.ReplyTo);
  return deleted;
}

bool MarkSent(uint32_t number, KesFile& file, StoredMsgHeader header) {
  header.Attribute.Set(MsgAttribute::kSent);
  header.DateArrived = PackDateStamp(SnapshotNow());
  return Rewrite(number, file, header);
}

void LockMessage(uint32_t number) {
  if (!KesSetFileAttr(MsgFilePath(number), KesFileAttr::kReadOnly | KesFileAttr::kArchive))
    ShowFileError(MsgFilePath(number));
}

// A packet's name tells its bundle, but the empty packet of an FTS-1 session has none and may bear the number of
// another system's. Only a bundle that was packed for this session can be meant.
std::optional<int> SlotOfPacket(const std::string& path) {
  const BundleTable& table = g_bundles.Table();
  const std::string name = FileBaseName(path);
  const std::optional<int> slot = table.SlotOfFileNumber(HexToLong(name));
  if (!slot || !AllCharsInSet(name, kHexDigits) || !table.Slot(*slot).Status.Has(BundleStatus::kSessionMark)) {
    return std::nullopt;
  }
  return slot;
}

// The reference of a queue entry is a file position, which can equal a message number.
bool IsFileOf(uint32_t number, const SendListEntry& entry) {
  return static_cast<uint32_t>(entry.Reference) == number &&
         !entry.Flags.Has(SendFlag::kFromQueue | SendFlag::kSpoolFile);
}

}  // namespace

void PacketSettler::ApplySentPacket(const SendListEntry& packet, std::span<SendListEntry> later_entries) {
  const std::optional<int> slot = SlotOfPacket(packet.FileName);
  if (!slot) return;
  if (!g_bundles.OpenBundleBySlot(*slot)) {
    ReportBundle();
    return;
  }
  later_entries_ = later_entries;
  any_locked_ = queue_failed_ = false;

  BundleFile& bundle = g_bundles.File();
  while (const std::optional<BundleRecord> record = bundle.BundleReadRecord()) {
    if (SettleRecord(*record) && !bundle.BundleCancelRecord(*record)) break;
    if (queue_failed_) break;
  }
  if (bundle.Failed()) ReportBundle();
  if (bundle.Header().MessageRecords == 0) g_bundles.Active().Status.Set(BundleStatus::kAllSent);
  if (!bundle.BundleWriteHeader()) ReportBundle();
  g_bundles.CloseActiveBundle();
  if (any_locked_) ShowStatus(StatusMode::kActivity, "? Message(s) locked due to I/O errors during session");
}

// True when the record has served its purpose.
bool PacketSettler::SettleRecord(const BundleRecord& record) {
  const std::optional<uint32_t> number = record.Number();
  if (!number || !(record.Kind.Message || record.Kind.QueueItem)) return false;

  if (record.Kind.QueueItem || record.Kind.Content == BundleContent::kPoll) {
    if (!IsPseudoMessageDone(record.Kind)) return false;
    if (OutboundMsgEntry* entry = g_netmail_index.FindMsgEntry(*number)) entry->RouteFlags = RouteFlag::kDone;
    return true;
  }
  const Fate fate = SettleMessage(*number);
  if (fate == Fate::kStays) return false;
  UpdateEntry(*number, fate);
  return true;
}

bool PacketSettler::IsPseudoMessageDone(BundleRecordKind kind) const {
  if (kind.IsRequest()) return queue_.RequestListSent;
  if (kind.IsAttach()) return queue_.AllFilesSent;
  return g_transfer.ReceiveCleanEnd;
}

PacketSettler::Fate PacketSettler::SettleMessage(uint32_t number) {
  KesFile file;
  const std::optional<StoredMsgHeader> header = OpenMessage(number, file);
  if (!header) return LastKesError == KesErrorCode::kFileNotFound ? Fate::kVanished : Fate::kStays;

  if (const OutboundMsgEntry* entry = g_netmail_index.FindMsgEntry(number)) {
    // After an edit or a renumbering this is not the message that went out, and only a scan can say what it is.
    const bool replaced = entry->HeaderCrc != header->Crc();
    if (replaced) g_pending.RequestRescan();
    if (replaced || entry->RouteFlags.Has(RouteFlag::kHeaderChanged)) return Fate::kChanged;
  }

  // Its requests travel in the request list, and count as made only once that went and its answer came.
  if (IsOwnRequest(*header) && !queue_.RequestListSent) return Fate::kStays;
  const Attachments attachments = CheckAttachedFilesSent(*header, number);
  if (attachments.Flags.Has(SendFlag::kFileError)) {
    LockMessage(number);
    any_locked_ = true;
    return Fate::kLocked;
  }
  if (attachments.AccountedFor < attachments.Names.size()) return Fate::kStays;

  const bool kill = header->Attribute.Has(MsgAttribute::kKillSent | MsgAttribute::kInTransit);
  // The files go last: a message that outlived them, as after a kill, would be sent again without them and locked.
  if (kill ? DeleteMessage(number, file, *header) : MarkSent(number, file, *header)) {
    queue_failed_ = !std::ranges::all_of(attachments.Names, [&](const std::string& name) {
      return files_.Dispose(name, attachments.Flags, {.MessageNumber = number});
    });
  }
  return Fate::kSent;
}

bool PacketSettler::IsOwnRequest(const StoredMsgHeader& header) {
  return header.Attribute.Has(kRequestAttributes) && header.Attribute.Has(MsgAttribute::kLocal) &&
         !SplitWords(header.Subject.Text()).empty();
}

PacketSettler::Attachments PacketSettler::CheckAttachedFilesSent(const StoredMsgHeader& header, uint32_t number) {
  if (!header.Attribute.Has(MsgAttribute::kFileAttached)) return {};
  Attachments attachments{.Names = SplitWords(header.Subject.Text())};
  auto entry = std::ranges::find_if(later_entries_, [number](const SendListEntry& e) { return IsFileOf(number, e); });
  for (; entry != later_entries_.end() && IsFileOf(number, *entry); ++entry) {
    if (entry->Flags.Has(SendFlag::kAccountedFor) || !entry->Flags.Has(SendFlag::kSent | SendFlag::kFileError)) {
      continue;
    }
    entry->Flags.Set(SendFlag::kAccountedFor);
    attachments.Flags |= entry->Flags;
    ++attachments.AccountedFor;
  }
  return attachments;
}

void PacketSettler::UpdateEntry(uint32_t number, Fate fate) {
  OutboundMsgEntry* entry = g_netmail_index.FindMsgEntry(number);
  if (entry == nullptr) {
    reprepare_ = reprepare_ || fate == Fate::kVanished;
  } else if (fate == Fate::kChanged) {
    entry->RouteFlags.Clear(RouteFlag::kInBundle | RouteFlag::kHeaderChanged);
    reprepare_ = true;
  } else {
    entry->RouteFlags = RouteFlag::kDone;
    if (fate == Fate::kSent) entry->Attribute.Set(MsgAttribute::kSent);
  }
}

}  // namespace qx
