/*
 * Gathers small writes in memory; a piece larger than the capacity is still held whole until the
 * next flush.
 */
#include "foundation/files/write_buffer.h"

namespace qx {

bool WriteBuffer::Write(std::string_view data) {
  if (data_.size() + data.size() > capacity_ && !Flush()) return false;
  data_ += data;
  return true;
}

bool WriteBuffer::Flush() {
  const bool written = data_.empty() || KesFileWriteAll(file_, data_);
  data_.clear();
  return written;
}

}  // namespace qx
