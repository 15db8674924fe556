/*
 * Turns one packet into messages in the NetMail folder and entries in the index. A first pass only
 * looks for conference mail, so that such a packet is left before anything is stored; after Rewind
 * a second pass stores each message as it is read. An Ending with a value means that the packet
 * has been dealt with, and ends the pass. Otherwise FinishPacket syncs the folder and then deletes
 * the packet, while SetAsideDamaged keeps a damaged one under the extension BAD. stored_any_ tells
 * both whether there is anything to sync.
 */
#include "mail/unpack/packet_unpacker.h"

#include <utility>

#include "foundation/files/file_ops.h"
#include "foundation/files/move_file.h"
#include "foundation/files/paths.h"
#include "foundation/log/log.h"
#include "foundation/status/event_state.h"
#include "foundation/status/file_error.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/status_line.h"
#include "line/nodelist/own_address.h"
#include "mail/format/packet.h"
#include "mail/store/file_info_list.h"
#include "mail/store/mail_indicator.h"
#include "mail/store/netmail_index.h"
#include "platform/host_path.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "startup/event_settings.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

constexpr std::string_view kAreaTag = "AREA:";

PacketOutcome ShowFailure(const std::string& path, PacketOutcome outcome) {
  ShowFileError(path);
  return outcome;
}

// FlagsLine is kept without its CR, so the CR is added here, and only when there is a line to end.
std::string StartOfText(const ReceivedMessage& message) {
  return message.FlagsLine + (message.FlagsLine.empty() ? "" : "\r") + message.TfaLine + message.Notice + message.Text;
}

// True when it is gone.
bool DeleteEmptyMessage(const NewMsgFile& file) {
  if (!KesDeleteFile(file.Path())) return ShowFileError(file.Path());
  ShowStatus(StatusMode::kActivity, "  Empty message deleted");
  g_netmail_index.SetNextMsgNumber(file.Number());
  return true;
}

void LogMessage(const ReceivedMessage& message, uint32_t number) {
  ShowStatus(StatusMode::kActivity,
             "  Msg " + std::to_string(number) + ": from " + AddressToText(message.StatedOrigin) + " to " +
                 (message.InTransit() ? AddressToText(message.Destination) : message.Header.ToUserName.Text()) +
                 (message.HasFile() ? " (File)" : ""));
}

bool EventHolds(const StoredMsgHeader& header) {
  // An attached file decides first: a message that also has a request attribute is judged by the
  // attach flags alone.
  if (header.Attribute.Has(MsgAttribute::kFileAttached)) {
    const bool mail_file = header.FromUserName.Text() == kArcmailSender;
    return g_events.Has(mail_file ? EventFlag::kNoMailAttaches : EventFlag::kNoNonMailAttaches);
  }
  return header.Attribute.Has(kRequestAttributes) && g_events.Has(EventFlag::kNoSendRequests);
}

}  // namespace

PacketOutcome PacketUnpacker::UnpackPacket(int64_t size) {
  if (size == 0) {
    ShowStatus(StatusMode::kActivity, "  Empty packet deleted: " + HostPath(path_));
    KesDeleteFile(path_);
    return PacketOutcome::kFinished;
  }
  if (std::cmp_less(size, PacketHeader::kSize)) return SetAsideDamaged("Packet shorter than its header");
  if (!reader_.Open(path_)) {
    // The packet may have gone since its size was taken, and then nothing is left to do. One that
    // is denied now may be free in a later run.
    if (LastKesError == KesErrorCode::kFileNotFound) return PacketOutcome::kFinished;
    if (LastKesError == KesErrorCode::kAccessDenied) return PacketOutcome::kLeft;
    return ShowFailure(path_, PacketOutcome::kStopRun);
  }
  if (!reader_.ReadPacketHeader()) return SetAsideDamaged();
  if (HoldsConferenceMail()) return PacketOutcome::kConference;
  // A read error ends the first pass just as the end of the packet does, so it is told apart here.
  // Other damage does not matter yet: the second pass still stores the messages before it.
  if (reader_.Failed()) return SetAsideDamaged();
  if (!reader_.Rewind()) {
    ShowFileError(path_);
    SetAsideDamaged();
    return PacketOutcome::kStopRun;
  }
  while (const std::optional<StoredMsgHeader> header = reader_.NextMessage()) {
    if (const Ending ending = UnpackMessage(*header)) return *ending;
  }
  return FinishPacket();
}

