#include "platform/host_path.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "platform/code_page.h"
#include "platform/directory_cache.h"

namespace qx {
namespace {

constexpr char kRootDrive = 'C';

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && UpCaseChar(path[0]) >= 'A' && UpCaseChar(path[0]) <= 'Z';
}

bool Exists(const std::string& host_path) {
  struct stat status {};
  return lstat(host_path.c_str(), &status) == 0;
}

using Spellings = std::vector<std::string>;

// How the names on the way to a directory were found, to know when that way must be looked up again.
struct Way {
  std::vector<ListedName> Listed;  // The names that listings gave.
  bool Guessed = false;            // A name was found in a directory that could not be listed.
};

// Appends `name` to the directory in `resolved` as the host spells it, or sets the error and appends it as it is.
void Descend(ResolvedPath& resolved, std::string_view name, bool last, Way& way) {
  std::string directory = resolved.Host;
  resolved.Host += name;
  if (resolved.Error != KesErrorCode::kNone || Exists(resolved.Host)) return;
  if (errno != ENOENT) {
    resolved.Error = MapOsReturnCode(errno);
    return;
  }
  const DirectoryNames* names = nullptr;
  DirectoryIdentity identity;
  if (ReadDirectoryNames(directory, names, identity) == KesErrorCode::kNone) {
    const auto found = names->find(UpperCaseStr(name));
    way.Listed.push_back({identity, UpperCaseStr(name), found != names->end() ? found->second : Spellings()});
    if (found != names->end()) {
      resolved.Host = std::move(directory) + found->second.front();
      resolved.Ambiguous |= found->second.size() > 1;
      return;
    }
  } else if (std::string guess = directory + LowerCaseStr(name); Exists(guess)) {
    // A directory that may be crossed but not listed, as /home often is, leaves only the usual spelling to try.
    resolved.Host = std::move(guess);
    way.Guessed = true;
    return;
  }
  resolved.Error = last ? KesErrorCode::kFileNotFound : KesErrorCode::kPathNotFound;
}

// The programs spell their directories in upper case, and the host mostly in lower case, so that nearly every path
// would be looked up name by name. The directories found are kept for as long as the listings on the way spell those
// names as they did, so that a name in one of them costs no further walk.
class KnownDirectories {
 public:
  // The directory with its last name, when the way to it still holds. `name_start` is the size of `spelled` for the
  // directory itself.
  // `opened` says that a directory itself is opened at once, which shows whether it still exists.
  std::optional<ResolvedPath> Resolve(const std::string& spelled, size_t name_start, bool opened) {
    const auto known = known_.find(std::string_view(spelled).substr(0, name_start));
    if (known == known_.end()) return std::nullopt;
    if (!NamesUnchanged(known->second.Path.Listed)) {
      known_.erase(known);
      return std::nullopt;
    }
    ResolvedPath resolved{known->second.Host, KesErrorCode::kNone, known->second.Ambiguous};
    if (name_start == spelled.size()) return opened || Exists(resolved.Host) ? std::optional(resolved) : std::nullopt;
    Way last;
    Descend(resolved, std::string_view(spelled).substr(name_start), true, last);
    // A missing name counts only where its directory could be read; every other failure is looked into name by name.
    const bool listed = !last.Listed.empty() && !last.Guessed;
    if (resolved.Error == KesErrorCode::kNone || (resolved.Error == KesErrorCode::kFileNotFound && listed)) {
      return resolved;
    }
    return std::nullopt;
  }

  void Remember(std::string spelled_directory, const ResolvedPath& directory, Way way) {
    if (way.Guessed || directory.Error != KesErrorCode::kNone) return;
    if (known_.size() >= kMaxKnown) known_.clear();
    known_[std::move(spelled_directory)] = {directory.Host, directory.Ambiguous, std::move(way)};
  }

 private:
  struct Known {
    std::string Host;  // With its "/".
    bool Ambiguous = false;
    Way Path;
  };

  static constexpr size_t kMaxKnown = 64;

  std::map<std::string, Known, std::less<>> known_;
};

KnownDirectories& Known() {
  static KnownDirectories known;
  return known;
}

std::string WithoutLinks(const std::string& host_path) {
  std::array<char, PATH_MAX> buffer{};
  if (realpath(host_path.c_str(), buffer.data()) != nullptr) return buffer.data();
  if (host_path == "." || host_path == "/") return host_path;

  const size_t slash = host_path.rfind('/');
  std::string real = WithoutLinks(slash == std::string::npos ? "." : host_path.substr(0, std::max<size_t>(slash, 1)));
  if (!real.ends_with('/')) real += '/';
  return real + host_path.substr(slash + 1);
}

bool MatchesPattern(std::string_view name, std::string_view mask) {
  size_t n = 0;
  size_t m = 0;
  size_t behind_star = std::string_view::npos;
  size_t star_end = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      behind_star = ++m;
      star_end = n;
    } else if (m < mask.size() && (mask[m] == '?' || UpCaseChar(mask[m]) == UpCaseChar(name[n]))) {
      ++m;
      ++n;
    } else if (behind_star != std::string_view::npos) {
      m = behind_star;
      n = ++star_end;
    } else {
      return false;
    }
  }
  return mask.find_first_not_of('*', m) == std::string_view::npos;
}

ResolvedPath Resolve(std::string_view path, bool opened) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return {"", KesErrorCode::kInvalidParameters};
  if (HasDrive(path)) {
    if (UpCaseChar(path[0]) != kRootDrive) return {std::string(path), KesErrorCode::kInvalidDrive};
    path.remove_prefix(2);
  }
  std::string spelled(path.empty() ? "." : path);
  std::ranges::replace(spelled, '\\', '/');
  // Only an absolute path names the same directory wherever the process stands.
  const size_t name_start = spelled.rfind('/') + 1;
  const bool absolute = spelled.starts_with('/');
  if (absolute) {
    if (std::optional<ResolvedPath> resolved = Known().Resolve(spelled, name_start, opened)) {
      return *std::move(resolved);
    }
  }
  if (Exists(spelled)) {
    // Every name on the way was found as it is spelled, and so will be while it exists.
    if (absolute) Known().Remember(spelled.substr(0, name_start), {spelled.substr(0, name_start)}, {});
    return {spelled};
  }

  ResolvedPath resolved;
  Way way;
  for (std::string_view rest = spelled; !rest.empty();) {
    const size_t length = std::min(rest.find('/'), rest.size());
    const bool last = length == rest.size();
    if (last && absolute) Known().Remember(spelled.substr(0, name_start), resolved, way);
    if (length > 0) Descend(resolved, rest.substr(0, length), last, way);
    if (last) break;
    resolved.Host += '/';
    rest.remove_prefix(length + 1);
  }
  return resolved;
}

}  // namespace

ResolvedPath ResolvePath(std::string_view path) { return Resolve(path, false); }

ResolvedPath ResolveDirectoryToOpen(std::string_view path) { return Resolve(path, true); }

std::string HostPath(std::string_view path) { return ResolvePath(path).Host; }

std::string RealHostPath(std::string_view path) { return path.empty() ? "" : WithoutLinks(HostPath(path)); }

std::string ProgramPath(std::string_view host_path) {
  std::string path = host_path.starts_with('/') ? std::string{kRootDrive, ':'} : std::string();
  path += host_path;
  std::ranges::replace(path, '/', '\\');
  return path;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (MatchesPattern(name, mask)) return true;
  return mask.ends_with(".*") && name.find('.') == std::string_view::npos &&
         MatchesPattern(name, mask.substr(0, mask.size() - 2));
}

}  // namespace qx
