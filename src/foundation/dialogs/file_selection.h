#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/kes_error.h"

namespace qx {

// A set of files to send, in the order in which they were chosen.
class FileSelection {
 public:
  static constexpr int kMaxFiles = 2000;

  // A name that is empty or there already changes nothing. False when the selection is full.
  [[nodiscard]] bool Add(std::string_view name, int64_t size);

  // Adds what the lines of a list file match: each is a name or a mask, with macros, and ";" starts a comment.
  // kOutOfMemory means that the selection is full. What was added before a failure stays.
  [[nodiscard]] KesErrorCode AddListFile(std::string_view list_name);

  // Takes the file's present size off the total.
  void Delete(int index);
  void Clear() { *this = {}; }

  const std::vector<std::string>& Names() const { return names_; }
  int Count() const { return static_cast<int>(names_.size()); }
  int64_t TotalSize() const { return total_size_; }

 private:
  std::vector<std::string> names_;
  int64_t total_size_ = 0;
};

}  // namespace qx
