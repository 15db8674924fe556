#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qx {

// A queue of bytes between one producing and one consuming thread, without a lock. Both work in place: they ask for the
// next contiguous piece, use as much of it as they like, and say how much that was.
//
// The counters are sequentially consistent on purpose. A thread announces that it will sleep and then looks at the
// ring; the other changes the ring and then looks for a sleeper. With weaker ordering each could miss the other.
template <size_t kCapacity>
class ByteRing {
 public:
  bool Empty() const { return produced_ == consumed_; }
  bool Full() const { return produced_ - consumed_ == kCapacity; }

  // For the producer.
  std::span<uint8_t> FreePiece() {
    const size_t produced = produced_;
    return Piece(produced, kCapacity - (produced - consumed_));
  }
  void Produce(size_t count) { produced_ += count; }

  // For the consumer.
  std::span<const uint8_t> FilledPiece() {
    const size_t consumed = consumed_;
    return Piece(consumed, produced_ - consumed);
  }
  void Consume(size_t count) { consumed_ += count; }

  // For either, while the other is held off.
  void Clear() { consumed_ = produced_.load(); }

 private:
  static_assert((kCapacity & (kCapacity - 1)) == 0, "the counters must be able to wrap");

  std::span<uint8_t> Piece(size_t position, size_t length) {
    const size_t offset = position % kCapacity;
    return std::span(bytes_).subspan(offset, std::min(length, kCapacity - offset));
  }

  std::vector<uint8_t> bytes_ = std::vector<uint8_t>(kCapacity);
  std::atomic<size_t> produced_ = 0;
  std::atomic<size_t> consumed_ = 0;
};

}  // namespace qx
