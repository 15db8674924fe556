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
    : sent_(first_block - 1),
      acknowledged_(first_block - 1),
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
  if (answer == Answer::kAck) return TakeAck(number);

  const int behind = WireNumber(next_ - number);
  const int64_t block = next_ - behind;
  // In Overdrive nothing says how far behind the receiver is. Once it may be as much as a lap, the number can name
  // another block than the one it asks for.
  const bool placeable = !InOverdrive() || next_ - acknowledged_ <= kBlockNumberReach;
  const bool usable = block >= 0 && behind < kBlockNumberReach && placeable;
  numbered_ = numbered_ || usable;
  if (usable) {
    next_ = block;
    awaiting_direction_ = false;
  }
  sliding_ = usable && errors_ < kErrorsThatStopSliding;
  return sliding_ ? Event::kNumberedAnswer : Event::kNone;
}

// A receiver acknowledges in order, so an ACK is for the oldest block that it has not yet acknowledged and that
// bears the number. Taken for a later one, an ACK from far back, as a long queue in Overdrive gives, could pass for
// the EOT's and end a file that has not arrived.
SendWindow::Event SendWindow::TakeAck(uint8_t number) {
  const int64_t block = acknowledged_ + WireNumber(number - acknowledged_);
  const bool usable = block < next_ && block <= sent_;
  numbered_ = true;
  if (usable) {
    sliding_ = true;
    // Before the receiver has acknowledged any data block, an ACK with the EOT's number is most likely the EOT's. It
    // may be the first of a receiver that acknowledges in Overdrive all the same: only what follows can tell.
    if (eot_ && block != *eot_ && !blocks_acknowledged_ && number == WireNumber(*eot_)) {
      unsettled_ = block;
      return Event::kEndOrBlock;
    }
    NoteAcknowledged(block);
  }
  if (overdrive_ && ++numbered_acks_ >= kAcksThatEndOverdrive) {
    overdrive_ = false;
    return Event::kOverdriveRefused;
  }
  return usable ? Event::kNumberedAnswer : Event::kNone;
}

void SendWindow::SettleEnd(bool more_acks_follow) {
  if (const std::optional<int64_t> block = std::exchange(unsettled_, std::nullopt)) {
    NoteAcknowledged(more_acks_follow ? *block : *eot_);
  }
  if (overdrive_ && more_acks_follow) ++numbered_acks_;
}

void SendWindow::NoteAcknowledged(int64_t block) {
  if (block > acknowledged_ && block > 0 && block != eot_) blocks_acknowledged_ = true;
  acknowledged_ = std::max(acknowledged_, block);
}

SendWindow::Event SendWindow::TakeControl(uint8_t byte) {
  switch (byte) {
    case ascii::kAck:
      answer_ = Answer::kAck;
      number_.reset();
      errors_ = 0;
      // From a receiver that numbers its answers, a bare ACK is noise or the rest of a damaged RESYNC packet. It must
      // not count for the end of a file that has not arrived, nor for a header that has not gone out.
      if (!numbered_ && acknowledged_ < sent_) ++acknowledged_;
      return Event::kNone;
    case ascii::kNak:
    case kCrcRequest:
      AwaitDirection();  // what is still queued is dropped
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

void SendWindow::GiveUpHeader() {
  errors_ = 0;
  ++acknowledged_;
  ++next_;
}

void SendWindow::Resync(int64_t block) {
  numbered_ = sliding_ = true;
  answer_ = Answer::kNone;
  number_.reset();
  awaiting_direction_ = false;
  next_ = block;
  acknowledged_ = block - 1;
  eot_.reset();
  unsettled_.reset();
}

}  // namespace qx
