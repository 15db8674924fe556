/*
 * Renames a file within its directory, and can fall back on inventing free names or on copying.
 * MoveOrCopyFile first checks that both directories agree, then renames in a loop: a taken target
 * leads to the next name from MakeUniqueName, and other failures lead to MoveByCopying if that is
 * allowed. LastKesError carries the reason between these steps, so it must be read before another
 * call replaces it.
 */
#include "foundation/files/move_file.h"

#include <cctype>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_file.h"
#include "foundation/files/paths.h"
#include "foundation/files/same_path.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr size_t kExtensionLength = 3;
// Starting from NAME, this covers NAME.001 to NAME.998.
constexpr int kMaxInventedNames = 998;
constexpr size_t kCopyBufferSize = 32768;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A place that holds no digit becomes "1", and the count stops there.
void CountDecimal(std::string& extension) {
  // Counts from the right and carries over each 9: "TXT" becomes "TX1", "TX9" becomes "T10", and
  // "999" runs off the front as "000".
  for (auto digit = extension.rbegin(); digit != extension.rend(); ++digit) {
    if (*digit != '9') {
      *digit = IsDigit(*digit) ? static_cast<char>(*digit + 1) : '1';
      return;
    }
    *digit = '0';
  }
}

// Needs at least two characters, which the caller's resize guarantees. A last character that is
// neither letter nor digit stays unchanged.
void CountBundle(std::string& extension) {
  // After a 9 the letter follows the case of the second character: "mo9" becomes "moa", "MO9"
  // becomes "MOA".
  const bool lower_case = extension[1] >= 'a' && extension[1] <= 'z';
  char& last = extension.back();
  if (last == '9') {
    last = lower_case ? 'a' : 'A';
  } else if (last == 'z' || last == 'Z') {
    last = '0';
  } else if (std::isalnum(static_cast<unsigned char>(last)) != 0) {
    ++last;
  }
}

bool SameDirectoryNoWildcards(std::string_view source, std::string_view target) {
  return !HasWildcards(FileNamePart(source)) && !HasWildcards(FileNamePart(target)) &&
         IsSamePath(DirectoryPart(source), DirectoryPart(target));
}

// Whether the rename that has just failed did so because of a file at `target`.
bool TargetInTheWay(std::string_view target) {
  // kAccessDenied can have other causes, so the target is looked up too. The code is tested first,
  // before the query can change it.
  return LastKesError == KesErrorCode::kAccessDenied && KesQueryPathInfo(target).has_value();
}

bool CopyContents(KesFile& from, KesFile& to) {
  Bytes buffer(kCopyBufferSize);
  while (true) {
    const int64_t count = KesFileRead(from, buffer);
    // A last short block is still written; the next read then gives 0. A file of 40000 bytes goes
    // as 32768, 7232, 0.
    if (count <= 0) return count == 0;
    if (!KesFileWriteAll(to, ByteSpan(buffer).first(static_cast<size_t>(count)))) return false;
  }
}

bool MoveByCopying(std::string_view source, std::string_view target, bool private_copy) {
  const std::optional<UnixTime> time = KesGetFileTime(source);
  KesFile from;
  KesFile to;
  // The target is created last and only if new, so leaving here never touches a file that was
  // already there.
  if (!time || !KesFileOpen(source, kUpdateDenyAll, from) ||
      !KesFileCreateNew(target, kUpdateDenyAll | (private_copy ? KesOpenMode::kPrivate : OpenMode{}), to)) {
    return false;
  }

  // The copy must be on disk before the source goes.
  const bool copied = CopyContents(from, to) && KesFileSetTime(to, *time) && KesFileFlush(to) && KesFileClose(to);
  // The time is set after the last write, which would move it. If the source cannot be closed or
  // deleted, the copy is removed below, so that two files do not remain.
  if (copied && KesFileClose(from) && KesDeleteFile(source)) return true;

  // Kept first, as deleting the target may store another code over the real reason.
  const KesErrorCode error = LastKesError;
  KesFileAbandon(to);
  KesDeleteFile(target);
  return Fail(error);
}

}  // namespace

std::string MakeUniqueName(std::string_view path, NameCounter counter) {
  if (path.empty()) return {};
  // Separators are searched along with the dot, so a dot in a directory is not taken for an
  // extension: "A.B\NAME" becomes "A.B\NAME.001".
  const size_t dot = path.find_last_of(".:\\/");
  const bool has_dot = dot != std::string_view::npos && path[dot] == '.';

  std::string extension(has_dot ? path.substr(dot + 1) : "");
  // Pads or cuts to three: no extension becomes "000", "HTML" becomes "HTM" and then counts to
  // "HT1".
  extension.resize(kExtensionLength, '0');
  if (counter == NameCounter::kBundle) {
    CountBundle(extension);
  } else {
    CountDecimal(extension);
  }
  return std::string(has_dot ? path.substr(0, dot) : path) + '.' + extension;
}

MoveResult MoveOrCopyFile(std::string_view source, std::string_view target, MoveOptions options) {
  MoveResult result{.Target = std::string(target.empty() ? source : target)};
  if (!SameDirectoryNoWildcards(source, result.Target)) {
    Fail(KesErrorCode::kNotSameDevice);
    return result;
  }

  for (int invented = 0; !KesRenameFile(source, result.Target); ++invented) {
    if (!options.MakeUnique || !TargetInTheWay(result.Target)) {
      // Without MakeUnique a taken target gets here as well, and KesFileCreateNew then refuses it.
      result.Moved = options.CopyAllowed && MoveByCopying(source, result.Target, options.Private);
      return result;
    }
    if (invented == kMaxInventedNames) {
      result.TooManyNames = true;
      return result;
    }
    // Counts on from the last name tried, not from the first target.
    result.Target = MakeUniqueName(result.Target);
  }
  result.Moved = true;
  return result;
}

}  // namespace qx
