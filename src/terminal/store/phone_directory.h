// The terminal's list of systems to call, TERMPHON.QX.
#pragma once

#include <bitset>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "terminal/store/phone_entry.h"

namespace qx {

inline constexpr std::string_view kPhoneDirectoryFileName = "TERMPHON.QX";
inline constexpr int kMaxPhoneEntries = 200;

// The entries that wait to be dialled while the directory is closed.
struct PhoneQueueSet {
  std::bitset<kMaxPhoneEntries> Positions;
  // Of the file to which the positions refer.
  std::optional<UnixTime> FileTime;
};

// The directory in memory. Entries count from 0. File errors are shown to the operator.
class PhoneDirectory {
 public:
  struct Line {
    PhoneDirEntry Entry;
    bool Queued = false;
    bool Deleted = false;  // the next save leaves it out
  };

  // Loading takes the queue from `queue`, and the directory's end leaves it there.
  explicit PhoneDirectory(PhoneQueueSet& queue) : queue_(queue) {}
  PhoneDirectory(const PhoneDirectory&) = delete;
  PhoneDirectory& operator=(const PhoneDirectory&) = delete;
  ~PhoneDirectory();

  // A missing file is an empty directory. The queue is dropped when the file has changed since it was made.
  [[nodiscard]] bool Load();
  // Writes the changes, if there are any, and drops the deleted entries. After an error the operator may try again,
  // discard the changes, or abort: only that gives false, and leaves the directory as it was.
  bool Save();
  // By name without regard to case, then by number or script.
  void Sort();

  int Count() const { return static_cast<int>(lines_.size()); }
  const Line& At(int index) const { return lines_[static_cast<size_t>(index)]; }

  // There must be room for it.
  void Append(const PhoneDirEntry& entry);
  // Also takes back a deletion.
  void Replace(int index, const PhoneDirEntry& entry);
  // Each of the two marks removes the other.
  void ToggleDeleted(int index);
  void ToggleQueued(int index);

  void SetQueued(int index, bool queued) { LineAt(index).Queued = queued; }
  void ClearQueue();
  // The queued entry that follows `index`, around the end; `index` when there is no other.
  int NextQueued(int index) const;

 private:
  Line& LineAt(int index) { return lines_[static_cast<size_t>(index)]; }
  void KeepQueue();
  bool Read(std::string_view path);
  bool Write(std::string_view path) const;

  PhoneQueueSet& queue_;
  std::vector<Line> lines_;
  bool dirty_ = false;
};

}  // namespace qx
