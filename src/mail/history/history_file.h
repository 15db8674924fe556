#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/kes_file.h"
#include "foundation/time/date_time.h"

namespace qx {

// One of the history files, which all tasks share. Every operation that fails shows and logs why.
class HistoryFile {
 public:
  explicit HistoryFile(std::string name) : name_(std::move(name)) {}

  // Both wait up to a minute for other tasks.
  [[nodiscard]] bool Open(OpenMode mode);
  [[nodiscard]] bool OpenOrCreate(OpenMode mode);

  std::optional<int64_t> Size();
  [[nodiscard]] bool ReadAt(int64_t offset, MutableByteSpan bytes);
  [[nodiscard]] bool WriteAt(int64_t offset, ByteSpan bytes);
  [[nodiscard]] bool CutAt(int64_t offset);
  bool Flush();
  bool Close();
  void Delete();

  // Reports a failure that the caller found, such as a torn record. Returns false.
  bool Report(std::string_view what_failed) const;

 private:
  bool Seek(int64_t offset);

  std::string name_;
  KesFile file_;
};

inline constexpr int kHistoryWaitTenths = 600;

// Whole days from the date to today; negative for the future.
int DaysAgo(const DateTimeRec& date);

}  // namespace qx
