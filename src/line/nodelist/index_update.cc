// The operations of TaIndexFile that change the tree.

#include <algorithm>
#include <utility>

#include "line/nodelist/index_file.h"

namespace qx {
namespace {

using Item = TaIndexPage::Item;

auto ItemAt(TaIndexPage& page, size_t index) { return page.Items.begin() + static_cast<ptrdiff_t>(index); }

// Leaves `keep` items in `left`, moves those behind the next one into `right`, and returns that one.
TaEntry Divide(TaIndexPage& left, size_t keep, TaIndexPage& right) {
  const Item middle = left.Items[keep];
  right.LeftChild = middle.RightChild;
  right.Items.assign(ItemAt(left, keep + 1), left.Items.end());
  left.Items.resize(keep);
  return middle.Entry;
}

}  // namespace

bool TaIndexFile::TaAddKey(std::string_view key, uint32_t reference) {
  TrimCache();
  Item rising{Clip(key, reference), kNoPage};
  TaSearchPath path;
  if (Descend(path, rising.Entry)) return true;
  if (IsFull(path)) return false;

  LapsePaths();
  for (; path.depth_ > 0; --path.depth_) {
    TaIndexPage& page = ChangePage(path.Last().Page);
    page.Items.insert(ItemAt(page, path.Last().Passed), rising);
    if (page.Items.size() <= TaIndexPage::kMaxItems) return true;
    rising = Split(page);
  }
  file_.header_.RootPage = TaNewPage({file_.header_.RootPage, {rising}});
  return true;
}

// True when one more key at this place would split every page up to the root of a tree of full depth.
bool TaIndexFile::IsFull(const TaSearchPath& path) {
  return path.depth_ == TaSearchPath::kMaxDepth && std::ranges::all_of(path.steps_, [this](const auto& step) {
           return TaGetPage(step.Page).Items.size() == TaIndexPage::kMaxItems;
         });
}

// Moves the upper half of an overfull page to a new one; returns the item that parts them.
Item TaIndexFile::Split(TaIndexPage& page) {
  TaIndexPage upper;
  const TaEntry middle = Divide(page, TaIndexPage::kMinItems, upper);
  return {middle, TaNewPage(std::move(upper))};
}

bool TaIndexFile::TaDeleteKey(std::string_view key, uint32_t reference) {
  TrimCache();
  TaSearchPath path;
  if (!Descend(path, Clip(key, reference))) return false;

  LapsePaths();
  const size_t index = --path.Last().Passed;
  TaIndexPage& page = ChangePage(path.Last().Page);
  if (page.Child(index) == kNoPage) {
    page.Items.erase(ItemAt(page, index));
  } else {
    TaDelRightmost(path);
  }

  while (path.depth_ > 1 && TaGetPage(path.Last().Page).Items.size() < TaIndexPage::kMinItems) {
    --path.depth_;
    TaUnderflow(path.Last().Page, path.Last().Passed);
  }
  const int32_t root = file_.header_.RootPage;
  if (TaGetPage(root).Items.empty()) {
    file_.header_.RootPage = TaGetPage(root).LeftChild;
    TaReleasePage(root);
  }
  return true;
}

// Overwrites the item behind the position with the key before it, taken out of its leaf; extends the path to that leaf.
void TaIndexFile::TaDelRightmost(TaSearchPath& path) {
  const TaSearchPath::Step hole = path.Last();
  for (int32_t number = TaGetPage(hole.Page).Child(hole.Passed); number != kNoPage;) {
    const TaIndexPage& page = Enter(path, number);
    if (page.Items.empty()) file_.Fail(TaError::kIncompatibleFormat, number);
    path.Last().Passed = page.Items.size();
    number = page.Items.back().RightChild;
  }
  TaIndexPage& leaf = ChangePage(path.Last().Page);
  ChangePage(hole.Page).Items[hole.Passed].Entry = leaf.Items.back().Entry;
  leaf.Items.pop_back();
}

// Fills up a child that has too few items: joins it with a neighbour, and parts the two again if they do not fit.
void TaIndexFile::TaUnderflow(int32_t parent_number, size_t child) {
  TaIndexPage& parent = ChangePage(parent_number);
  if (parent.Items.empty()) file_.Fail(TaError::kIncompatibleFormat, parent_number);
  const size_t between = std::min(child, parent.Items.size() - 1);
  const int32_t left_number = parent.Child(between);
  const int32_t right_number = parent.Child(between + 1);
  if (left_number == right_number || left_number == parent_number || right_number == parent_number) {
    file_.Fail(TaError::kIncompatibleFormat, parent_number);
  }
  TaIndexPage& left = ChangePage(left_number);
  TaIndexPage& right = ChangePage(right_number);

  left.Items.push_back({parent.Items[between].Entry, right.LeftChild});
  left.Items.insert(left.Items.end(), right.Items.begin(), right.Items.end());
  if (left.Items.size() <= TaIndexPage::kMaxItems) {
    parent.Items.erase(ItemAt(parent, between));
    TaReleasePage(right_number);
    return;
  }
  const size_t shared = left.Items.size() - 1;
  const size_t smaller_half = shared / 2;
  parent.Items[between].Entry = Divide(left, child == between ? smaller_half : shared - smaller_half, right);
}

}  // namespace qx
