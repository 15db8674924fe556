/*
 * Chooses where a received file goes and writes its blocks there in order. An announcement comes
 * first: it creates the progress that storing and finishing rely on, and normally settles the
 * place. For an FTS-1 packet from a caller not yet identified the place stays open, and the first
 * stored block both names the caller and fixes it. Storing opens the file on demand and moves the
 * expected block on, and that number is what the receiver acknowledges or asks for. Finishing
 * commits the file, and for one that is here already it does nothing.
 */
#include "transfer/xmodem/block_target.h"

#include <algorithm>
#include <utility>

#include "foundation/files/paths.h"
#include "foundation/process/program.h"
#include "foundation/text/ascii.h"
#include "foundation/text/checksums.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "transfer/naming/work_names.h"
#include "transfer/support/transfer_log.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

constexpr size_t kPacketHeaderSize = 58;
constexpr std::string_view kRefusal = "\x01<Click!>";
constexpr int kRefusalTenths = 10;

// For a name that we make up ourselves: any file that has it is another.
constexpr PlacementRules kFreshName{.CanResume = false};

}  // namespace

BlockTarget::BlockTarget(TransferContext context, const XmodemReceiveOptions& options, TransferLine& line,
                         std::optional<std::string> modem7_name)
    : context_(std::move(context)), options_(options), line_(line), modem7_name_(std::move(modem7_name)) {}

bool BlockTarget::Announce(const AnnouncedFile& file, bool can_resync, int64_t started_ms) {
  announced_ = file;
  // A name from the Modem7 exchange takes precedence over the one in the header.
  announced_.Name = LowerCaseStr(modem7_name_.value_or(file.Name));
  // This must exist before the file is placed, because a partial file moves the progress to its
  // resume point.
  progress_.emplace(line_.Session(), file.Size, 0, line_->BitRate(), started_ms);
  LogReceivingFile(line_.Session());
  // While the caller is unidentified this succeeds without a place, and Store() makes up for it.
  return AwaitsIdentification() || PlaceUnderAnnouncedName(can_resync);
}

bool BlockTarget::AnnounceHeaderless(int64_t started_ms) {
  announced_.Name = LowerCaseStr(modem7_name_.value_or(""));
  progress_.emplace(line_.Session(), 0, 0, line_->BitRate(), started_ms);
  LogReceivingFile(line_.Session());
  if (AwaitsIdentification()) return true;
  // This comes before the test for a known name, so a first packet gets an invented name even if
  // Modem7 supplied one.
  if (IsFirstOfFts1Transfer()) return PlaceAsPacket();
  if (modem7_name_ || !options_.FileName.empty()) return PlaceUnderAnnouncedName(false);
  return Place(MakeHexFileName(context_.InboundDirectory), kFreshName);
}

bool BlockTarget::Store(const BlockData& data) {
  // Blocks of a file that is here already are swallowed as a success, so a sender that goes on
  // regardless does no harm.
  if (skipped_) return true;
  // At most the first block gets this far: PlaceAsPacket() sets the place, which ends the waiting.
  // A refused caller fails here before any file is opened.
  if (AwaitsIdentification() && !(IdentifyCaller(data) && PlaceAsPacket())) return false;
  if (!Open() || !file_->WriteBlock(data)) return DiskFailed();
  // The count moves only after the block is written, so a block that failed is not counted as
  // held.
  ++expected_block_;
  progress_->Advance(file_->Position());
  line_.NotePosition(file_->Position());
  return true;
}

bool BlockTarget::Finish() {
  // A packet without a single block names nobody, and nothing is kept from an unknown caller.
  if (skipped_ || AwaitsIdentification()) return true;
  // Without a single block the file has not been opened yet, so an empty one is made here.
  if (!Open()) return DiskFailed();
  // The text is put together before the commit but logged only after it, so a file that could not
  // be committed is not reported as received.
  const std::string text = RcvdLogText(file_->Path(), progress_->Finish(file_->Position()));
  if (!file_->Commit()) return DiskFailed();
  line_.Session().LogLine(text);
  return true;
}

