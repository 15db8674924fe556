#include "transfer/xmodem/send_window.h"

#include <algorithm>
#include <utility>

#include "foundation/text/ascii.h"
#include "transfer/xmodem/wire.h"

namespace qx {
namespace {

constexpr int kBitRatePerBlock = 400;
constexpr int kSmallestWindow = 6;
constexpr int kErrorsThatStopSliding = 4;
constexpr int kAcksThatEndOverdrive = 10;

}  // namespace

SendWindow::SendWindow(int64_t first_block, int bit_rate, bool overdrive)
    : acknowledged_(first_block - 1),
      sliding_size_(std::clamp(bit_rate / kBitRatePerBlock, kSmallestWindow, kBlockNumberReach - 1)),
      overdrive_(overdrive) {}

SendWindow::Event SendWindow::Take(uint8_t byte) {
  if (const std::optional<uint8_t> number = std::exchange(number_, std::nullopt)) {
    if (byte == Complement(*number)) return TakeNumber(*number);
    sliding_ = false;
    answer_ = Answer::kNone;
  } else if (answer_ != Answer::kNone) {
    number_ = byte;
    // Until the receiver is known to send numbers, this may just as well be its next answer.
    if (numbered_) return Event::kNone;
  }
  return TakeControl(byte);
}

SendWindow::Event SendWindow::TakeNumber(uint8_t number) {
  const Answer answer = std::exchange(answer_, Answer::kNone);
  const int behind = WireNumber(next_ - number);
  const int64_t block = next_ - behind;
  const bool usable = block >= 0 && behind < kBlockNumberReach;
  numbered_ = numbered_ || usable;

  if (answer == Answer::kRequest) {
    if (usable) next_ = block;
    sliding_ = usable && errors_ < kErrorsThatStopSliding;
    return sliding_ ? Event::kNumberedAnswer : Event::kNone;
  }
  // An ACK from far back, as a long queue in Overdrive gives, must not end the sliding.
  if (usable) {
    acknowledged_ = block;
    sliding_ = true;
  }
  if (overdrive_ && ++numbered_acks_ >= kAcksThatEndOverdrive) {
    overdrive_ = false;
    return Event::kOverdriveRefused;
  }
  return usable ? Event::kNumberedAnswer : Event::kNone;
}

SendWindow::Event SendWindow::TakeControl(uint8_t byte) {
  switch (byte) {
    case ascii::kAck:
      answer_ = Answer::kAck;
      number_.reset();
      errors_ = 0;
      // From a receiver that numbers its answers, a bare ACK is noise or the rest of a damaged RESYNC packet. It must
      // not count for the end of a file that has not arrived.
      if (!numbered_) ++acknowledged_;
      return Event::kNone;
    case ascii::kNak:
    case kCrcRequest:
      answer_ = Answer::kRequest;
      number_.reset();
      ++errors_;
      if (!sliding_) next_ = acknowledged_ + 1;
      return Event::kRequest;
    case ascii::kSyn:
      return Event::kResync;
    case ascii::kXoff:
      return sliding_ ? Event::kPause : Event::kNone;
    default:
      return Event::kNone;
  }
}

void SendWindow::NoteBlockSent() {
  if (InOverdrive()) acknowledged_ = next_;
  ++next_;
}

void SendWindow::GiveUpHeader() {
  errors_ = 0;
  ++acknowledged_;
  ++next_;
}

void SendWindow::Resync(int64_t block) {
  numbered_ = sliding_ = true;
  answer_ = Answer::kNone;
  number_.reset();
  next_ = block;
  acknowledged_ = block - 1;
}

}  // namespace qx
