#pragma once

#include <string>
#include <string_view>

#include "foundation/files/kes_file.h"

namespace qx {

// Collects small writes to a file. Nothing is written on destruction: call Flush and look at its result.
class WriteBuffer {
 public:
  WriteBuffer(KesFile& file, size_t capacity) : file_(file), capacity_(capacity) {}

  // Writes out first when `data` does not fit behind what is there.
  [[nodiscard]] bool Write(std::string_view data);
  [[nodiscard]] bool Write(ByteSpan data) { return Write(AsText(data)); }

  // The buffer is empty afterwards, also after a failure.
  [[nodiscard]] bool Flush();

 private:
  KesFile& file_;
  size_t capacity_;
  std::string data_;
};

}  // namespace qx
