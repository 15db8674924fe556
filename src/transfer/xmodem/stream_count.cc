#include "transfer/xmodem/stream_count.h"

#include <algorithm>

#include "transfer/xmodem/wire.h"

namespace qx {
namespace {

// No block on the line is shorter: SOH, the number and its complement, the data and a one-byte checksum.
constexpr size_t kShortestBlock = 3 + kBlockSize + 1;
constexpr int64_t kLap = 256;
// More explanations than this, and the count is given up until an answer settles it.
constexpr size_t kMostPositions = 8;

}  // namespace

int64_t StreamCount::Reach() const {
  // One more than the bytes can hold, for the few that noise may have taken.
  return static_cast<int64_t>(bytes_since_ / kShortestBlock) + 1;
}

StreamCount::Placement StreamCount::Place(uint8_t number) {
  const int64_t reach = Reach();
  std::vector<int64_t> places;
  const auto add = [&](int64_t block) {
    if (std::ranges::find(places, block) == places.end()) places.push_back(block);
  };

  // The stream's next, behind blocks that noise has spoilt.
  int64_t step = WireNumber(number - last_number_);
  if (step == 0) step = kLap;
  const bool next_in_stream = step <= reach + 1;
  if (next_in_stream) {
    for (const int64_t position : positions_) {
      for (int64_t ahead = step; ahead <= reach + 1; ahead += kLap) add(position + ahead);
    }
  }

  // The block asked for, or one a little way into the answer.
  std::optional<size_t> oldest_answered;
  for (size_t i = 0; i < open_.size(); ++i) {
    for (int64_t into = 0; into <= reach; ++into) {
      if (WireNumber(open_[i] + into) != number) continue;
      add(open_[i] + into);
      if (!oldest_answered) oldest_answered = i;
    }
  }

  Placement placement;
  if (oldest_answered && !next_in_stream) {
    // Whichever of these requests the sender took, it had taken the oldest of them and all before it by then.
    open_.erase(open_.begin(), open_.begin() + static_cast<std::ptrdiff_t>(*oldest_answered) + 1);
    placement.AnswerTaken = true;
  }
  // A block that nothing explains, or too many things, leaves the count lost until an answer alone explains one.
  lost_ = places.empty() || places.size() > kMostPositions || (lost_ && next_in_stream);
  positions_ = lost_ ? std::vector<int64_t>{} : std::move(places);
  last_number_ = number;
  bytes_since_ = 0;
  if (!lost_ && positions_.size() == 1) placement.Block = positions_.front();
  return placement;
}

int64_t StreamCount::RequestTarget(int64_t wanted, bool distinct) const {
  for (int64_t block = wanted; block >= 1 && wanted - block < kLap; --block) {
    const bool shared = std::ranges::any_of(
        open_, [&](int64_t asked) { return WireNumber(asked) == WireNumber(block) && (distinct || asked != block); });
    if (!shared) return block;
  }
  return wanted;
}

}  // namespace qx
