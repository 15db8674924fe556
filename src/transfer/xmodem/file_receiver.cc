#include "transfer/xmodem/file_receiver.h"

#include <algorithm>
#include <array>
#include <utility>

#include "foundation/process/program.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "startup/config/options.h"
#include "transfer/support/transfer_log.h"
#include "transfer/xmodem/block_target.h"
#include "transfer/xmodem/line_rules.h"
#include "transfer/xmodem/resync.h"
#include "transfer/xmodem/wire.h"

namespace qx {
namespace {

constexpr int kWaitTenths = 50;
constexpr int kGiveUpTenths = 600;
constexpr int kGiveUpCrcTenths = 300;
constexpr int kErrorsThatGiveUpCrc = 5;
constexpr int kAfterEotTenths = 2;
constexpr int kGapTenths = 25;
constexpr int kWholeBlockTenths = 300;
// In Overdrive a sender has no reason to pause between blocks, unless it waits for an ACK all the same.
constexpr int kSenderWaitsTenths = 10;

struct Block {
  uint8_t Number = 0;
  BlockData Data{};
};

class FileReceiver {
 public:
  FileReceiver(const TransferContext& context, const XmodemReceiveOptions& options, TransferLine& line,
               const std::optional<std::string>& modem7_name)
      : context_(context), line_(line), target_(context, options, line, modem7_name) {}

  bool Run(bool ask_first) {
    Step step = ask_first ? RequestBlock() : Step::kGoOn;
    while (step == Step::kGoOn) {
      line_.PollTransferKeys();
      if (line_.Broken() || DeadlinePassed(give_up_)) return false;
      if (errors_ > kMaxBlockErrors && !line_.InputWaiting()) return false;
      step = started_ ? TakeData() : TakeStart();
    }
    return step == Step::kDone;
  }

 private:
  enum class Step : uint8_t { kGoOn, kDone, kFailed };

  // Until a header or the first block has come.
  Step TakeStart() {
    if (check_ == BlockCheck::kCrc && (errors_ == kErrorsThatGiveUpCrc || DeadlinePassed(give_up_crc_))) {
      check_ = BlockCheck::kChecksum;
      line_.Session().LogLine("% Switched to Checksum mode");
      return RequestBlock();
    }

    const std::optional<uint8_t> start = line_.Read(ask_again_);
    const int64_t start_ms = NowMs();  // the file's rate counts from here
    // An EOT with more behind it is a byte of a damaged header; the sender would take our answer for that header's.
    if (start == ascii::kEot && !line_.AwaitInput(SetDeadline(kAfterEotTenths))) {
      Acknowledge(0);
      return Step::kDone;
    }
    if (start == ascii::kSyn) {
      const std::optional<Block> block = ReceiveBlockBody(BlockCheck::kChecksum);
      return block && block->Number == 0 ? TakeHeader(block->Data, HeaderForm::kTelink, start_ms) : Retry();
    }
    if (start == ascii::kSoh) {
      const std::optional<Block> block = ReceiveBlockBody(check_);
      if (!block || block->Number > 1) return Retry();
      if (block->Number == 0) return TakeHeader(block->Data, HeaderForm::kSeaLink, start_ms);
      NoteStarted();
      return target_.AnnounceHeaderless(start_ms) ? StoreBlock(block->Data) : Abort();
    }
    return DeadlinePassed(ask_again_) ? Retry() : Step::kGoOn;
  }

  Step TakeHeader(const BlockData& data, HeaderForm form, int64_t start_ms) {
    const HeaderBlock header = HeaderBlock::Decode(data, form);
    sealink_ = form == HeaderForm::kSeaLink;
    resync_ = header.ResyncSupported && !g_options.NoResync;
    ShowXmodemProtocol(line_.Session(), sealink_ ? TransferProtocolLetter::kSealink : TransferProtocolLetter::kTelink);
    NoteRemoteProgram(header.Program);
    if (!target_.Announce(header.File, resync_, start_ms)) return Abort();

    if (!target_.AlreadyBegun()) {
      Acknowledge(0);
    } else if (RequestBlock() == Step::kFailed) {
      return Step::kFailed;
    }
    NoteStarted();
    overdrive_ = header.OverdriveOffered && LineSuitsOverdrive(line_);
    if (overdrive_) ShowXmodemProtocol(line_.Session(), TransferProtocolLetter::kSealinkOverdrive);
    return Step::kGoOn;
  }

  // An EMSI handshake has told more than a header can.
  void NoteRemoteProgram(const std::string& program) const {
    if (!g_program.TerminalModeActive && (IsEmsi(context_.Type) || TrimBlanks(program).empty())) return;
    line_.Session().NoteRemoteMailer(TrimBlanks(program));
  }

  void NoteStarted() {
    started_ = true;
    NoteProgress();
  }

  void NoteProgress() {
    errors_ = 0;
    give_up_ = SetDeadline(kGiveUpTenths);
    ask_again_ = SetDeadline(kWaitTenths);
  }

  Step TakeData() {
    if (std::exchange(block_begun_, false)) return TakeBlock(ReceiveBlockBody(check_, target_.ExpectedBlock()));
    const bool may_wait = overdrive_ && blocks_stored_ && errors_ == 0;
    const std::optional<uint8_t> start =
        line_.Read(may_wait ? EarlierOf(ask_again_, SetDeadline(kSenderWaitsTenths)) : ask_again_);
    if (start == ascii::kSoh) return TakeBlock(ReceiveBlockBody(check_));
    if (start == ascii::kEot) return target_.Whole() ? EndFile() : RequestBlock();
    if (!start && may_wait && !line_.Broken() && !DeadlinePassed(ask_again_)) return AnswerWaitingSender();
    return DeadlinePassed(ask_again_) ? Retry() : Step::kGoOn;
  }

