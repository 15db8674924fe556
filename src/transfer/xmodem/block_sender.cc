/*
 * Sends one file as numbered blocks and ends it with an EOT, while the receiver's answers come in
 * between. Run announces the file, and Converse then repeats one turn: poll the keys, handle at
 * most one input byte, check the limits, and send a block or the EOT or wait. SendWindow holds
 * which block is next and how many may be unanswered; the input handlers change it, and the next
 * turn acts on it. A RESYNC from the receiver can move the sender to another block or skip the
 * file. SendBlocks runs a new sender for each file.
 */
#include "transfer/xmodem/block_sender.h"

#include <algorithm>
#include <utility>

#include "foundation/files/paths.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "platform/host_path.h"
#include "startup/identity.h"
#include "transfer/support/file_progress.h"
#include "transfer/support/transfer_log.h"
#include "transfer/support/transfer_state.h"
#include "transfer/xmodem/line_rules.h"
#include "transfer/xmodem/resync.h"
#include "transfer/xmodem/send_window.h"

namespace qx {
namespace {

constexpr int kBlockTenths = 300;
constexpr int kOverdriveBlockTenths = 600;
constexpr int kAfterRequestTenths = 6;
constexpr int kXonTenths = 100;
constexpr int kAnswerToSkipTenths = 10;
// A receiver that acknowledges every block sends the next ACK at once; one that has acknowledged the EOT falls silent.
constexpr int kNextAckTenths = 10;
// In seconds, unlike the limits above, which are in tenths.
constexpr int64_t kLeastFileSeconds = 700;
constexpr int kMaxHeaderErrors = 3;
constexpr int kCansThatAbort = 2;

class BlockSender {
 public:
  BlockSender(TransferLine& line, OutgoingFile& file, std::string send_as, SendPlan plan)
      : line_(line),
        file_(file),
        send_as_(std::move(send_as)),
        plan_(plan),
        eot_block_(BlockCount(file.Size()) + 1),
        window_(NewWindow()),
        progress_(line.Session(), file.Size(), 0, line->BitRate()) {
    const int64_t estimate = SecondsOnLine(file.Size(), line->BitRate());
    // A file estimated at 100 seconds gets the least limit of 700; one estimated at 1000 gets
    // twice that, 2000.
    file_limit_ = SetDeadline((estimate < kLeastFileSeconds ? kLeastFileSeconds : 2 * estimate) * kTenthsPerSecond);
  }

  SendOutcome Run() {
    Announce();
    if (Converse()) {
      if (!skipped_) ReportSent();
      return SendOutcome::kSent;
    }
    g_transfer.FileCutOff = true;
    // After a resume the start can lie ahead of what has been read, as when the line fails before
    // the first block; the lower bound of 0 keeps the total from shrinking.
    CountBytesSent(line_.Session(), std::max<int64_t>(read_position_ - progress_.Start(), 0));
    if (!line_.Broken()) AbortXmodem(line_, HangUp::kYes);
    return read_failed_ ? SendOutcome::kReadError : SendOutcome::kFailed;
  }

 private:
  // The header is block 0, so without one the window begins at block 1. This runs while the
  // members are being initialised and needs line_ and plan_ to be declared before window_.
  SendWindow NewWindow() { return {plan_.Header ? 0 : 1, line_->BitRate(), plan_.Overdrive}; }

  void Announce() {
    file_.Show(send_as_);
    line_.Session().LogLine("Sending file " + HostPath(file_.Path()) + " (" + std::to_string(eot_block_ - 1) +
                            " blocks)");
    block_deadline_ = SetDeadline(kBlockTenths);
  }

  // Returns true once the EOT is acknowledged or the receiver has skipped the file, and false when
  // the transfer has failed.
  bool Converse() {
    while (true) {
      line_.PollTransferKeys();
      if (line_.Broken()) return false;
      // One byte a turn lets an answer take effect before the next block goes out.
      if (const std::optional<uint8_t> byte = line_.ReadIfWaiting(); byte && !HandleInput(*byte)) return false;
      if (window_.Next() == 0 && window_.Errors() > kMaxHeaderErrors) FallBackFromHeader();
      if (!WithinLimits()) return false;

      if (window_.Next() > eot_block_) {
        if (skipped_) DropAnswerToEot();
        if (skipped_ || window_.EotAcknowledged()) return true;
        // If no answer comes by the deadline, WithinLimits ends the transfer in the next turn.
        line_.AwaitInput(block_deadline_);
      } else if (window_.Full()) {
        line_.AwaitInput(block_deadline_);
      } else if (window_.Next() == eot_block_) {
        SendEot();
      } else if (!SendBlock(window_.Next())) {
        return false;
      }
    }
  }

