#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace qx {

// The sender's idea of which block comes next and which have arrived, as the receiver's answers shape it.
//
// A plain receiver answers each block with ACK, or with NAK or "C". A SEAlink receiver follows each of these with the
// block's number and its complement; once such a pair has been seen, blocks are sent ahead of their answers.
class SendWindow {
 public:
  enum class Event : uint8_t {
    kNone,
    kRequest,           // NAK or "C": what is still queued is of no use
    kNumberedAnswer,    // the receiver speaks SEAlink
    kOverdriveRefused,  // it acknowledges every block although it was offered not to
    kEndOrBlock,        // an ACK that may be for the EOT, or the first for a block long gone: see SettleEnd()
    kResync,            // a RESYNC packet follows
    kPause,             // XOFF
  };

  // `first_block` is 0 when there is a header, which waits for a request; block 1 of plain Xmodem goes at once.
  SendWindow(int64_t first_block, int bit_rate, bool overdrive);

  Event Take(uint8_t byte);

  bool Full() const { return awaiting_direction_ || (!InOverdrive() && next_ > acknowledged_ + Size()); }
  void NoteBlockSent() { sent_ = std::max(sent_, next_++); }
  void NoteEotSent() {
    sent_ = std::max(sent_, next_);
    eot_ = next_++;
  }
  // Takes the ACK that kEndOrBlock left open for the EOT's, or, when more ACKs follow it, for the block's.
  void SettleEnd(bool more_acks_follow);
  // Goes on without the header, which the receiver does not understand.
  void GiveUpHeader();
  // Goes on with `block`, as a RESYNC packet asks.
  void Resync(int64_t block);
  // A request came that could not be taken. In Overdrive the blocks that it dropped from the queue are gone without
  // a word, so nothing more goes out until the receiver says where to go on.
  void AwaitDirection() { awaiting_direction_ = awaiting_direction_ || InOverdrive(); }

  int64_t Next() const { return next_; }
  // The last block that the receiver has acknowledged, or that Overdrive takes for delivered.
  int64_t Acknowledged() const { return InOverdrive() && !eot_ ? next_ - 1 : acknowledged_; }
  bool EotAcknowledged() const { return eot_ && acknowledged_ >= *eot_; }
  // Requests since the last ACK.
  int Errors() const { return errors_; }
  // The blocks that may be unanswered.
  int Size() const { return sliding_ ? sliding_size_ : 1; }
  bool InOverdrive() const { return overdrive_ && sliding_; }

 private:
  enum class Answer : uint8_t { kNone, kAck, kRequest };

  Event TakeNumber(uint8_t number);
  Event TakeAck(uint8_t number);
  Event TakeControl(uint8_t byte);
  void NoteAcknowledged(int64_t block);

  int64_t next_ = 1;
  int64_t sent_;  // the furthest block that has gone out
  // Only what the receiver has said: in Overdrive, long behind the blocks sent.
  int64_t acknowledged_;
  std::optional<int64_t> eot_;        // its block number, once it has gone
  std::optional<int64_t> unsettled_;  // the block of an ACK that kEndOrBlock left open
  bool blocks_acknowledged_ = false;  // the receiver has acknowledged a data block
  int sliding_size_;
  bool overdrive_;
  bool numbered_ = false;  // the receiver has shown that it speaks SEAlink
  bool sliding_ = false;
  bool awaiting_direction_ = false;
  int errors_ = 0;
  int numbered_acks_ = 0;
  Answer answer_ = Answer::kNone;  // whose number may follow
  std::optional<uint8_t> number_;  // whose complement may follow
};

}  // namespace qx