  // Some senders stop after a window of blocks although they offered Overdrive. Silence would cost them a RESYNC,
  // which they count as an error, so they get what a receiver without Overdrive gives, up to the end of the file.
  Step AnswerWaitingSender() {
    overdrive_ = false;
    ShowXmodemProtocol(line_.Session(), TransferProtocolLetter::kSealink);
    Acknowledge(target_.ExpectedBlock() - 1);
    return Step::kGoOn;
  }

  Step TakeBlock(const std::optional<Block>& block) {
    if (!block) return Retry();
    const int64_t expected = target_.ExpectedBlock();
    const uint8_t ahead = WireNumber(block->Number - expected);
    if (ahead == 0) return StoreBlock(block->Data);
    if (sealink_ && ahead < kBlockNumberReach - 1) return RequestBlock();
    if (block->Number == WireNumber(expected - 1)) Acknowledge(expected - 1);  // our ACK got lost
    return Step::kGoOn;
  }

  Step StoreBlock(const BlockData& data) {
    const int64_t block = target_.ExpectedBlock();
    if (!target_.Store(data)) return Abort();
    blocks_stored_ = true;
    Acknowledge(block);
    NoteProgress();
    return Step::kGoOn;
  }

  Step EndFile() {
    // The sender may delete its copy as soon as it has this ACK.
    if (!target_.Finish()) return Abort();
    overdrive_ = false;
    Acknowledge(target_.ExpectedBlock());
    line_.DropUntilQuiet(1, SetDeadline(kWaitTenths));
    return Step::kDone;
  }

  // Reads what follows a block's first byte, or its number when that is `known`; none for a bad block.
  std::optional<Block> ReceiveBlockBody(BlockCheck check, std::optional<int64_t> known = std::nullopt) {
    const Deadline limit = SetDeadline(kWholeBlockTenths);
    std::array<uint8_t, 2> number{};
    if (known) number = {WireNumber(*known), Complement(WireNumber(*known))};
    Block block;
    Bytes check_bytes(check == BlockCheck::kCrc ? sizeof(uint16_t) : sizeof(uint8_t));
    if (!(known || Fill(number, limit)) || !Fill(block.Data, limit) || !Fill(check_bytes, limit)) return std::nullopt;
    block.Number = number[0];
    if (number[1] != Complement(block.Number)) return std::nullopt;
    if (check_bytes == ComputeBlockCheck(block.Data, check)) return block;
    (check == BlockCheck::kCrc ? LogCrcError : LogChecksumError)(line_.Session(), block.Number);
    return std::nullopt;
  }

  bool Fill(MutableByteSpan buffer, Deadline limit) {
    while (!buffer.empty()) {
      if (DeadlinePassed(limit) || !line_.AwaitInput(SetDeadline(kGapTenths))) return false;
      const ByteSpan waiting = line_->Peek();
      const size_t count = std::min(waiting.size(), buffer.size());
      std::ranges::copy(waiting.first(count), buffer.begin());
      line_->Consume(count);
      buffer = buffer.subspan(count);
    }
    return true;
  }

  Step Retry() {
    ++errors_;
    return line_.Broken() ? Step::kFailed : RequestBlock();
  }

  Step RequestBlock() {
    if (resync_) {
      const ResyncResult result = RequestResync(line_, target_.ExpectedBlock(), target_.Whole());
      if (result == ResyncResult::kFailed) return Step::kFailed;
      block_begun_ = result == ResyncResult::kBlockBegun;
    } else {
      Answer(check_ == BlockCheck::kCrc ? kCrcRequest : ascii::kNak, target_.ExpectedBlock());
    }
    ask_again_ = SetDeadline(kWaitTenths);
    return Step::kGoOn;
  }

  void Acknowledge(int64_t block) {
    if (!overdrive_) Answer(ascii::kAck, block);
  }

  void Answer(uint8_t answer, int64_t block) {
    if (sealink_) {
      line_.Write(std::array{answer, WireNumber(block), Complement(WireNumber(block))});
    } else {
      line_->PurgeInput();  // a plain sender is silent until it has our answer
      line_.Write(answer);
    }
  }

  Step Abort() {
    AbortXmodem(line_, HangUp::kYes);
    return Step::kFailed;
  }

  const TransferContext& context_;
  TransferLine& line_;
  BlockTarget target_;
  BlockCheck check_ = BlockCheck::kCrc;
  bool started_ = false;
  bool sealink_ = false;
  bool resync_ = false;
  bool overdrive_ = false;
  bool block_begun_ = false;  // the answer to a RESYNC has been read up to the block's data
  bool blocks_stored_ = false;
  int errors_ = 0;  // since the last good block
  Deadline ask_again_ = SetDeadline(kWaitTenths);
  Deadline give_up_crc_ = SetDeadline(kGiveUpCrcTenths);
  Deadline give_up_ = SetDeadline(kGiveUpTenths);
};

}  // namespace

bool ReceiveOneFile(const TransferContext& context, const XmodemReceiveOptions& options, TransferLine& line,
                    const std::optional<std::string>& modem7_name) {
  return FileReceiver(context, options, line, modem7_name).Run(modem7_name.has_value());
}

}  // namespace qx