  bool WithinLimits() const {
    if (window_.Errors() > kMaxBlockErrors) {
      LogTooManyErrors(line_.Session());
      return false;
    }
    // The block deadline is renewed with each block or EOT sent, so it measures silence since the
    // last one; the file limit is never extended.
    if (DeadlinePassed(block_deadline_) || DeadlinePassed(file_limit_)) {
      line_.Session().LogLine("? Fatal timeout, transfer aborted (" + FileNamePart(HostPath(file_.Path())) + ")");
      return false;
    }
    return true;
  }

  void FallBackFromHeader() {
    // The header is given up in steps: SeaLink falls back to Telink with a new window that begins
    // at block 0 again, and Telink to no header at all.
    if (plan_.Header != HeaderForm::kSeaLink) {
      window_.GiveUpHeader();
      return;
    }
    ShowXmodemProtocol(line_.Session(), TransferProtocolLetter::kTelink);
    LogTransferDetail(line_.Session(), "Switched to Telink");
    plan_.Header = HeaderForm::kTelink;
    window_ = NewWindow();
    Announce();
  }

  bool SendBlock(int64_t block) {
    // Until now the sender waited for the receiver to ask, which is no time of the file's on the line.
    if (!std::exchange(block_sent_, true)) progress_.RestartClock();
    // CRC is used until the plan or the receiver's first request has settled the check.
    const BlockCheck check = plan_.Check.value_or(BlockCheck::kCrc);
    if (block > 0) {
      const std::optional<BlockData> data = ReadBlock(block);
      if (!data) return false;
      line_.Write(EncodeBlock(ascii::kSoh, block, *data, check));
    } else if (plan_.Header == HeaderForm::kTelink) {
      // A Telink header goes out with a checksum even when the blocks use CRC.
      line_.Write(EncodeBlock(ascii::kSyn, 0, Header().Encode(HeaderForm::kTelink), BlockCheck::kChecksum));
    } else {
      line_.Write(EncodeBlock(ascii::kSoh, 0, Header().Encode(HeaderForm::kSeaLink), check));
    }
    block_deadline_ = SetDeadline(window_.InOverdrive() ? kOverdriveBlockTenths : kBlockTenths);
    window_.NoteBlockSent();
    return true;
  }

  HeaderBlock Header() const {
    return {{FileNamePart(send_as_), file_.Size(), file_.Time()}, g_identity.Short, plan_.Overdrive, true};
  }

  std::optional<BlockData> ReadBlock(int64_t block) {
    BlockData data;
    // Filled beforehand, so that what Read leaves untouched in a short last block goes out as SUB.
    data.fill(ascii::kSub);
    if (!file_.Seek(BlockOffset(block))) return std::nullopt;
    read_failed_ = !file_.Read(data);
    if (read_failed_) return std::nullopt;
    // The padding does not count: with blocks of 128 bytes, a file of 300 ends at 300 and not at
    // 384.
    read_position_ = std::min(BlockOffset(block + 1), file_.Size());
    progress_.Advance(read_position_);
    line_.NotePosition(read_position_);
    return data;
  }

  void SendEot() {
    line_.Write(ascii::kEot);
    if (!skipped_) LogWaitingEofAck(line_.Session());
    // Tells HandleResync that the start is over, also for an empty file, whose read position stays
    // 0.
    eot_sent_ = true;
    window_.NoteEotSent();
    block_deadline_ = SetDeadline(kBlockTenths);
  }

  // Left on the line, its block number could pass for the request for the next file.
  void DropAnswerToEot() {
    const Deadline deadline = SetDeadline(kAnswerToSkipTenths);
    if (line_.Peek(deadline) != ascii::kAck) return;
    line_->Consume(1);
    // These two reads drop the two bytes that follow the ACK; they share one deadline, so a
    // missing byte costs no extra wait.
    line_.Read(deadline);
    line_.Read(deadline);
  }

  bool HandleInput(uint8_t byte) {
    // Only CANs in direct succession count; any other byte between them starts the count again.
    cans_ = byte == ascii::kCan ? cans_ + 1 : 0;
    if (cans_ == kCansThatAbort) {
      LogAbortedByRemote(line_.Session());
      return false;
    }
    switch (window_.Take(byte)) {
      case SendWindow::Event::kRequest:
        HandleRequest(byte);
        break;
      case SendWindow::Event::kOverdriveRefused:
        LogTransferDetail(line_.Session(), "Overdrive disengaged");
        [[fallthrough]];
      case SendWindow::Event::kNumberedAnswer:
        ShowWindow();
        break;
      case SendWindow::Event::kEndOrBlock: {
        // Taken before the wait for another ACK, so that up to a second of silence does not lower
        // the rate reported for the file.
        const int64_t answered_ms = NowMs();
        // The ACK is only peeked at and stays on the line for the next turn.
        window_.SettleEnd(line_.Peek(SetDeadline(kNextAckTenths)) == ascii::kAck);
        if (window_.EotAcknowledged()) progress_.EndClockAt(answered_ms);
        break;
      }
      case SendWindow::Event::kResync:
        HandleResync();
        break;
      case SendWindow::Event::kPause:
        PauseForMacFlow();
        break;
      case SendWindow::Event::kNone:
        break;
    }
    return true;
  }

