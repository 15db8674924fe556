#include "mail/send/packer.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/files/paths.h"
#include "foundation/status/call_state.h"
#include "foundation/status/file_error.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "line/nodelist/own_address.h"
#include "mail/format/packet.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/bundling.h"
#include "mail/outbound/work_files.h"
#include "mail/queue/file_queue.h"
#include "mail/queue/queue_access.h"
#include "mail/send/packed_message.h"
#include "mail/send/queued_files.h"
#include "mail/send/send_list.h"
#include "mail/store/netmail_folder.h"
#include "mail/store/netmail_index.h"
#include "platform/host_path.h"
#include "startup/config/directories.h"
#include "startup/semaphores.h"
#include "transfer/naming/work_names.h"

namespace qx {
namespace {

constexpr int kMessageWaitTenths = 30;
constexpr std::string_view kPacketEnd{"\0\0", 2};

// None, with the reason in LastKesError, when the file cannot be read whole.
std::optional<OutgoingMessage> ReadMessage(const std::string& path) {
  KesFile file;
  if (!OpenSharedFile(path, kReadDenyNone, kMessageWaitTenths, file)) return std::nullopt;
  const int64_t size = KesFileSize(file);
  const std::optional<StoredMsgHeader> header = size >= 0 ? ReadMsgHeader(file) : std::nullopt;
  if (!header) return std::nullopt;
  Bytes text(static_cast<size_t>(std::max<int64_t>(size - int64_t{StoredMsgHeader::kSize}, 0)));
  if (!KesFileReadExact(file, text)) return std::nullopt;
  return OutgoingMessage{.Header = *header, .Text = RemoveChar(AsText(text), ascii::kNul)};
}

// A mail processor's attach message only names its file; the system that it is for gets the file alone.
bool IsArcmailAttach(const StoredMsgHeader& header, const NetAddress& remote) {
  return header.Attribute.HasAll(MsgAttribute::kFileAttached | MsgAttribute::kLocal) && header.DestNet == remote.Net &&
         header.DestNode == remote.Node && header.FromUserName.Text() == kArcmailSender;
}

SendListFlags DisposalOf(const OutboundMsgEntry* entry) {
  if (entry == nullptr) return {};
  if (entry->KludgeFlags.Has(KludgeFlag::kKfs)) return SendFlag::kKillWhenSettled;
  if (entry->KludgeFlags.Has(KludgeFlag::kTfs)) return SendFlag::kTruncateWhenSettled;
  return {};
}

// One call of the packer. Every step reports its own failure.
class Packer {
 public:
  Packer(StatusMode mode, PackScope scope, RequestForm form) : mode_(mode), scope_(scope), requests_(form, mode) {}

  bool Pack();
  bool RescanNeeded() const { return rescan_needed_; }

 private:
  bool PackForAddress();
  bool PackActiveBundle();
  bool PackRecord(const BundleRecord& record);
  bool PackStoredMessage(uint32_t number);
  void Skip(OutboundMsgEntry* entry);
  bool AppendMessageToPacket(OutgoingMessage& message, const OutboundMsgEntry* entry);
  bool AddAttachedFiles(const OutgoingMessage& message, uint32_t number, const OutboundMsgEntry* entry);
  bool AddFiles(std::string_view names, SendListFlags flags = {}, int32_t reference = 0);
  bool AddToSendList(SendListEntry entry);
  bool PackFts1Greeting();
  bool PackStaticQueue();

  bool StartPacket(uint32_t file_number, SendListFlags flags = {});
  bool WriteToPacket(std::string_view bytes) { return KesFileWriteAll(packet_, bytes) || ReportFile(packet_path_); }
  bool FinishPacket() { return WriteToPacket(kPacketEnd) && (KesFileClose(packet_) || ReportFile(packet_path_)); }
  uint32_t ActiveFileNumber() const { return g_bundles.Table().FileNumber(g_bundles.ActiveSlot()); }

  bool Report(const std::string& line) const;
  bool ReportFile(std::string_view path) const { return ShowFileError(path, LastKesError, mode_); }

