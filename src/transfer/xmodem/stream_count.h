// Where a SEAlink sender's stream of blocks stands, as far as the receiver can prove it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace qx {

// The line carries only the low eight bits of a block's number, so a number names one block in every lap of 256. What
// tells the laps apart is the count of what has passed, under these rules of the protocol:
//   - A sender sends its blocks in order, but for fewer than 128 at a time that it may drop from its queue. It goes
//     back only to a block that it was asked for, when it takes that request, and it takes requests in the order they
//     were sent.
//   - Noise changes bytes; it may take a few, but not the bytes of a whole block.
// So a good block is the stream's next, as many places on from the last good block as the bytes between can hold; or
// the block that an open request asked for, where the sender took it; or one a little way into such an answer, whose
// first blocks were lost. The count keeps every position that these leave, and names a block only when all agree.
class StreamCount {
 public:
  struct Placement {
    // None while the explanations disagree.
    std::optional<int64_t> Block;
    // Only an answer to a request explains the block: the sender has taken that request, and every one before it.
    bool AnswerTaken = false;
  };

  // The stream stands at `block`, which has arrived whole; the header is block 0.
  explicit StreamCount(int64_t block) : positions_{block}, last_number_(static_cast<uint8_t>(block)) {}

  // Bytes that are part of no good block.
  void Pass(size_t bytes) { bytes_since_ += bytes; }
  // The sender has been asked to go on from `block`.
  void NoteRequest(int64_t block) { open_.push_back(block); }
  // Where a good block that carries `number` on the line belongs.
  Placement Place(uint8_t number);

  // The block at or below `wanted` to ask for: one whose number no open request for another block shares, and with
  // `distinct`, none at all, so that its answer tells which request the sender has taken. `wanted` when there is none.
  int64_t RequestTarget(int64_t wanted, bool distinct) const;
  bool RequestOpen() const { return !open_.empty(); }

 private:
  // Blocks that can have gone by unseen since the last good one.
  int64_t Reach() const;

  std::vector<int64_t> positions_;  // where the last good block can be
  bool lost_ = false;               // it can also be anywhere else
  uint8_t last_number_;
  size_t bytes_since_ = 0;
  std::deque<int64_t> open_;  // the requests that the sender may still take, oldest first
};

}  // namespace qx
