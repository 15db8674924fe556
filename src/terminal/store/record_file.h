// The files of profiles and of macro sets.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/kes_file.h"

namespace qx {

// A file of records of one size, counted from 0, that no other task can write while it is held. Part of a record at
// its end does not count. Every failure is shown in an error box.
class RecordFile {
 public:
  // `name` is that of a file in the system directory.
  RecordFile(std::string_view name, size_t record_size);

  // A file that is missing or holds no record is no failure, but stays closed.
  bool Open();
  int Count() const { return count_; }

  std::optional<Bytes> Read(int index);
  void Write(int index, ByteSpan record);
  // Creates the file when need be, for its owner's eyes only: the records hold passwords.
  void Append(ByteSpan record);
  // After a failure the file is held as before.
  bool Remove();

 private:
  // Returns `succeeded`.
  bool Check(bool succeeded) const;

  std::string path_;
  int64_t record_size_;
  KesFile file_;
  int count_ = 0;
};

}  // namespace qx
