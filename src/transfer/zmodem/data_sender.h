#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "transfer/support/file_progress.h"
#include "transfer/support/outgoing_file.h"
#include "transfer/support/transfer_line.h"
#include "transfer/zmodem/frame_reader.h"
#include "transfer/zmodem/frame_sizes.h"
#include "transfer/zmodem/frame_writer.h"

namespace qx {

// The two directions of the line, and what the receiver can take.
struct SenderLink {
  explicit SenderLink(const TransferContext& context) : Line(context), Reader(Line), Writer(Line, context.RealEscape) {}

  TransferSession& Session() { return Line.Session(); }

  TransferLine Line;
  FrameReader Reader;
  FrameWriter Writer;
  FrameSizes Sizes;
  size_t Window = 0;  // the bytes after which the receiver must be waited for; 0: never
};

// The receiver has given the batch up.
constexpr bool IsRefusal(Frame frame) {
  return frame == Frame::kCan || frame == Frame::kFErr || frame == Frame::kAbort;
}

// The data of one file, from the receiver's first ZRPOS to its answer to ZEOF.
class DataSender {
 public:
  // `file` stands at the start of `progress`.
  DataSender(SenderLink& link, OutgoingFile& file, FileProgress& progress)
      : link_(link), file_(file), progress_(progress), position_(progress.Start()) {}

  // kRInit only when the receiver has acknowledged the end of the file; otherwise kSkip, a refusal or kError.
  Frame Run();

  int64_t Position() const { return position_; }
  bool ReadFailed() const { return read_failed_; }

 private:
  enum class FrameOutcome : uint8_t { kAnswerDue, kEndOfFile, kFailed };

  bool HeaderWaiting();
  std::optional<Frame> ServeBackChannel(bool answer_due);
  FrameOutcome SendFrame();
  std::optional<FrameEnd> SendSubpacket(size_t& window_left);
  Frame SendEndOfFile();
  Frame GetInSync(int tries);
  bool Reposition(int64_t position);
  void BackOffAndResend();

  SenderLink& link_;
  OutgoingFile& file_;
  FileProgress& progress_;
  int64_t position_;
  int64_t last_requested_ = 0;
  int repeated_requests_ = 0;
  int eofs_sent_ = 0;
  bool read_failed_ = false;
  std::array<uint8_t, kMaxSubpacketSize> buffer_{};
};

}  // namespace qx
