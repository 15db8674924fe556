/*
 * Searches a directory by taking the whole list at once: FindFirst reads the matches, drops those
 * the filter refuses, and FindNext hands out the rest one by one. Files created or deleted later
 * therefore do not disturb a running search. FindFiles, KesFileMatchExists and KesDeleteMatching
 * are built on that class.
 */
#include "foundation/files/find.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"

namespace qx {
namespace {

bool Passes(Flags<KesFileAttr> attr, Flags<KesFileAttr> filter) {
  using enum KesFileAttr;
  const struct {
    KesFileAttr Attr;
    KesFileAttr Required;
    bool OnlyOnRequest;
  } rules[] = {
      {kReadOnly, kMustBeReadOnly, false},  {kHidden, kMustBeHidden, true},    {kSystem, kMustBeSystem, true},
      {kDirectory, kMustBeDirectory, true}, {kArchive, kMustBeArchive, false},
  };
  for (const auto& rule : rules) {
    // An entry with the attribute is refused only if the attribute must be asked for and the
    // filter names neither form; one without it is refused if the filter demands it. So a hidden
    // file fails kFindPlainFiles, and an ordinary file fails kMustBeHidden.
    const bool refused =
        attr.Has(rule.Attr) ? rule.OnlyOnRequest && !filter.Has(rule.Attr | rule.Required) : filter.Has(rule.Required);
    if (refused) return false;
  }
  return true;
}

}  // namespace

kes_FindClass::kes_FindClass(std::string_view mask, Flags<KesFileAttr> filter)
    : mask_(mask.empty() ? "*.*" : mask), filter_(filter) {}

bool kes_FindClass::FindFirst(KesFindResult& result) {
  // Drops the rest of an earlier search, so that one object can search again.
  FindClose();
  if (const KesErrorCode error = ListMatches(mask_, entries_); error != KesErrorCode::kNone) return FailWith(error);
  std::erase_if(entries_, [this](const KesFindResult& entry) { return !Passes(entry.Attr, filter_); });
  return FindNext(result);
}

bool kes_FindClass::FindNext(KesFindResult& result) {
  if (next_ == entries_.size()) return FailWith(KesErrorCode::kNoMoreFiles);
  // Moves the entry out but leaves its slot, so FindMatchCount stays the same throughout the
  // search.
  result = std::move(entries_[next_++]);
  return true;
}

void kes_FindClass::FindClose() {
  entries_.clear();
  next_ = 0;
}

bool kes_FindClass::FailWith(KesErrorCode error) {
  last_error_ = error;
  return Fail(error);
}

std::vector<KesFindResult> FindFiles(std::string_view mask, Flags<KesFileAttr> filter) {
  std::vector<KesFindResult> results;
  kes_FindClass finder(mask, filter);
  KesFindResult result;
  for (bool found = finder.FindFirst(result); found; found = finder.FindNext(result)) results.push_back(result);
  return results;
}

bool KesFileMatchExists(std::string_view mask) {
  KesFindResult result;
  if (kes_FindClass(mask).FindFirst(result)) return true;
  // Only "nothing matched" is renamed; a real failure keeps its code.
  return Fail(LastKesError == KesErrorCode::kNoMoreFiles ? KesErrorCode::kFileNotFound : LastKesError);
}

void KesDeleteMatching(std::string_view mask) {
  // The names come without a directory, so the mask's own is put in front. A failed deletion does
  // not stop the loop.
  for (const KesFindResult& file : FindFiles(mask)) KesDeleteFile(DirectoryPart(mask) + file.Name);
}

}  // namespace qx
