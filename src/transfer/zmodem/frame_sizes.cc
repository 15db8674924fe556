/*
 * Picks a subpacket length from the line rate or the receiver's buffer, doubles it after a run of
 * good subpackets and cuts it after an error.
 */
#include "transfer/zmodem/frame_sizes.h"

#include <algorithm>

namespace qx {
namespace {

struct RateClass {
  int MinimumRate;
  size_t Start;
  size_t StartWithErrorCorrection;
  size_t Maximum;
};

// Sorted by falling rate, because the first row that fits is taken. The 0 in the last row makes
// sure that one does, as negative rates count as 0.
constexpr RateClass kRateClasses[] = {
    {57600, 8192, 8192, 8192}, {21600, 1024, 8192, 8192}, {19201, 1024, 1024, 8192}, {9600, 512, 512, 8192},
    {4800, 512, 512, 4096},    {2400, 256, 256, 2048},    {1200, 256, 256, 1024},    {0, 64, 64, 256},
};

constexpr size_t kSmallestHalved = 128;

size_t StartForBuffer(size_t buffer_size) {
  switch (buffer_size) {
    case 8192:
    case 4096:
      return 512;
    case 256:
      return 64;
    default:
      return std::min<size_t>(256, buffer_size);
  }
}

}  // namespace

FrameSizes::FrameSizes(int bit_rate, bool error_correction) {
  const RateClass& rate = *std::ranges::find_if(
      kRateClasses, [&](const RateClass& candidate) { return std::max(bit_rate, 0) >= candidate.MinimumRate; });
  start_ = current_ = error_correction ? rate.StartWithErrorCorrection : rate.Start;
  maximum_ = rate.Maximum;
}

bool FrameSizes::ApplyReceiverBufferSize(size_t buffer_size) {
  if (buffer_size == 0 || buffer_size > maximum_) return false;
  maximum_ = buffer_size;
  start_ = current_ = StartForBuffer(buffer_size);
  return true;
}

void FrameSizes::NoteSubpacketSent() {
  // At 512 of at most 1024 the quotient is 2, so the third good subpacket doubles the length.
  if (2 * current_ > maximum_ || ++good_subpackets_ <= maximum_ / current_) return;
  current_ *= 2;
  good_subpackets_ = 0;
}

void FrameSizes::BackOff(bool at_start) {
  good_subpackets_ = 0;
  if (at_start) return;
  // Growth is undone first; further errors halve: 512, 256, 128, 64, and there it stays.
  if (current_ > start_) {
    current_ = start_;
  } else if (current_ >= kSmallestHalved) {
    current_ /= 2;
  }
}

}  // namespace qx
