#pragma once

#include <string>

#include "foundation/files/kes_file.h"
#include "foundation/files/write_buffer.h"

namespace qx {

// A .FAX file being written. Unless Finish succeeds it is deleted again. Failures leave their reason in LastKesError.
class FaxFile {
 public:
  FaxFile() = default;
  FaxFile(const FaxFile&) = delete;
  FaxFile& operator=(const FaxFile&) = delete;
  ~FaxFile();

  // Takes today's first free name in the fax directory, such as 21DEC001.FAX, and leaves room for the header.
  [[nodiscard]] bool CreateFaxFile();

  [[nodiscard]] bool Append(ByteSpan data) { return buffer_.Write(data); }
  [[nodiscard]] bool Flush() { return buffer_.Flush(); }

  // Writes the header, and returns once the file is on disk.
  [[nodiscard]] bool Finish(ByteSpan header);

  // Of the last attempt, also when it failed.
  const std::string& Path() const { return path_; }

 private:
  static constexpr size_t kBufferSize = 1024;

  std::string path_;
  KesFile file_;
  WriteBuffer buffer_{file_, kBufferSize};
  bool unfinished_ = false;
};

}  // namespace qx
