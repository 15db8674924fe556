#include "transfer/xmodem/file_receiver.h"

#include <algorithm>
#include <array>
#include <utility>

#include "foundation/process/program.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "startup/config/options.h"
#include "transfer/support/transfer_log.h"
#include "transfer/xmodem/block_scanner.h"
#include "transfer/xmodem/block_target.h"
#include "transfer/xmodem/line_rules.h"
#include "transfer/xmodem/stream_count.h"
#include "transfer/xmodem/wire.h"

namespace qx {
namespace {

constexpr int kWaitTenths = 50;
constexpr int kGiveUpTenths = 600;
constexpr int kGiveUpCrcTenths = 300;
constexpr int kErrorsThatGiveUpCrc = 5;
constexpr int kAfterEotTenths = 2;
// In Overdrive a sender has no reason to pause between blocks, unless it waits for an ACK all the same.
constexpr int kSenderWaitsTenths = 10;

// A request goes again when the sender falls silent (soon after a NAK, which is how it refuses one), when it is not
// answered in time, and when more blocks pass than a sender's queue can hold ahead of the answer.
constexpr int kQuietTenths = 20;
constexpr int kAfterNakTenths = 5;
constexpr int kResendTenths = 100;
constexpr int kPatienceBlocks = 128;
constexpr int kResyncRoundTenths = 300;

struct Block {
  uint8_t Number = 0;
  BlockData Data{};
};

class FileReceiver {
 public:
  FileReceiver(const TransferContext& context, const XmodemReceiveOptions& options, TransferLine& line,
               const std::optional<std::string>& modem7_name)
      : context_(context), line_(line), target_(context, options, line, modem7_name), scanner_(line, check_) {}

  bool Run(bool ask_first) {
    Step step = ask_first ? RequestStart() : Step::kGoOn;
    while (step == Step::kGoOn) {
      line_.PollTransferKeys();
      if (line_.Broken() || DeadlinePassed(give_up_)) return false;
      if (errors_ > kMaxBlockErrors && !line_.InputWaiting()) return false;
      step = !started_ ? TakeStart() : count_ ? TakeSeaLinkData() : TakeData();
    }
    return step == Step::kDone;
  }

 private:
  enum class Step : uint8_t { kGoOn, kDone, kFailed };

  // Until a header or the first block has come.
  Step TakeStart() {
    if (check_ == BlockCheck::kCrc && (errors_ == kErrorsThatGiveUpCrc || DeadlinePassed(give_up_crc_))) {
      check_ = BlockCheck::kChecksum;
      scanner_.SetCheck(check_);
      line_.Session().LogLine("% Switched to Checksum mode");
      return RequestStart();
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
      return block && block->Number == 0 ? TakeHeader(block->Data, HeaderForm::kTelink, start_ms) : RetryStart();
    }
    if (start == ascii::kSoh) {
      const std::optional<Block> block = ReceiveBlockBody(check_);
      if (!block || block->Number > 1) return RetryStart();
      if (block->Number == 0) return TakeHeader(block->Data, HeaderForm::kSeaLink, start_ms);
      NoteStarted();
      return target_.AnnounceHeaderless(start_ms) ? StoreBlock(block->Data) : Abort();
    }
    return DeadlinePassed(ask_again_) ? RetryStart() : Step::kGoOn;
  }

