/*
 * Carries out one unpacking pass over received mail and then acts on what it brought.
 * UnpackReceivedMail drives an UnpackRun through the packets found in the inbound directory, then
 * through those on the received-files list, and last through Finish. Both sources go through
 * Unpack, which lets the packets share one set of totals, but they treat the outcome differently:
 * a listed packet must lose its dependence on its record before that record is marked done. Finish
 * reads the totals, so it has to come last, and it may end the program.
 */
#include "mail/unpack/unpacker.h"

#include <utility>

#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/files/move_file.h"
#include "foundation/files/paths.h"
#include "foundation/input/sounds.h"
#include "foundation/log/log.h"
#include "foundation/process/scoped.h"
#include "foundation/status/file_error.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/status_line.h"
#include "line/watch/external_semaphores.h"
#include "mail/outbound/outbound_state.h"
#include "mail/outbound/work_files.h"
#include "mail/unpack/packet_unpacker.h"
#include "platform/host_path.h"
#include "startup/activity_monitor.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "startup/event_settings.h"
#include "startup/exit.h"
#include "startup/semaphores.h"
#include "transfer/naming/work_names.h"
#include "transfer/support/received_list.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

// Margin on top of the packet's own size: a packet of 10,000 bytes is unpacked only with 42,767
// bytes free where the NetMail folder is.
constexpr int64_t kSpareDiskBytes = 32767;

void ReportUnpacking() {
  const ScopedValue state(g_activity.State, g_activity.State | ActivityState::kProcessingMail);
  ReportActivity(ActivityCode::kUnpacking);
}

bool HasRoomFor(int64_t packet_size) {
  if (DiskHasFreeBytes(g_directories.Netmail, packet_size + kSpareDiskBytes)) return true;
  ShowStatus(StatusMode::kActivity, "? Insufficient diskspace to unpack messages");
  return false;
}

// Only the list knows a packet under its temporary name, and the sender has deleted its copy. So one that stays must
// get a name that the next search finds, before its record goes.
bool RenameForLaterRun(const std::string& directory, const std::string& path) {
  if (IsPacketName(path)) return true;
  std::string target;
  // Names are drawn until one is not in use, so the rename cannot hit another packet.
  do {
    target = MakeHexFileName(directory).append(kPacketExtension);
  } while (KesQueryPathInfo(target));
  // The directory is synced before success is returned, because the caller then marks the record
  // done and the new name is all that still leads to the packet.
  return (KesRenameFile(path, target) && KesSyncDirectory(directory)) || ShowFileError(path);
}

// `packet_counts` says whether a received packet is reason enough.
void ExitIfMailWasReceived(bool packet_counts, bool unpacked_any) {
  // A bundle counts by itself, a packet only when the caller says so, and one mailer option makes
  // any file count. Even then a session without received bytes does not end the program.
  const bool received = g_transfer.MailBundleReceived || (g_transfer.MailPacketReceived && packet_counts) ||
                        g_mailer.Has(MailerOption::kAnyFileCountsAsMail);
  if (!received || g_transfer_totals.SessionBytesReceived <= 0 || !ExitsOnReceivedMail()) return;
  TouchRescanSemaphores();
  ControlOutboundState(unpacked_any ? OutboundAction::kDiscard : OutboundAction::kSave);
  ExitWithReason(ConfiguredExit(MailExitErrorlevel()));
}

// A list that a dial script has begun is not secure, though the session that follows the script may be.
const std::string& DirectoryOfListed(const ReceivedListReader& list, const std::string& name) {
  // For a list that is not secure the disk decides: the secure directory is taken only if the name
  // is missing from the plain one. A name present in both resolves to the plain inbound.
  const bool secure = list.IsSecure() || (!KesFileExists(g_directories.Inbound + name) &&
                                          KesFileExists(g_directories.SecureInbound + name));
  return secure ? g_directories.SecureInbound : g_directories.Inbound;
}

// The state of one pass. The two unpacking methods add to the totals and flags that Finish
// evaluates.
class UnpackRun {
 public:
  explicit UnpackRun(ConferenceMail conference_mail) : conference_mail_(conference_mail) {}

  void UnpackInboundDirectory() {
    const std::string directory = g_directories.CurrentInbound;
    const std::vector<KesFindResult> packets =
        FindFiles(directory + "*" + std::string(kPacketExtension), kFindPlainFiles);
    if (!packets.empty()) ReportUnpacking();
    for (const KesFindResult& packet : packets) {
      // The first packet without room ends the search, even if a smaller one follows. Packets not
      // reached keep their names, so a later search finds them again.
      if (!HasRoomFor(packet.Size)) break;
      if (packet.Attr.Has(KesFileAttr::kReadOnly)) continue;
      const PacketOutcome outcome = Unpack(directory, packet.Name, packet.Size, nullptr);
      if (outcome == PacketOutcome::kStopRun) break;
      if (outcome == PacketOutcome::kConference) ReportConferenceMail(directory + packet.Name);
    }
    CommitLog();
  }

  // When this fails the list stays, and the next start goes on with it.
  void ProcessReceivedList() {
    if (!UnpackListedPackets()) ExitWithReason(ExitReason::kExternalError);
    CommitLog();
    DeleteReceivedList();
  }

