#include "session/request/request_password_file.h"

#include <algorithm>

#include "foundation/files/kes_file.h"
#include "foundation/files/paths.h"
#include "foundation/files/same_path.h"
#include "foundation/log/log.h"
#include "foundation/text/strings.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

std::string Comparable(std::string_view name) { return LowerCaseStr(SlashToBackslash(name)); }

// The directory list and the entry need not spell a path alike, so the canonical form of each counts as well.
std::vector<std::string> KeysOf(const RequestItem& item) {
  if (item.IsAlias()) return {Comparable(item.Name)};
  return {Comparable(item.Path), Comparable(CanonicalPath(item.Path))};
}

bool StartsAtRoot(std::string_view name) { return name.starts_with('\\') || name.find(":\\") == 1; }

std::string RefusalLine(const RequestItem& item) {
  return (item.Password.empty() ? "? No password specified for protected "
                                : "? Invalid password specified for protected ") +
         (item.IsAlias() ? "alias \"" + item.Name + '"' : "file " + item.Path);
}

}  // namespace

RequestPasswordFile::Verdict RequestPasswordFile::Check(const RequestItem& item) {
  if (!entries_ && !Load()) return Verdict::kListUnreadable;
  const std::vector<std::string> keys = KeysOf(item);
  const auto refuses = [&](const RequestPasswordEntry& entry) {
    return std::ranges::any_of(keys, [&](const std::string& key) { return Contains(key, entry.Name); }) &&
           !EqualsIgnoreCase(entry.Password, item.Password);
  };
  if (std::ranges::none_of(*entries_, refuses)) return Verdict::kAllowed;
  LogWrite(RefusalLine(item));
  return Verdict::kRefused;
}

bool RequestPasswordFile::Load() {
  constexpr size_t kSize = RequestPasswordEntry::kSize;
  const std::string name = SystemFile(kRequestPasswordFileName);
  const std::optional<Bytes> file = ReadWholeFile(name);
  if (!file && LastKesError != KesErrorCode::kFileNotFound) {
    LogWrite("? " + FileErrorText(name));
    return false;
  }
  entries_.emplace();
  for (ByteSpan rest = file ? ByteSpan(*file) : ByteSpan(); rest.size() >= kSize; rest = rest.subspan(kSize)) {
    RequestPasswordEntry entry = RequestPasswordEntry::Decode(rest.first<kSize>());
    entry.Name = Comparable(entry.Name);
    if (!entry.Active || entry.Name.empty() || entry.Password.empty()) continue;
    entries_->push_back(entry);
    if (StartsAtRoot(entry.Name)) entries_->push_back({Comparable(CanonicalPath(entry.Name)), entry.Password, true});
  }
  return true;
}

}  // namespace qx