bool PacketUnpacker::HoldsConferenceMail() {
  while (reader_.NextMessage()) {
    // The first piece is enough, as the tag counts only at the start of a text or right after a
    // kludge mark. A text of just the tag and its NUL has six bytes and passes the size test.
    const std::string piece = reader_.NextTextPiece();
    const size_t start = piece.starts_with(kKludgeMark) ? 1 : 0;
    if (piece.size() > kAreaTag.size() && piece.compare(start, kAreaTag.size(), kAreaTag) == 0) return true;
  }
  return false;
}

PacketUnpacker::Ending PacketUnpacker::UnpackMessage(const StoredMsgHeader& header) {
  NewMsgFile file;
  if (!file.CreateNextMsgFile()) return ShowFailure(file.Path(), PacketOutcome::kStopRun);

  const std::string first_piece = reader_.NextTextPiece();
  ReceivedMessage message = MakeReceivedMessage(header, first_piece);
  FileAttaches attaches(message, directory_, list_);
  // From here message names the first file at most; the further names wait in attaches until this
  // message is stored.
  if (message.HasFile()) message = attaches.AttachCheck();

  TextDetector detector;
  detector.Feed(first_piece);
  const bool copied = CopyText(message, file, detector);
  // A text that the end of the file cuts short is not stored as a message: the .BAD file keeps it.
  const bool damaged = reader_.Failed() || reader_.Ending() == PacketReader::End::kCutInText;
  if (!copied || damaged || !file.Finish()) {
    attaches.Abandon();
    return damaged ? SetAsideDamaged() : ShowFailure(file.Path(), PacketOutcome::kLeft);
  }
  stored_any_ = true;

  // A message in transit is passed on even without text. When the deletion fails, the message is
  // entered like any other.
  const bool unwanted = !detector.HasText() && !message.InTransit() && g_mailer.Has(MailerOption::kDeleteEmptyMessages);
  if (unwanted && DeleteEmptyMessage(file)) return std::nullopt;

  // Dispatch comes before Enter, which puts the route flags into the index. The split messages get
  // the same flags, so one received message is dispatched, logged and counted once, whatever the
  // number of its files.
  const Flags<RouteFlag> route_flags = Dispatch(message);
  const bool listed = Enter(message, file.Number(), route_flags);
  LogMessage(message, file.Number());
  ++totals_.Messages;
  if (const Ending ending = StoreSplitMessages(attaches, route_flags)) return ending;
  return listed ? Ending() : PacketOutcome::kLeft;
}

bool PacketUnpacker::CopyText(const ReceivedMessage& message, NewMsgFile& file, TextDetector& detector) {
  if (!file.Write(message.Header, StartOfText(message))) return false;
  // An empty piece ends the loop after the whole text, and after a read error too, so the caller
  // must still ask the reader.
  for (std::string piece = reader_.NextTextPiece(); !piece.empty(); piece = reader_.NextTextPiece()) {
    detector.Feed(piece);
    if (!file.AppendText(piece)) return false;
  }
  return true;
}

PacketUnpacker::Ending PacketUnpacker::StoreSplitMessages(FileAttaches& attaches, Flags<RouteFlag> route_flags) {
  while (const std::optional<ReceivedMessage> message = attaches.NextSplitMessage()) {
    NewMsgFile file;
    if (!file.CreateNextMsgFile() || !file.Write(message->Header, StartOfText(*message)) || !file.Finish()) {
      return ShowFailure(file.Path(), PacketOutcome::kStopRun);
    }
    if (!Enter(*message, file.Number(), route_flags)) return PacketOutcome::kLeft;
  }
  return std::nullopt;
}

Flags<RouteFlag> PacketUnpacker::Dispatch(const ReceivedMessage& message) {
  if (!message.InTransit()) {
    IndicateNewMail(message.Header);
    const bool crash = message.Header.Attribute.Has(MsgAttribute::kCrash) || message.KludgeFlags.Has(KludgeFlag::kImm);
    (crash ? totals_.CrashMail : totals_.NormalMail) = true;
    return RouteFlag::kDone;
  }
  const Flags<RouteFlag> route_flags = TransitRouteFlags(message);
  // MailUnpacked is raised only for mail that may still be forwarded, and not when the exit for
  // received mail comes next.
  const bool exit_follows = g_transfer.MailBundleReceived && ExitsOnReceivedMail();
  if (!route_flags.Has(RouteFlag::kDone) && !exit_follows) g_pending.MailUnpacked = true;
  return route_flags;
}

