// How long the sender's subpackets are: as long as the line and the receiver allow, and shorter after an error.
#pragma once

#include <cstddef>

namespace qx {

class FrameSizes {
 public:
  // For plain Zmodem.
  FrameSizes() = default;
  // For ZedZap.
  FrameSizes(int bit_rate, bool error_correction);

  // Keeps every subpacket within the receiver's buffer; 0 is a receiver without a limit. True when the limit bites.
  bool ApplyReceiverBufferSize(size_t buffer_size);

  size_t Current() const { return current_; }
  size_t Maximum() const { return maximum_; }

  void NoteSubpacketSent();
  // `at_start`: the receiver asks for the whole file again, which says nothing about the line.
  void BackOff(bool at_start);

 private:
  size_t start_ = 512;
  size_t maximum_ = 1024;
  size_t current_ = start_;
  size_t good_subpackets_ = 0;
};

}  // namespace qx
