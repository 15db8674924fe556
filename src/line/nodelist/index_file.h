#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "line/nodelist/data_file.h"
#include "line/nodelist/index_page.h"

namespace qx {

// A position in an index: the way from the root to the current key. It lapses when the index is changed or reopened.
class TaSearchPath {
  friend class TaIndexFile;

  static constexpr size_t kMaxDepth = 5;

  struct Step {
    int32_t Page = kNoPage;
    size_t Passed = 0;  // Items of the page up to the current key, or to the child that holds it.
  };
  Step& Last() { return steps_[depth_ - 1]; }

  std::array<Step, kMaxDepth> steps_{};
  size_t depth_ = 0;
  uint64_t version_ = 0;
};

// A B-tree file of short keys, each with a data reference. Keys are cut to the key length. Only opening can fail;
// any other failure, a damaged tree included, is fatal (TaFatalError).
class TaIndexFile {
 public:
  [[nodiscard]] TaError TaOpenIndex(const std::string& path, size_t key_length, TaDuplicates duplicates,
                                    TaAccess access);
  // Makes an empty index, open for writing.
  void TaCreateIndex(const std::string& path, size_t key_length, TaDuplicates duplicates);
  // Changes reach the file only with one of these two.
  void TaFlushIndex();
  void TaCloseIndex();
  // As TaDataFile's.
  void TaLeaveSyncToCaller() { file_.TaLeaveSyncToCaller(); }

  [[nodiscard]] bool IsOpen() const { return file_.IsOpen(); }

  // The entry with exactly this key; of duplicates, the one with the lowest reference.
  std::optional<TaEntry> TaFindKey(std::string_view key);
  // The first entry at or after the key.
  std::optional<TaEntry> TaSearchKey(TaSearchPath& path, std::string_view key);
  // The entry after the position; none after the last, and then the first again.
  std::optional<TaEntry> TaNextKey(TaSearchPath& path);

  // Leaves an entry that is there already as it is. False when the tree would grow too deep.
  [[nodiscard]] bool TaAddKey(std::string_view key, uint32_t reference);
  // False when the entry is not there. The reference matters only where duplicates are allowed.
  bool TaDeleteKey(std::string_view key, uint32_t reference);

 private:
  struct CachedPage {
    int32_t Number = kNoPage;
    TaIndexPage Page;
    bool Dirty = false;
  };

  void Reset(size_t key_length, TaDuplicates duplicates);
  void LapsePaths();
  [[nodiscard]] TaEntry Clip(std::string_view key, uint32_t reference) const;

  // Pages stay where they are until the next TrimCache, which each public operation begins with.
  const TaIndexPage& TaGetPage(int32_t number) { return Load(number).Page; }
  TaIndexPage& ChangePage(int32_t number);
  int32_t TaNewPage(TaIndexPage page);
  void TaReleasePage(int32_t number);
  CachedPage& Load(int32_t number);
  CachedPage& Remember(CachedPage page);
  void WriteBack(CachedPage& cached);
  void TrimCache();

  const TaIndexPage& Enter(TaSearchPath& path, int32_t page);
  bool Descend(TaSearchPath& path, const TaEntry& wanted);
  const TaEntry& Current(TaSearchPath& path);

  bool IsFull(const TaSearchPath& path);
  TaIndexPage::Item Split(TaIndexPage& page);
  void TaDelRightmost(TaSearchPath& path);
  void TaUnderflow(int32_t parent_number, size_t child);

  TaDataFile file_;
  size_t key_length_ = 0;
  TaDuplicates duplicates_ = TaDuplicates::kRefused;
  uint64_t version_ = 0;
  std::list<CachedPage> cache_;  // The page used last comes first.
  std::unordered_map<int32_t, std::list<CachedPage>::iterator> cached_by_number_;
};

}  // namespace qx
