/*
 * Streams an open file to a Zmodem receiver and returns the frame that ended the transfer. Run
 * alternates between ServeBackChannel, which acts on the receiver's headers, and SendFrame, which
 * sends subpackets until the file ends, an answer is due or something fails; SendEndOfFile then
 * seeks the final answer. All of them share position_, the offset of the next byte to read. A
 * ZRPOS takes effect in two steps: GetInSync moves the file through Reposition, then
 * BackOffAndResend clears the line before the next data header.
 */
#include "transfer/zmodem/data_sender.h"

#include <algorithm>

#include "foundation/text/strings.h"
#include "transfer/support/transfer_log.h"

namespace qx {
namespace {

constexpr int kSyncTries = 2;
constexpr int kEofSyncTries = 5;
constexpr int kEofRounds = 5;
constexpr int kMaxEofs = 9;
constexpr int kMaxRepeatedRequests = 10;
constexpr int kBackOffTenths = 5;

}  // namespace

Frame DataSender::Run() {
  bool answer_due = false;
  while (true) {
    if (const std::optional<Frame> end = ServeBackChannel(answer_due)) return *end;
    const FrameOutcome outcome = SendFrame();
    if (outcome == FrameOutcome::kFailed) return Frame::kError;
    answer_due = outcome == FrameOutcome::kAnswerDue;
    if (answer_due) continue;

    // kRPos here means that the receiver still lacks data. The file already stands at the wanted
    // offset, so the loop simply sends on from there.
    if (const Frame answer = SendEndOfFile(); answer != Frame::kRPos) return answer;
    BackOffAndResend();
  }
}

// Drops input up to what may begin a header or a cancel sequence.
bool DataSender::HeaderWaiting() {
  while (link_.Line.InputWaiting()) {
    const uint8_t byte = link_.Line->Peek().front();
    if (byte == kZPad || byte == ascii::kCan) return true;
    link_.Line->Consume(1);
  }
  return false;
}

// Acts on what the receiver has said in mid-file. None when the data should go on.
std::optional<Frame> DataSender::ServeBackChannel(bool answer_due) {
  // An answer that is due forces one pass even when nothing has arrived yet; after that, only
  // waiting input keeps the loop going. An ACK or a timeout lets the data go on.
  for (; answer_due || HeaderWaiting(); answer_due = false) {
    const Frame frame = GetInSync(kSyncTries);
    if (frame == Frame::kSkip || IsRefusal(frame)) return frame;
    if (frame == Frame::kRPos) {
      BackOffAndResend();
    } else if (frame != Frame::kAck && frame != Frame::kTimeout) {
      // That includes ZRINIT: before ZEOF it comes from a receiver that has started again, without our file.
      return Frame::kError;
    }
  }
  return std::nullopt;
}

DataSender::FrameOutcome DataSender::SendFrame() {
  link_.Writer.SendBinHeader(Frame::kData, static_cast<uint32_t>(position_));
  size_t window_left = link_.Window;
  while (true) {
    const std::optional<FrameEnd> end = SendSubpacket(window_left);
    link_.Line.PollTransferKeys();
    if (!end || link_.Line.Broken()) return FrameOutcome::kFailed;
    if (end == FrameEnd::kCrcW) return FrameOutcome::kAnswerDue;
    // The receiver has interrupted. Queued output is dropped, and an empty subpacket with kCrcE
    // closes the frame, so that the next one can begin with a new header and position.
    if (HeaderWaiting()) {
      link_.Line->PurgeOutput();
      link_.Writer.SendData({}, FrameEnd::kCrcE);
      return FrameOutcome::kAnswerDue;
    }
    if (end == FrameEnd::kCrcE) return FrameOutcome::kEndOfFile;
  }
}

std::optional<FrameEnd> DataSender::SendSubpacket(size_t& window_left) {
  const bool windowed = link_.Window > 0;
  // Never reads past the window. With 300 bytes left and a subpacket size of 1024, it asks for
  // 300; a full read brings the window to 0, and kCrcW then calls for an answer.
  const size_t wanted = windowed ? std::min(link_.Sizes.Current(), window_left) : link_.Sizes.Current();
  const std::optional<size_t> count = file_.Read(std::span(buffer_).first(wanted));
  if (!count) {
    read_failed_ = true;
    link_.Writer.CancelTransfer();
    return std::nullopt;
  }

  if (windowed) window_left -= *count;
  FrameEnd end = windowed && window_left == 0 ? FrameEnd::kCrcW : FrameEnd::kCrcG;
  // A short read marks the end of the file. Without a window, a file of 2048 bytes in subpackets
  // of 1024 ends with a third, empty one.
  if (*count < wanted) end = FrameEnd::kCrcE;
  link_.Writer.SendData(std::span(buffer_).first(*count), end);

  position_ += static_cast<int64_t>(*count);
  link_.Sizes.NoteSubpacketSent();
  link_.Session().SetBlockSize(static_cast<int>(*count));
  progress_.Advance(position_);
  link_.Line.NotePosition(position_);
  return end;
}

// Returns ZRINIT, ZSKIP, ZRPOS, a refusal or kError.
Frame DataSender::SendEndOfFile() {
  // `round` limits this call, while eofs_sent_ carries over from one call to the next. A receiver
  // that meets each ZEOF with another ZRPOS therefore cannot keep the transfer going forever.
  for (int round = 0; round < kEofRounds && eofs_sent_ < kMaxEofs && !link_.Line.Broken(); ++round) {
    ++eofs_sent_;
    LogWaitingEofAck(link_.Session());
    link_.Writer.SendBinHeader(Frame::kEof, static_cast<uint32_t>(position_));
    const Frame answer = GetInSync(kEofSyncTries);
    if (answer == Frame::kRInit || answer == Frame::kSkip || answer == Frame::kRPos || IsRefusal(answer)) return answer;
    // Silence or a stray ACK earns another ZEOF; other answers left at this point end the
    // transfer.
    if (answer != Frame::kTimeout && answer != Frame::kAck) break;
  }
  link_.Session().LogLine("? Unable to end Zmodem session");
  link_.Writer.CancelTransfer();
  return Frame::kError;
}

// The next header that means something to a sender. After kRPos the file stands where the receiver asked.
Frame DataSender::GetInSync(int tries) {
  link_.Reader.SetPosition(position_);
  while (true) {
    const FrameHeader header = link_.Reader.GetHeader();
    switch (header.Type) {
      case Frame::kRPos:
        return Reposition(header.Position()) ? Frame::kRPos : Frame::kError;
      case Frame::kSkip:
      case Frame::kRInit:
      case Frame::kAck:
      case Frame::kAbort:
      case Frame::kFErr:
      case Frame::kFin:
      case Frame::kCan:
      case Frame::kLineBroken:
        return header.Type;
      case Frame::kTimeout:
        // With two tries, the first timeout waits again and the second is returned. Unexpected
        // headers use up the same tries, but are answered with ZNAK.
        if (--tries <= 0) return Frame::kTimeout;
        break;
      default:
        if (--tries <= 0) return Frame::kError;
        link_.Writer.SendBinHeader(Frame::kNak, static_cast<uint32_t>(position_));
    }
  }
}

bool DataSender::Reposition(int64_t position) {
  // Counts requests in a row for the same offset; one for another offset starts again at 0. Ten
  // repeats without progress give up.
  repeated_requests_ = position == last_requested_ ? repeated_requests_ + 1 : 0;
  if (repeated_requests_ >= kMaxRepeatedRequests) {
    LogTooManyErrors(link_.Session());
    return false;
  }
  last_requested_ = position;
  if (!file_.Seek(position)) return false;
  // Moves only after the seek has succeeded, so position_ keeps matching the file.
  position_ = position;
  return true;
}

// The pauses let the line run empty, and swallow the requests that the data still in flight provokes.
void DataSender::BackOffAndResend() {
  // What is still queued belongs to the old position. It goes before the first pause, which would
  // otherwise be spent sending it.
  link_.Line->PurgeOutput();
  link_.Sizes.BackOff(position_ == 0);
  DelayTenths(kBackOffTenths);
  link_.Session().SetBlockSize(static_cast<int>(link_.Sizes.Current()));
  link_.Session().SetFilePos(position_);
  link_.Session().LogLine("% Resending from " + std::to_string(position_));
  link_.Line.NotePosition(position_);
  DelayTenths(kBackOffTenths);
  link_.Line->PurgeInput();
}

}  // namespace qx