bool BlockTarget::AwaitsIdentification() const {
  return options_.Fts1Packet && context_.Type == SessionType::kFts1 && !g_program.TerminalModeActive && !place_;
}

// Such a transfer begins with the mail packet, whatever it is called.
bool BlockTarget::IsFirstOfFts1Transfer() const {
  return (context_.Type == SessionType::kFts1 || context_.Type == SessionType::kDietIfna) &&
         !g_program.TerminalModeActive && g_transfer_totals.SessionBytesReceived == 0;
}

bool BlockTarget::IdentifyCaller(const BlockData& first_block) {
  // The hook sees only the first 58 bytes of the block, not the mail behind them.
  if (g_identify_caller_hook(ByteSpan(first_block).first(kPacketHeaderSize), line_->BitRate())) {
    // The packet's password may have made the session secure.
    line_.Session().TakeIdentifiedCaller(context_);
    return true;
  }
  // The CRC covers the whole refusal, its leading \x01 included, and follows as hexadecimal text
  // closed by a CR.
  line_.Write(AsBytes(std::string(kRefusal) + WordToHex(Crc16Of(AsBytes(kRefusal))) + ascii::kCr));
  line_.AwaitOutputEmpty(SetDeadline(kRefusalTenths));  // the abort that follows purges the output
  return false;
}

bool BlockTarget::PlaceAsPacket() {
  const std::string name = MakeHexFileName("") + ".PKT";
  announced_.Name = LowerCaseStr(name);
  return Place(ReceivePath(context_, name), kFreshName);
}

bool BlockTarget::PlaceUnderAnnouncedName(bool can_resync) {
  const PlacementRules rules{.CanResume = can_resync, .ReuseEmpty = true, .ReuseInventedNames = false};
  // A file name set in the options overrides the announced one. It is used as it stands, without
  // shortening, and directly in the inbound directory.
  if (!options_.FileName.empty()) return Place(AppendBackslash(context_.InboundDirectory) + options_.FileName, rules);

  const std::string short_name = MakeShortFileName(announced_.Name);
  if (short_name.empty()) {  // it would name the directory itself
    LogNameInventFailed(line_.Session(), announced_.Name);
    return false;
  }
  return Place(ReceivePath(context_, short_name), rules);
}

bool BlockTarget::Place(const std::string& wanted_path, PlacementRules rules) {
  // The outcome is kept as a member because Open() and AlreadyBegun() later ask what was found
  // there.
  place_ = PlaceFile(line_.Session(), wanted_path, announced_, rules);
  if (!place_) return false;
  line_.NoteFile(place_->Path);

  if (place_->Existing == ExistingFile::kIdentical) {
    AcceptIdenticalFile(context_, place_->Path, announced_);
    // One past the last block makes ExpectedBlock() point behind the file: with a count of 3 it is
    // 4.
    expected_block_ = BlockCount(announced_.Size) + 1;
    skipped_ = true;
  } else if (place_->Existing == ExistingFile::kPartial) {
    // With a count of 3, block 3 is expected again, as it may be incomplete. A count of 0 is
    // raised to 1, the number of the first block.
    expected_block_ = std::max<int64_t>(BlockCount(place_->Size), 1);  // its last block comes again
    progress_->ResumeFrom(BlockOffset(expected_block_));
    LogResuming(line_.Session(), progress_->Start(), place_->Path);
  }
  return true;
}

bool BlockTarget::Open() {
  if (file_) return true;
  file_.emplace(context_, place_->Path, announced_);
  // A new file is opened without a position. Otherwise writing starts where the progress does,
  // which Place() has set to the start of the expected block, so the repeated block overwrites its
  // old copy.
  return file_->Open(place_->Existing == ExistingFile::kNone ? std::nullopt : std::optional(progress_->Start()));
}

// Another call would fare no better, so the session is not left unfinished on account of this file.
bool BlockTarget::DiskFailed() {
  g_transfer.ReceiveCleanEnd = true;
  return false;
}

}  // namespace qx