  void HandleRequest(uint8_t request) {
    line_->PurgeOutput();
    DelayTenths(kAfterRequestTenths);  // lets the receiver see an idle line before the block comes again
    // The first request settles the check for the whole file; later ones only have the output
    // purged and the pause made.
    if (!plan_.Check) plan_.Check = SettleCheck(line_.Session(), request);
  }

  void HandleResync() {
    line_->PurgeOutput();
    const std::optional<int64_t> block = ReceiveResyncPacket(line_);
    // Behind the end, a receiver that had the file would have said so at its start. Later it can only be a miscount,
    // and the file is not safe there until the receiver answers the EOT.
    const bool at_start = read_position_ == 0 && !eot_sent_;
    // An empty optional compares less than any number, so a packet that did not arrive is not
    // reported here but is still refused below.
    if (block > eot_block_ && !at_start)
      LogTransferDetail(line_.Session(), "Invalid RESYNC: " + std::to_string(*block));
    if (!block || (*block > eot_block_ && !at_start)) {
      line_.Write(ascii::kNak);
      window_.AwaitDirection();
      return;
    }

    // With ten blocks, the EOT is block 11. A RESYNC to 11 at the start means that the receiver
    // wants nothing of the file; later it means that only the EOT is still to be sent.
    skipped_ = *block >= eot_block_ && at_start;
    const int64_t offset = BlockOffset(*block);
    if (skipped_) {
      LogReceiverSkip(line_.Session(), file_.Path());
    } else if (read_position_ == 0 || window_.Acknowledged() < 0) {
      LogResuming(line_.Session(), offset, file_.Path());
      // Only the first resume sets the start, so a later RESYNC does not change how many bytes
      // count as sent.
      if (progress_.Start() == 0) progress_.ResumeFrom(offset);
    } else {
      LogTransferDetail(line_.Session(), "RESYNC from " + std::to_string(offset));
    }
    window_.Resync(*block);
    ShowWindow();
    // Answers still waiting belong to blocks sent before the move and would be misread against the
    // new position. The purge comes before the ACK, so that it cannot drop the reply to it.
    line_->PurgeInput();
    line_.Write(ascii::kAck);
  }

  void PauseForMacFlow() {
    line_->HoldOutput();
    line_.Session().LogLine("MacFlow, waiting for XON or 10sec");
    // Whatever arrives before the XON is dropped, block answers included.
    const bool resumed = line_.DropUntil(ascii::kXon, SetDeadline(kXonTenths));
    // Runs after a timeout too, or the output would stay held.
    line_->ResumeOutput();
    if (!resumed && !line_.Broken()) LogTransferDetail(line_.Session(), "MacFlow, timeout waiting for XON");
  }

  void ShowWindow() const {
    TransferSession& session = line_.Session();
    session.SetProtocol(window_.InOverdrive() ? TransferProtocolLetter::kSealinkOverdrive
                                              : TransferProtocolLetter::kSealink);
    session.SetBlockSize(window_.Size() * int{kBlockSize});
  }

  void ReportSent() {
    CountBytesSent(line_.Session(), file_.Size());
    file_.ReportSent(send_as_, file_.Size() - progress_.Start(), progress_.Finish(file_.Size()));
  }

  TransferLine& line_;
  OutgoingFile& file_;
  std::string send_as_;
  SendPlan plan_;
  int64_t eot_block_;  // EOT counts as the block behind the last
  SendWindow window_;
  FileProgress progress_;
  Deadline file_limit_;
  Deadline block_deadline_;
  // The end of the last block read, which may be ahead of what the receiver has acknowledged.
  int64_t read_position_ = 0;
  int cans_ = 0;
  bool eot_sent_ = false;
  bool block_sent_ = false;
  bool skipped_ = false;
  bool read_failed_ = false;
};

}  // namespace

BlockCheck SettleCheck(TransferSession& session, uint8_t request) {
  // Any other request selects the checksum.
  if (request == kCrcRequest) return BlockCheck::kCrc;
  LogTransferDetail(session, "Switched to Checksum mode");
  return BlockCheck::kChecksum;
}

// The plan is a copy, so a fallback to Telink or a check settled during this file does not reach
// the caller.
SendOutcome SendBlocks(TransferLine& line, OutgoingFile& file, const std::string& send_as, SendPlan plan) {
  return BlockSender(line, file, send_as, plan).Run();
}

}  // namespace qx
