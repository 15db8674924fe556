/*
 * Takes a received file from its announced name to a finished entry on disk. ReceivePath forms the
 * wanted path, PlaceFile settles whether that path or an invented one is used and what already
 * lies there, and an IncomingFile then goes through Open, writes and either Commit or Discard. If
 * neither is called, the destructor keeps the part that came, with the announced date and the
 * unfinished mark that Compare looks for at the next attempt. Listing for the unpacker happens
 * only for whole files, after Commit has closed them or when an identical one is accepted.
 */
#include "transfer/support/incoming_file.h"

#include <algorithm>
#include <utility>

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "startup/config/options.h"
#include "transfer/naming/received_names.h"
#include "transfer/naming/work_names.h"
#include "transfer/support/file_progress.h"
#include "transfer/support/received_list.h"
#include "transfer/support/transfer_log.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

// None when `existing` is in the way.
std::optional<ExistingFile> Compare(const FileInfo& existing, const AnnouncedFile& announced, PlacementRules rules) {
  if (!existing.Attr.Has(KesFileAttr::kArchive)) return std::nullopt;
  const bool writable = !existing.Attr.Has(KesFileAttr::kReadOnly);
  // Tested before the dates, so an empty file may be reused whatever its date is.
  if (rules.ReuseEmpty && existing.Size == 0 && writable) return ExistingFile::kEmpty;
  if (!rules.CanResume || announced.Time == 0 || existing.WriteTime != announced.Time) return std::nullopt;
  // An identical file may be read-only, since nothing will be written to it.
  if (existing.Size == announced.Size) return ExistingFile::kIdentical;
  // A complete file of the same name and date may well be another system's: only what a transfer left is resumed.
  if (existing.Size < announced.Size && writable && existing.Attr.Has(KesFileAttr::kUnfinished)) {
    return ExistingFile::kPartial;
  }
  return std::nullopt;
}

// Tells the unpacker and the session of a file that is on disk, whole.
void ListReceivedFile(const TransferContext& context, std::string_view path, const AnnouncedFile& announced) {
  if (g_program.TerminalModeActive) return;
  if (context.ForUnpacker && !g_options.NoUnpack && !path.ends_with(kRequestFileExtension)) {
    context.Received->Append(FileNamePart(path), announced.Name, context.Secure);
  }
  ++g_transfer_totals.FilesReceived;
}

void CountTransferredFile(TransferSession& session, std::string_view path) {
  const ReceivedKind kind = ClassifyReceivedName(FileNamePart(path));
  if (kind == ReceivedKind::kMailPacket) g_transfer.MailPacketReceived = true;
  if (kind == ReceivedKind::kMailBundle) g_transfer.MailBundleReceived = true;
  session.NoteFileReceived();
}

}  // namespace

std::string ReceivePath(const TransferContext& context, std::string short_name) {
  if (!g_program.TerminalModeActive && context.ForUnpacker) {
    short_name = ApplyRequestFileExtension(short_name);
    if (!g_options.NoUnpack) short_name = PktNameToTempExt(short_name);
  }
  return AppendBackslash(context.InboundDirectory) + short_name;
}

std::optional<Placement> PlaceFile(TransferSession& session, const std::string& wanted_path,
                                   const AnnouncedFile& announced, PlacementRules rules) {
  Placement place;
  // Tests one candidate name and, when it will do, leaves the path and its state in `place`. An
  // empty `kind` means that something is in the way, whereas kNone means that the name is free.
  const auto usable = [&](const std::string& path) {
    const std::optional<FileInfo> existing = KesQueryPathInfo(path);
    if (existing && path != wanted_path && !rules.ReuseInventedNames) return false;
    const std::optional<ExistingFile> kind = existing ? Compare(*existing, announced, rules) : ExistingFile::kNone;
    if (kind) place = {path, *kind, existing ? existing->Size : 0};
    return kind.has_value();
  };
  if (!FindUsableName(wanted_path, usable)) {
    LogNameInventFailed(session, wanted_path);
    return std::nullopt;
  }
  // An identical file under an invented name is no news, as nothing will be stored there.
  if (place.Path != wanted_path && place.Existing != ExistingFile::kIdentical) {
    LogDuplicateName(session, wanted_path, place.Path);
    CommitLog();
  }
  return place;
}

void AcceptIdenticalFile(const TransferContext& context, const std::string& path, const AnnouncedFile& announced) {
  LogIdenticalFile(*context.Session, path);
  // CountTransferredFile is left out, because no data came over the line.
  ListReceivedFile(context, path, announced);
}