  const StatusMode mode_;
  const PackScope scope_;
  const DateTimeRec now_ = SnapshotNow();
  RequestWriter requests_;
  NetAddress remote_;       // The address being served,
  NetAddress own_address_;  // and ours in its packets.
  KesFile packet_;
  std::string packet_path_;
  bool packet_made_ = false;
  bool rescan_needed_ = false;
};

bool Packer::Pack() {
  for (const RemoteAka& aka : g_call.RemoteAkas) {
    remote_ = aka.Address;
    if (!aka.Denied && !PackForAddress()) return false;
  }
  return PackFts1Greeting() && PackStaticQueue();
}

bool Packer::PackForAddress() {
  // The failure has been reported, and the messages wait for the next preparation.
  if (scope_ == PackScope::kAllWaitingMail && !BundleMessagesForSession(remote_)) return false;
  while (g_bundles.OpenBundleForAddress(BundleSearch::kNotInSession, remote_)) {
    const bool packed = PackActiveBundle();
    if (packed) g_bundles.Active().Status.Set(BundleStatus::kSessionMark);
    g_bundles.CloseActiveBundle();
    if (!packed) return false;
  }
  if (g_bundles.Failed()) Report(g_bundles.ErrorLine());
  return true;
}

// Every bundle gets a packet, if only an empty one: its going out is what settles the bundle's polls and queue items.
bool Packer::PackActiveBundle() {
  while (const std::optional<BundleRecord> record = g_bundles.File().BundleReadRecord()) {
    if (!PackRecord(*record)) return false;
  }
  if (g_bundles.File().Failed()) return Report(g_bundles.ErrorLine());
  return (packet_.IsOpen() || StartPacket(ActiveFileNumber(), SendFlag::kEmptyPacket)) && FinishPacket();
}

bool Packer::PackRecord(const BundleRecord& record) {
  const BundleRecordKind kind = record.Kind;
  if (kind.Message) {
    const std::optional<uint32_t> number = record.Number();
    return !number || kind.Content == BundleContent::kPoll || PackStoredMessage(*number);
  }
  if (kind.QueueItem) return true;  // The queue itself says what is due.
  if (kind.IsAttach()) return AddFiles(record.Text);
  if (!kind.IsRequest()) return true;
  return requests_.WriteSubject(remote_, record.Text,
                                kind.Content == BundleContent::kRequest ? RequestType::kPlain : RequestType::kUpdate);
}

bool Packer::PackStoredMessage(uint32_t number) {
  const std::string path = MsgFilePath(number);
  OutboundMsgEntry* entry = g_netmail_index.FindMsgEntry(number);
  std::optional<OutgoingMessage> message = ReadMessage(path);
  if (!message) {
    const bool vanished = LastKesError == KesErrorCode::kFileNotFound;
    ReportFile(path);
    Skip(entry);
    return vanished;
  }
  if (entry != nullptr && entry->HeaderCrc != message->Header.Crc()) {
    Report("? " + HostPath(path) + ": Message skipped (header CRC mismatch)");
    Skip(entry);
    return true;
  }
  const Flags<MsgAttribute> attribute = message->Header.Attribute;
  // The subject of a stranger's message must not become a request of ours, least of all one that names a local path.
  const bool own_request = attribute.Has(kRequestAttributes) && attribute.Has(MsgAttribute::kLocal);
  const RequestType type = attribute.Has(MsgAttribute::kFileRequest) ? RequestType::kPlain : RequestType::kUpdate;
  // A request that this session cannot make waits, message and all, for a session that can.
  if (own_request && !requests_.MakesRequests())
    return requests_.WriteSubject(remote_, message->Header.Subject.Text(), type);
  if (!AppendMessageToPacket(*message, entry)) return false;

  if (attribute.Has(MsgAttribute::kFileAttached)) return AddAttachedFiles(*message, number, entry);
  if (!own_request) return true;
  return requests_.WriteSubject(remote_, message->Header.Subject.Text(), type);
}

// The mark keeps the post-session update from taking the message for sent, whatever its file holds by then.
void Packer::Skip(OutboundMsgEntry* entry) {
  rescan_needed_ = true;
  if (entry == nullptr) return;
  entry->RouteFlags.Clear(RouteFlag::kInBundle);
  entry->RouteFlags.Set(RouteFlag::kHeaderChanged);
}

bool Packer::AppendMessageToPacket(OutgoingMessage& message, const OutboundMsgEntry* entry) {
  if (!packet_.IsOpen() && !StartPacket(ActiveFileNumber())) return false;
  if (message.Header.Attribute.Has(MsgAttribute::kFileAttached) &&
      (entry == nullptr || entry->KludgeFlags.Has(KludgeFlag::kTfa))) {
    message.TfaName = FindTfaKludge(message.Text);
  }
  if (IsArcmailAttach(message.Header, remote_)) return true;
  if (entry != nullptr && !IsOwnAka(entry->Origin, ZoneMatch::kWildcard)) {
    message.ViaLine = BuildViaLine(own_address_, now_);
  }
  return WriteToPacket(PackMessage(message));
}

bool Packer::AddAttachedFiles(const OutgoingMessage& message, uint32_t number, const OutboundMsgEntry* entry) {
  const std::string subject = TrimText(message.Header.Subject.Text());
  const auto reference = static_cast<int32_t>(number);
  if (message.TfaName.empty()) return AddFiles(subject, DisposalOf(entry), reference);
  return AddToSendList(
      {.FileName = subject, .SendAsName = message.TfaName, .Flags = DisposalOf(entry), .Reference = reference});
}

bool Packer::AddFiles(std::string_view names, SendListFlags flags, int32_t reference) {
  return std::ranges::all_of(SplitWords(names), [&](const std::string& name) {
    return AddToSendList({.FileName = name, .Flags = flags, .Reference = reference});
  });
}

bool Packer::AddToSendList(SendListEntry entry) {
  return g_send_list->SendListAdd(std::move(entry)) || Report(g_send_list->ErrorLine());
}

// An FTS-1 transfer must begin with a packet, even when there is no mail.
bool Packer::PackFts1Greeting() {
  if (g_session.Type != SessionType::kFts1 || packet_made_ || scope_ == PackScope::kExistingBundles) return true;
  if (!StartPacket(NextNameCounter(), SendFlag::kEmptyPacket) || !FinishPacket()) return false;
  g_send_list->SetOnlyEmptyPacket();
  return true;
}

// The mail can go without the queue, so one that cannot be opened is no failure.
bool Packer::PackStaticQueue() {
  DisposeFileQueue();
  return OpenFileQueueWaiting(EnsureFileQueue(), {}, mode_) != QueueWaitResult::kOpen ||
         QueueFileQueueForRemote(mode_, requests_);
}

bool Packer::StartPacket(uint32_t file_number, SendListFlags flags) {
  packet_path_ = WorkFilePath(file_number, kPacketExtension);
  // Private, because the header holds the session password.
  if (!KesFileCreateNew(packet_path_, kUpdateDenyWrite | KesOpenMode::kPrivate, packet_)) {
    return ReportFile(packet_path_);
  }
  packet_made_ = true;
  SelectAkaForRemote(remote_.Zone, remote_.Net);
  own_address_ = g_aka.ChosenAka;
  const std::string send_as = FileNamePart(MakeUniqueFileName(g_directories.Outbound)) + std::string(kPacketExtension);
  return AddToSendList(
             {.FileName = packet_path_, .SendAsName = LowerCaseStr(send_as), .Flags = flags | SendFlag::kPacket}) &&
         WriteToPacket(AsText(MakePacketHeader(own_address_, remote_, g_call.Local.Password, now_).Encode()));
}

bool Packer::Report(const std::string& line) const {
  ShowStatus(mode_, line);
  return false;
}

}  // namespace

bool PackMailForRemote(StatusMode mode, PackScope scope, RequestForm form) {
  if (!EnsureSendList()) return ShowFileError(SendListFileName(), LastKesError, mode);
  if (g_call.RemoteAkas.empty()) return true;

  CreateScanSemaphore();
  Packer packer(mode, scope, form);
  const bool packed = packer.Pack();
  DeleteScanSemaphore();
  if (!packed) DisposeSendList();
  // After a failure only a rescan clears away the packets that were begun.
  if (!packed || packer.RescanNeeded()) TouchRescanSemaphores({.SkipNetmailDir = true, .KeepTimes = true});
  return packed;
}

}  // namespace qx
