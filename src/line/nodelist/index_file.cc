/*
 * A tree of sorted pages is searched from the root down, with pages held in a cache that keeps the
 * most recently used in front. A `TaSearchPath` remembers, for each level, the page and how many
 * of its entries lie at or before the current place, which is what lets `TaNextKey` walk on in
 * order. Paths are tied to a version and start over once it has changed. Changed pages are written
 * when they leave the cache or when the index is flushed or closed.
 */
#include "line/nodelist/index_file.h"

#include <utility>

namespace qx {
namespace {

// A target, not a hard limit: the cache may grow past it until the next search or step trims it.
constexpr size_t kCachedPages = 128;

}  // namespace

TaError TaIndexFile::TaOpenIndex(const std::string& path, size_t key_length, TaDuplicates duplicates, TaAccess access) {
  if (key_length > kMaxKeyLen) return TaError::kKeyTooLong;
  Reset(key_length, duplicates);
  return file_.Open(path, TaIndexPage::SizeFor(key_length), access, TaError::kPageSizeDiffers);
}

void TaIndexFile::TaCreateIndex(const std::string& path, size_t key_length, TaDuplicates duplicates) {
  Reset(key_length, duplicates);
  const TaError error =
      key_length > kMaxKeyLen ? TaError::kKeyTooLong : file_.Create(path, TaIndexPage::SizeFor(key_length));
  if (error != TaError::kNone) TaFatalError(error, path, 0);
}

void TaIndexFile::TaFlushIndex() {
  // Pages go first: writing them marks the file as changed, and the flush that follows then covers
  // both them and the header.
  for (CachedPage& cached : cache_) WriteBack(cached);
  file_.TaFlushData();
}

void TaIndexFile::TaCloseIndex() {
  TaFlushIndex();
  file_.TaCloseData();
  // Empties the cache, so that a file opened next is not answered from the pages of this one.
  Reset(key_length_, duplicates_);
}

void TaIndexFile::Reset(size_t key_length, TaDuplicates duplicates) {
  key_length_ = key_length;
  duplicates_ = duplicates;
  // Changed pages are discarded here without being written, so an index must be closed before the
  // object is used for another.
  cache_.clear();
  cached_by_number_.clear();
  LapsePaths();
}

// A path holds page numbers and positions, which mean nothing once the tree has been rearranged.
void TaIndexFile::LapsePaths() { ++version_; }

TaEntry TaIndexFile::Clip(std::string_view key, uint32_t reference) const {
  return {key.substr(0, key_length_), reference};
}

std::optional<TaEntry> TaIndexFile::TaFindKey(std::string_view key) {
  TaSearchPath path;
  const std::optional<TaEntry> found = TaSearchKey(path, key);
  // The search also returns the next higher entry when the key is absent, so the key has to be
  // compared again, cut to the same length.
  if (found && found->Key() == key.substr(0, key_length_)) return found;
  return std::nullopt;
}

std::optional<TaEntry> TaIndexFile::TaSearchKey(TaSearchPath& path, std::string_view key) {
  if (!IsOpen()) return std::nullopt;
  TrimCache();
  // Reference 0 sorts before the duplicates of the key.
  if (Descend(path, Clip(key, 0))) return Current(path);
  while (path.depth_ > 0 && path.Last().Passed == 0) --path.depth_;
  // Levels with nothing passed have no current entry and were dropped above. The path now stands
  // on the entry just before the wanted place, or is empty, in which case the step gives the first
  // key.
  return TaNextKey(path);
}

std::optional<TaEntry> TaIndexFile::TaNextKey(TaSearchPath& path) {
  if (!IsOpen()) return std::nullopt;
  TrimCache();
  // A path from an older version loses its place and continues at the first key.
  if (path.version_ != version_) path.depth_ = 0;
  path.version_ = version_;

  std::optional<TaEntry> previous;
  int32_t page = file_.header_.RootPage;
  if (path.depth_ > 0) {
    previous = Current(path);
    // The successor is the leftmost entry of the subtree to the right of the current one. If there
    // is none, it is the next entry of this page or of the nearest page above that has one left.
    page = TaGetPage(path.Last().Page).Child(path.Last().Passed);
  }
  while (page != kNoPage) page = Enter(path, page).LeftChild;
  while (path.depth_ > 0 && path.Last().Passed == TaGetPage(path.Last().Page).Items.size()) --path.depth_;
  // The path is now empty, so another call with it would begin again at the first key.
  if (path.depth_ == 0) return std::nullopt;

  ++path.Last().Passed;
  const TaEntry& next = Current(path);
  // A walk that searches on from each key would never end on keys that are out of order.
  if (previous && TaCompareKeys(*previous, next, duplicates_) >= 0) {
    file_.Fail(TaError::kIncompatibleFormat, path.Last().Page);
  }
  return next;
}

// Leaves the path at the wanted entry or, when that is absent, at its place in a leaf.
bool TaIndexFile::Descend(TaSearchPath& path, const TaEntry& wanted) {
  path.depth_ = 0;
  path.version_ = version_;
  for (int32_t number = file_.header_.RootPage; number != kNoPage;) {
    const TaIndexPage& page = Enter(path, number);
    // Entries before `low` are smaller than the wanted one, those from `high` on are larger. For
    // 25 among 10, 20, 30 the bounds go from 0 and 3 to 2 and 3, then to 2 and 2, so the search
    // goes on in child 2, between 20 and 30.
    size_t low = 0;
    size_t high = page.Items.size();
    while (low < high) {
      const size_t middle = (low + high) / 2;
      const int order = TaCompareKeys(wanted, page.Items[middle].Entry, duplicates_);
      if (order == 0) {
        // Counts the match itself as passed, because `Current` takes the entry before this
        // position.
        path.Last().Passed = middle + 1;
        return true;
      }
      if (order < 0) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    path.Last().Passed = low;
    number = page.Child(low);
  }
  return false;
}

const TaIndexPage& TaIndexFile::Enter(TaSearchPath& path, int32_t page) {
  // No tree is written this deep; most likely its pages form a cycle.
  if (path.depth_ == TaSearchPath::kMaxDepth) file_.Fail(TaError::kIncompatibleFormat, page);
  path.steps_[path.depth_++] = {page, 0};
  return TaGetPage(page);
}

// Needs a path with at least one entry passed on its last level. The reference points into a
// cached page and is good only while that page stays cached.
const TaEntry& TaIndexFile::Current(TaSearchPath& path) {
  return TaGetPage(path.Last().Page).Items[path.Last().Passed - 1].Entry;
}

TaIndexFile::CachedPage& TaIndexFile::Load(int32_t number) {
  if (const auto known = cached_by_number_.find(number); known != cached_by_number_.end()) {
    // Moves the page to the front without copying it, so references to it and the iterators in the
    // map stay valid.
    cache_.splice(cache_.begin(), cache_, known->second);
    return cache_.front();
  }
  Bytes bytes(TaIndexPage::SizeFor(key_length_));
  std::optional<TaIndexPage> page;
  if (file_.Holds(number) && file_.ReadItem(number, bytes)) page = TaIndexPage::Decode(bytes, key_length_);
  // A number outside the file, a failed read and a page that does not decode all end here.
  if (!page) file_.Fail(TaError::kIncompatibleFormat, number);
  return Remember({number, std::move(*page), false});
}

TaIndexFile::CachedPage& TaIndexFile::Remember(CachedPage page) {
  cache_.push_front(std::move(page));
  cached_by_number_[cache_.front().Number] = cache_.begin();
  return cache_.front();
}

// Changes must be made through this function, since a page not marked dirty is dropped from the
// cache without being written. The reference holds until the cache is trimmed, so do not start a
// search while still using it.
TaIndexPage& TaIndexFile::ChangePage(int32_t number) {
  CachedPage& cached = Load(number);
  cached.Dirty = true;
  return cached.Page;
}

// The page exists only in the cache until it is written back, although its number already counts
// as part of the file.
int32_t TaIndexFile::TaNewPage(TaIndexPage page) {
  const int32_t number = file_.TaNewRecNo();
  // Only a damaged free chain offers a page that is in use.
  if (cached_by_number_.contains(number)) file_.Fail(TaError::kIncompatibleFormat, number);
  return Remember({number, std::move(page), true}).Number;
}

void TaIndexFile::TaReleasePage(int32_t number) {
  // A new page is not in the file yet, and the free chain needs a whole record.
  WriteBack(Load(number));
  // `Load` has just put this page in front, so this removes the right one. Left in the cache, its
  // number would look in use when `TaNewPage` is given it again.
  cache_.pop_front();
  cached_by_number_.erase(number);
  file_.Release(number);
}

void TaIndexFile::WriteBack(CachedPage& cached) {
  if (!cached.Dirty) return;
  file_.WriteItem(cached.Number, cached.Page.Encode(key_length_));
  cached.Dirty = false;
}

void TaIndexFile::TrimCache() {
  while (cache_.size() > kCachedPages) {
    // The back holds the page unused for longest. It is written before it is dropped, as the cache
    // may have the only current copy.
    WriteBack(cache_.back());
    cached_by_number_.erase(cache_.back().Number);
    cache_.pop_back();
  }
}

}  // namespace qx