  void Finish() const {
    if (scanning_shown_) ShowStatus(StatusMode::kActivityOnly, "  Finished unpacking messages");
    const bool unpacked_any = totals_.Messages > 0;
    // Must precede the exit check below: without an unpacked message a packet is no reason to
    // exit, while a bundle still is.
    if (!unpacked_any) g_transfer.MailPacketReceived = false;
    ReportActivity(ActivityCode::kIdle);
    if (totals_.CrashMail && g_mailer.Has(SoundOption::kCrashMail)) {
      PlayCrashMailTune();
    } else if (totals_.NormalMail) {
      PlayNewMailTune();
    }
    // What did not fit into the index is found by a rescan of our own.
    if (unpacked_any) TouchRescanSemaphores({.KeepTimes = totals_.IndexFull});
    // A deadline of zero makes the semaphore poll due at once, so the rescan does not wait for the
    // usual interval.
    if (totals_.IndexFull) g_loop_timers.SemaphorePollDeadline = SetDeadline(0);
    ExitIfMailWasReceived(g_mailer.Has(MailerOption::kAnyPacketCountsAsMail), unpacked_any);
  }

 private:
  bool UnpackListedPackets() {
    ReceivedListReader list;
    // A missing list means there is nothing to do and counts as success.
    if (!list.Open()) return LastKesError == KesErrorCode::kFileNotFound || ShowFileError(ReceivedListPath());
    ReportUnpacking();
    while (const ReceivedFile* packet = list.FindNextPacket()) {
      list.Take(*packet);
      if (!UnpackListedPacket(DirectoryOfListed(list, packet->StoredName), packet->StoredName, list)) return false;
      // Marked only after the packet can do without its record. Marked earlier, a kill in between
      // would leave a packet under a temporary name that nothing refers to.
      if (!list.MarkTakenDone()) return ShowFileError(ReceivedListPath());
    }
    return true;
  }

  // True when the packet no longer depends on its record.
  bool UnpackListedPacket(const std::string& directory, const std::string& name, ReceivedListReader& list) {
    const std::string path = directory + name;
    const std::optional<int64_t> size = KesGetFileSize(path);
    if (!size) {
      // A file that is gone needs no record any more. After any other error the packet may still
      // be there, so it gets a findable name instead.
      const bool gone = LastKesError == KesErrorCode::kFileNotFound;
      ShowFileError(path);
      return gone || RenameForLaterRun(directory, path);
    }
    // Once one listed packet has not fitted, the later ones are not tried: with the second of
    // three too large, the third is left and renamed too, and the message appears once for the
    // list.
    disk_full_ = disk_full_ || !HasRoomFor(*size);
    const PacketOutcome outcome = disk_full_ ? PacketOutcome::kLeft : Unpack(directory, name, *size, &list);
    if (outcome == PacketOutcome::kConference) return HandOverConferenceMail(directory, path);
    // Any other outcome, such as kStopRun, yields false, on which ProcessReceivedList ends the
    // program with the list still in place.
    return outcome == PacketOutcome::kFinished ||
           (outcome == PacketOutcome::kLeft && RenameForLaterRun(directory, path));
  }

  // Gives the packet the extension under which another program looks for it, keeping the rest of
  // its name. If that fails, a fresh packet name is the fallback, and only the failure of both
  // keeps the record alive.
  bool HandOverConferenceMail(const std::string& directory, const std::string& path) const {
    const bool renamed =
        IsPacketName(path) || MoveOrCopyFile(path, ForceExtension(path, "PKT"), {.CopyAllowed = true, .Private = true});
    if (!renamed)
      ShowStatus(StatusMode::kActivity,
                 "? " + HostPath(path) + ": Cannot rename file to .PKT (" + KesErrorText(LastKesError) + ")");
    ReportConferenceMail(path);
    return renamed || RenameForLaterRun(directory, path);
  }

  PacketOutcome Unpack(const std::string& directory, const std::string& name, int64_t size, ReceivedListReader* list) {
    if (!std::exchange(scanning_shown_, true)) ShowStatus(StatusMode::kActivity, "- Scanning received mail");
    return PacketUnpacker(directory, name, list, totals_).UnpackPacket(size);
  }

  void ReportConferenceMail(const std::string& path) const {
    const bool ignored = conference_mail_ == ConferenceMail::kIgnore;
    ShowStatus(StatusMode::kActivity,
               "+ " + HostPath(path) + " contains conference mail" + (ignored ? ", ignored" : ""));
    // Finish passes this on to the exit check, so reported conference mail can end the program
    // though no message was unpacked.
    if (!ignored) g_transfer.MailBundleReceived = true;
  }

  ConferenceMail conference_mail_;
  UnpackTotals totals_;
  bool scanning_shown_ = false;
  // Set by listed packets only; the directory search makes its own check for each packet.
  bool disk_full_ = false;
};

}  // namespace

void UnpackReceivedMail(ConferenceMail conference_mail, ReceivedList received_list) {
  g_pending.ReceivedMailPending = false;
  g_pending.MailUnpacked = false;
  CommitLog();
  // With unpacking switched off, packets and the list stay untouched, but a received packet is
  // reason enough to exit whatever the mailer option says.
  if (g_options.NoUnpack) {
    RefreshSemaphoreFlags({.CheckFreeze = true});
    ExitIfMailWasReceived(/*packet_counts=*/true, /*unpacked_any=*/false);
    return;
  }
  UnpackRun run(conference_mail);
  if (!g_options.IgnoreOtherPkt) run.UnpackInboundDirectory();
  if (received_list == ReceivedList::kProcess) run.ProcessReceivedList();
  run.Finish();
}

}  // namespace qx