// Only a reference to the context is kept, so the context must outlive this object. The disk is
// not touched before Open.
IncomingFile::IncomingFile(const TransferContext& context, std::string path, AnnouncedFile announced)
    : context_(context), path_(std::move(path)), announced_(std::move(announced)) {}

IncomingFile::~IncomingFile() {
  // Synced even now: if only the end mark was missing, the next call will find the file identical and skip it.
  if (file_.IsOpen()) SyncAndClose();
  CountBytesReceived(*context_.Session, BytesReceived());
}

bool IncomingFile::Open(std::optional<int64_t> resume_from) {
  // Both are set before the first check, so a failed Open leaves BytesReceived at 0 for the
  // destructor.
  start_ = position_ = resume_from.value_or(0);
  if (announced_.Size > kMaxFileSize) return Report(Fail(KesErrorCode::kRequestTooLarge));
  if (!CheckDiskSpaceFor(*context_.Session, announced_.Size - start_, path_))
    return Fail(KesErrorCode::kInsufficientDiskSpace);

  // Mail packets carry the session password.
  const bool mail = ClassifyReceivedName(FileNamePart(path_)) != ReceivedKind::kOther;
  const OpenMode create_mode = kUpdateDenyAll | (mail ? KesOpenMode::kPrivate : OpenMode{});
  // A resume_from of 0 is not the same as none: it opens the existing file at its beginning, while
  // none creates a new file.
  const bool opened = resume_from ? KesFileOpen(path_, kUpdateDenyAll, file_) && KesFileSeek(file_, start_) == start_
                                  : KesFileCreateNew(path_, create_mode, file_);
  // Only a new file needs the mark here. Without it, Compare would refuse to resume the file after
  // a broken transfer.
  if (!Report(opened && (resume_from || KesMarkUnfinished(path_, true)))) return false;
  if (KesFileIsDevice(file_)) {
    // Abandoned at once, so that the destructor does not try to date and sync a device.
    KesFileAbandon(file_);
    LogFileIsDevice(*context_.Session, path_);
    return Fail(KesErrorCode::kFileIsDevice);
  }

  TransferSession& session = *context_.Session;
  session.SetFileName(TransferDisplayName(path_));
  session.SetFileDate(announced_.Time == 0 ? 0 : UnixToPacked(announced_.Time));
  if (!g_program.TerminalModeActive) session.NoteReceiving(path_);
  return true;
}

bool IncomingFile::Write(std::span<const uint8_t> data) {
  if (!Report(KesFileWriteAll(file_, data))) return false;
  // Moves only after the whole write has succeeded, so a failed block does not count as received.
  position_ += std::ssize(data);
  return true;
}

bool IncomingFile::WriteBlock(std::span<const uint8_t> block) {
  // With size 1000, position 896 and a block of 128, 104 bytes are written and the position
  // becomes 1024. For a further block `wanted` is -24, which the clamp turns into 0, so nothing is
  // written. With size 0 each block is written whole.
  const int64_t wanted = announced_.Size == 0 ? std::ssize(block) : announced_.Size - position_;
  const int64_t kept = std::clamp<int64_t>(wanted, 0, std::ssize(block));
  if (!Write(block.first(static_cast<size_t>(kept)))) return false;
  position_ += std::ssize(block) - kept;
  return true;
}

bool IncomingFile::Commit() {
  // The mark goes only after the data is flushed and closed. A failure of either step returns
  // before the file is listed or counted.
  if (!SyncAndClose() || !Report(KesMarkUnfinished(path_, false))) return false;
  ListReceivedFile(context_, path_, announced_);
  if (!g_program.TerminalModeActive) CountTransferredFile(*context_.Session, path_);
  context_.Session->AddReceivedFile(BytesReceived());
  return true;
}

void IncomingFile::Discard() {
  KesFileAbandon(file_);
  Report(KesDeleteFile(path_));
  // Makes BytesReceived 0, so the destructor counts nothing for a discarded file.
  position_ = start_;
}

bool IncomingFile::SyncAndClose() {
  // A file system that cannot keep the date only loses the chance to resume.
  const auto set_date = [this] { return announced_.Time == 0 || KesFileSetTime(file_, announced_.Time); };
  set_date();
  if (Report(KesFileFlush(file_))) return Report(KesFileClose(file_));

  // What was written may never reach the disk, so no later call must take it for received.
  if (KesFileSeek(file_, start_) == start_ && KesFileTruncate(file_)) set_date();
  KesFileAbandon(file_);
  return false;
}

bool IncomingFile::Report(bool succeeded) const {
  // LastKesError must still be that of the failed call, so call this before any other file
  // operation.
  if (!succeeded) LogFileError(*context_.Session, path_, LastKesError);
  return succeeded;
}

}  // namespace qx