Flags<RouteFlag> PacketUnpacker::TransitRouteFlags(const ReceivedMessage& message) {
  // A message that claims to come from here would pass for our own, which needs no leave to be forwarded.
  if (IsOwnAka(message.Origin, ZoneMatch::kWildcard) || EventHolds(message.Header)) return RouteFlag::kDone;
  // This test goes before the next, so in an event with both flags the message is deferred, even
  // if its destination has been called.
  if (g_events.Has(EventFlag::kHighPriorityOnly)) return RouteFlag::kDeferred;
  if (g_events.Has(EventFlag::kOnceOnly)) {
    // The record of calls is loaded once for all packets of the run, as totals_ is shared by them.
    if (!totals_.Called) totals_.Called = CalledThisEvent::Load();
    if (totals_.Called->Contains(message.Destination)) return RouteFlag::kDone;
  }
  return {};
}

// False when the message's file could not be added to the file-attach list.
bool PacketUnpacker::Enter(const ReceivedMessage& message, uint32_t number, Flags<RouteFlag> route_flags) {
  // A full index does not fail the message, whose file is stored by now; the run only notes it.
  // The line for an attached file is added all the same.
  if (!g_netmail_index.AddMsgEntry(message.MakeEntry(number, route_flags))) totals_.IndexFull = true;
  return !message.HasFile() || AppendFileInfoLine(number, message.Header.Subject.Text());
}

PacketOutcome PacketUnpacker::FinishPacket() {
  if (reader_.Ending() != PacketReader::End::kComplete) return SetAsideDamaged();
  reader_.Close();
  // The sender has deleted its copy by now, so the messages must be on disk before the packet goes.
  if (stored_any_ && !KesSyncFileSystem(g_directories.Netmail)) {
    return ShowFailure(g_directories.Netmail, PacketOutcome::kLeft);
  }
  // The lines that tell of them go with them; on the same file system that sync has taken them already.
  CommitLog();
  if (!KesDeleteFile(path_)) {
    ShowFileError(path_);
    MarkAsSpent();
  }
  return PacketOutcome::kFinished;
}

std::string PacketUnpacker::Damage() const {
  const auto cut = [this](std::string_view where) {
    // For a packet that ends at byte 1000 within the text of its third message, this gives byte
    // 1000 and message 3: by then the buffer is used up, and the count includes the unfinished
    // message.
    return "Packet cut short at byte " + std::to_string(reader_.Position()) + ", in the " + std::string(where) +
           " of message " + std::to_string(reader_.MessageCount());
  };
  switch (reader_.Ending()) {
    case PacketReader::End::kCutInHeader:
      return cut("header");
    case PacketReader::End::kCutInText:
      return cut("text");
    default:
      return "Invalid packet data";
  }
}

// The messages before the damage are stored, and the packet will not be unpacked again.
PacketOutcome PacketUnpacker::SetAsideDamaged(std::optional<std::string> damage) {
  reader_.Close();
  if (reader_.Failed()) ShowFileError(path_, reader_.ReadError());
  ShowStatus(StatusMode::kActivity, "? " + damage.value_or(Damage()) + ": " + HostPath(path_));
  if (stored_any_ && !KesSyncFileSystem(g_directories.Netmail)) ShowFileError(g_directories.Netmail);
  const MoveResult move =
      MoveOrCopyFile(path_, ForceExtension(path_, "BAD"), {.CopyAllowed = true, .MakeUnique = true, .Private = true});
  const std::string outcome =
      move ? "Renamed to " + HostPath(move.Target)
           : "Could not be renamed (" + (move.TooManyNames ? "No new name" : KesErrorText(LastKesError)) + ")";
  ShowStatus(StatusMode::kActivity, "? \xC0\xC4" + outcome);
  // A packet that could not be moved still counts as finished, so it needs the mark that keeps it
  // out of the next search.
  if (!move) MarkAsSpent();
  return PacketOutcome::kFinished;
}

// The search for packets passes over read-only files; else every run would store these messages again.
void PacketUnpacker::MarkAsSpent() const { KesSetFileAttr(path_, KesFileAttr::kReadOnly | KesFileAttr::kArchive); }

}  // namespace qx