  Step TakeHeader(const BlockData& data, HeaderForm form, int64_t start_ms) {
    const HeaderBlock header = HeaderBlock::Decode(data, form);
    sealink_ = form == HeaderForm::kSeaLink;
    resync_ = header.ResyncSupported && !g_options.NoResync;
    ShowXmodemProtocol(line_.Session(), sealink_ ? TransferProtocolLetter::kSealink : TransferProtocolLetter::kTelink);
    NoteRemoteProgram(header.Program);
    if (!target_.Announce(header.File, resync_, start_ms)) return Abort();

    NoteStarted();
    if (sealink_) count_.emplace(0);
    if (!target_.AlreadyBegun()) {
      Acknowledge(0);
    } else if (sealink_) {
      Ask();
    } else {
      RequestBlock();
    }
    // Without RESYNC the only way back is a numbered request, which a sender can place only while it knows from our
    // acknowledgements that it is fewer than 128 blocks ahead of us.
    overdrive_ = header.OverdriveOffered && resync_ && LineSuitsOverdrive(line_);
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

  // Telink and plain Xmodem: the sender waits for our answer to every block, so a number is never a lap away.
  Step TakeData() {
    const BlockScanner::Item item = scanner_.Next(ask_again_);
    const int64_t expected = target_.ExpectedBlock();
    switch (item.What) {
      case BlockScanner::Item::Kind::kBlock:
        if (item.Number == WireNumber(expected)) return StoreBlock(item.Data);
        if (item.Number == WireNumber(expected - 1)) Acknowledge(expected - 1);  // our ACK got lost
        return Step::kGoOn;
      case BlockScanner::Item::Kind::kDamaged:
        LogBlockError(item.Number);
        return Retry();
      case BlockScanner::Item::Kind::kByte:
        if (item.Number == ascii::kEot) return target_.Whole() ? EndFile() : RequestBlock();
        return Step::kGoOn;
      case BlockScanner::Item::Kind::kNothing:
        return DeadlinePassed(ask_again_) ? Retry() : Step::kGoOn;
    }
    return Step::kGoOn;
  }

  // SEAlink: blocks stream ahead of our answers, so each is placed by the count of the stream before it is stored.
  Step TakeSeaLinkData() {
    if (count_->RequestOpen() && DeadlinePassed(resend_)) return AskAgain();
    const bool may_wait = overdrive_ && blocks_stored_ && errors_ == 0 && !count_->RequestOpen();
    const BlockScanner::Item item = scanner_.Next(EarlierOf(ask_again_, SetDeadline(QuietTenths(may_wait))));
    switch (item.What) {
      case BlockScanner::Item::Kind::kBlock:
        return TakeBlock(item.Number, item.Data);
      case BlockScanner::Item::Kind::kDamaged:
        count_->Pass(item.Length);
        LogBlockError(item.Number);
        ++errors_;
        return count_->RequestOpen() ? Step::kGoOn : Ask();
      case BlockScanner::Item::Kind::kByte:
        count_->Pass(item.Length);
        return TakeByte(item.Number);
      case BlockScanner::Item::Kind::kNothing:
        return TakeQuiet(may_wait);
    }
    return Step::kGoOn;
  }

  int QuietTenths(bool may_wait) const {
    if (!count_->RequestOpen()) return may_wait ? kSenderWaitsTenths : kWaitTenths;
    return refused_ ? kAfterNakTenths : kQuietTenths;
  }

  Step TakeBlock(uint8_t number, const BlockData& data) {
    const StreamCount::Placement place = count_->Place(number);
    const int64_t expected = target_.ExpectedBlock();
    if (place.Block == expected) return StoreBlock(data);
    if (place.Block == expected - 1) Acknowledge(expected - 1);  // our ACK got lost
    // The sender goes on from a block that we hold already, as we asked.
    if (place.Block && *place.Block < expected) return Step::kGoOn;
    // It has taken our request but what we need got lost on the way, or it can no longer be placed. A numbered
    // request must reach the sender before it is 128 blocks on, so it goes again at every block that passes.
    if (place.AnswerTaken || !count_->RequestOpen() || !resync_) return Ask();
    return ++passed_by_ > kPatienceBlocks ? AskAgain() : Step::kGoOn;
  }

  Step TakeByte(uint8_t byte) {
    if (byte == ascii::kEot) {
      if (target_.Whole()) return EndFile();
      return count_->RequestOpen() ? Step::kGoOn : Ask();
    }
    if (byte == ascii::kNak && count_->RequestOpen()) refused_ = true;
    return Step::kGoOn;
  }

  Step TakeQuiet(bool may_wait) {
    if (count_->RequestOpen()) return AskAgain();
    if (DeadlinePassed(ask_again_)) {
      ++errors_;
      return Ask();
    }
    return may_wait && !line_.Broken() ? AnswerWaitingSender() : Step::kGoOn;
  }

  // Some senders stop after a window of blocks although they offered Overdrive. Silence would cost them a RESYNC,
  // which they count as an error, so they get what a receiver without Overdrive gives, up to the end of the file.
  Step AnswerWaitingSender() {
    overdrive_ = false;
    ShowXmodemProtocol(line_.Session(), TransferProtocolLetter::kSealink);
    Acknowledge(target_.ExpectedBlock() - 1);
    return Step::kGoOn;
  }

  Step StoreBlock(const BlockData& data) {
    const int64_t block = target_.ExpectedBlock();
    if (!target_.Store(data)) return Abort();
    blocks_stored_ = true;
    Acknowledge(block);
    NoteProgress();
    resync_round_.reset();
    return Step::kGoOn;
  }

  Step EndFile() {
    // The sender may delete its copy as soon as it has this ACK.
    if (!target_.Finish()) return Abort();
    overdrive_ = false;
    Acknowledge(target_.ExpectedBlock());
    scanner_.Drop();
    line_.DropUntilQuiet(1, SetDeadline(kWaitTenths));
    return Step::kDone;
  }

  // Reads what follows the first byte of a header or of the first block; none for a bad block.
  std::optional<Block> ReceiveBlockBody(BlockCheck check) {
    const Deadline limit = SetDeadline(kWholeBlockTenths);
    std::array<uint8_t, 2> number{};
    Block block;
    Bytes check_bytes(check == BlockCheck::kCrc ? sizeof(uint16_t) : sizeof(uint8_t));
    if (!Fill(number, limit) || !Fill(block.Data, limit) || !Fill(check_bytes, limit)) return std::nullopt;
    block.Number = number[0];
    if (number[1] != Complement(block.Number)) return std::nullopt;
    if (check_bytes == ComputeBlockCheck(block.Data, check)) return block;
    LogBlockError(block.Number);
    return std::nullopt;
  }

  bool Fill(MutableByteSpan buffer, Deadline limit) {
    while (!buffer.empty()) {
      if (DeadlinePassed(limit) || !line_.AwaitInput(SetDeadline(kBlockGapTenths))) return false;
      const ByteSpan waiting = line_->Peek();
      const size_t count = std::min(waiting.size(), buffer.size());
      std::ranges::copy(waiting.first(count), buffer.begin());
      line_->Consume(count);
      buffer = buffer.subspan(count);
    }
    return true;
  }

  void LogBlockError(uint8_t number) {
    (check_ == BlockCheck::kCrc ? LogCrcError : LogChecksumError)(line_.Session(), number);
  }

  Step RetryStart() {
    ++errors_;
    return line_.Broken() ? Step::kFailed : RequestStart();
  }

  Step Retry() {
    ++errors_;
    return line_.Broken() ? Step::kFailed : RequestBlock();
  }

  // Before any header a request carries no number.
  Step RequestStart() {
    Answer(check_ == BlockCheck::kCrc ? kCrcRequest : ascii::kNak, 0);
    ask_again_ = SetDeadline(kWaitTenths);
    return Step::kGoOn;
  }

  Step RequestBlock() {
    Answer(check_ == BlockCheck::kCrc ? kCrcRequest : ascii::kNak, target_.ExpectedBlock());
    ask_again_ = SetDeadline(kWaitTenths);
    return Step::kGoOn;
  }

  // Asks the sender to go on from the block we need, or from one just before it whose answer can be told from that of
  // a request still open.
  Step Ask() {
    const int64_t block = count_->RequestTarget(target_.ExpectedBlock(), resync_);
    if (resync_) {
      if (!resync_round_) resync_round_ = SetDeadline(kResyncRoundTenths);
      line_.Write(EncodeResyncPacket(block));
    } else {
      Answer(check_ == BlockCheck::kCrc ? kCrcRequest : ascii::kNak, block);
    }
    count_->NoteRequest(block);
    resend_ = SetDeadline(kResendTenths);
    ask_again_ = SetDeadline(kWaitTenths);
    passed_by_ = 0;
    refused_ = false;
    return Step::kGoOn;
  }

  Step AskAgain() {
    if (resync_round_ && DeadlinePassed(*resync_round_)) {
      line_.Session().LogLine("% No ACK for RESYNC packet");
      resync_round_ = SetDeadline(kResyncRoundTenths);
    }
    return line_.Broken() ? Step::kFailed : Ask();
  }

  void Acknowledge(int64_t block) {
    if (!overdrive_) Answer(ascii::kAck, block);
  }

  void Answer(uint8_t answer, int64_t block) {
    if (sealink_) {
      line_.Write(std::array{answer, WireNumber(block), Complement(WireNumber(block))});
    } else {
      // A plain sender is silent until it has our answer.
      line_->PurgeInput();
      scanner_.Drop();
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
  BlockScanner scanner_;
  std::optional<StreamCount> count_;  // SEAlink only
  bool started_ = false;
  bool sealink_ = false;
  bool resync_ = false;
  bool overdrive_ = false;
  bool blocks_stored_ = false;
  bool refused_ = false;  // a NAK has come since the last request
  int errors_ = 0;        // since the last good block
  int passed_by_ = 0;     // blocks that were not the one asked for
  Deadline ask_again_ = SetDeadline(kWaitTenths);
  Deadline resend_;
  std::optional<Deadline> resync_round_;  // while a RESYNC has not brought the block
  Deadline give_up_crc_ = SetDeadline(kGiveUpCrcTenths);
  Deadline give_up_ = SetDeadline(kGiveUpTenths);
};

}  // namespace

bool ReceiveOneFile(const TransferContext& context, const XmodemReceiveOptions& options, TransferLine& line,
                    const std::optional<std::string>& modem7_name) {
  return FileReceiver(context, options, line, modem7_name).Run(modem7_name.has_value());
}

}  // namespace qx
