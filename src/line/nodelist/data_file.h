// The data files of the nodelist database: records of one size behind a header, shared by readers and one writer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/files/kes_file.h"
#include "line/nodelist/table_error.h"

namespace qx {

inline constexpr size_t kMaxDataRecSize = 178;

// Readers keep out writers; a writer keeps out everyone.
enum class TaAccess { kRead, kWrite };

// The beginning of record 0. The rest of that record is the application's.
struct TaFileHeader {
  static constexpr size_t kSize = 14;
  static constexpr int32_t kNoFreeRecord = -1;

  int32_t FirstFree = kNoFreeRecord;  // Each freed record begins with the number of the next.
  int32_t NumberFree = 0;
  int32_t RootPage = 0;  // Of an index file.
  uint16_t ItemSize = 0;

  Bytes Encode() const;
  static TaFileHeader Decode(ByteSpan bytes);
};

// A file of equal-sized records, numbered from 1, whose first four bytes are 0 while they are in use. Only opening and
// creating can fail; any later failure is fatal (TaFatalError).
class TaDataFile {
 public:
  [[nodiscard]] TaError TaOpenFile(const std::string& path, size_t record_size, TaAccess access);
  // Makes an empty file, open for writing.
  [[nodiscard]] TaError TaCreateData(const std::string& path, size_t record_size);
  // Both write the header of a file that was changed, and return once it is on disk.
  void TaFlushData();
  // From now on they leave the disk to the caller, which syncs the file before anyone relies on it: so a compile
  // syncs all its new files at once before they take their places.
  void TaLeaveSyncToCaller() { sync_left_to_caller_ = true; }
  void TaCloseData();

  [[nodiscard]] bool IsOpen() const { return file_.IsOpen(); }
  // Counts record 0 and the freed records too.
  [[nodiscard]] int32_t TaRecordCount() const { return record_count_; }

  // None past the end of the file.
  template <typename Record>
  std::optional<Record> TaGetRec(int32_t number) {
    std::array<uint8_t, Record::kSize> bytes{};
    if (!ReadItem(number, bytes)) return std::nullopt;
    return Record::Decode(bytes);
  }

  template <typename Record>
  void TaPutRec(int32_t number, const Record& record) {
    WriteItem(number, record.Encode());
  }

  // Stores the record, in the place freed last if there is one, and returns its number.
  template <typename Record>
  int32_t TaAddRec(const Record& record) {
    const int32_t number = TaNewRecNo();
    TaPutRec(number, record);
    return number;
  }

  // Frees a record, unless it is free already.
  void TaDeleteRec(int32_t number);

  // Links every record that is not in use into a new free chain, the highest first. Ends early, with a chain of the
  // records seen so far, when `go_on` answers false.
  void RebuildFreeChain(const std::function<bool()>& go_on);

 private:
  friend class TaIndexFile;  // Its pages are the records of such a file.

  TaError Open(const std::string& path, size_t item_size, TaAccess access, TaError when_size_differs);
  TaError Create(const std::string& path, size_t item_size);
  // Both take the beginning of an item, or all of it.
  bool ReadItem(int32_t number, MutableByteSpan bytes);
  void WriteItem(int32_t number, ByteSpan bytes);
  int32_t ReadStatus(int32_t number);
  int32_t TaNewRecNo();
  void Release(int32_t number);
  [[nodiscard]] bool Holds(int32_t number) const { return number > 0 && number < record_count_; }
  [[noreturn]] void Fail(TaError error, int32_t number) const { TaFatalError(error, file_.Name, number); }

  KesFile file_;
  TaFileHeader header_;
  int32_t record_count_ = 0;
  bool changed_ = false;
  bool sync_left_to_caller_ = false;
};

}  // namespace qx
