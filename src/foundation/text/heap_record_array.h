#pragma once

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/error_code.h"

namespace qx {

// A list of a fixed length whose records are copied in and out by index. A bad index is an error to be fetched, not
// a crash.
template <typename Record>
class HeapRecordArray {
 public:
  static constexpr int kMaxCount = 60000;

  // None unless `count` is 1 to kMaxCount.
  static std::optional<HeapRecordArray> Make(int count) {
    if (count < 1 || count > kMaxCount) return std::nullopt;
    return HeapRecordArray(count);
  }

  int Count() const { return static_cast<int>(records_.size()); }

  void PutRecord(int index, const Record& record) {
    if (CheckIndex(index)) records_[index] = record;
  }
  void GetRecord(int index, Record& record) {
    if (CheckIndex(index)) record = records_[index];
  }
  void FillAll(const Record& record) { std::ranges::fill(records_, record); }

  // The error of any call since the last time it was taken.
  KesErrorCode TakeError() { return std::exchange(last_error_, KesErrorCode::kNone); }

 private:
  explicit HeapRecordArray(int count) : records_(count) {}

  bool CheckIndex(int index) {
    const bool valid = index >= 0 && index < Count();
    if (!valid) last_error_ = KesErrorCode::kIndexOutOfBounds;
    return valid;
  }

  std::vector<Record> records_;
  KesErrorCode last_error_ = KesErrorCode::kNone;
};

}  // namespace qx
