/*
 * Splits, joins and expands DOS-style paths and masks as text. The last backslash, slash or colon
 * decides where the name starts, and the splitting functions share that rule. Expansion also uses
 * the current directory, and the two mask functions ask the disk whether a text names a directory,
 * so one input can give different results at different times. OfferedPathText and AcceptedPath are
 * a pair: the second recomputes the first to tell an untouched field from an edited one.
 */
#include "foundation/files/paths.h"

#include <algorithm>

#include "foundation/files/file_ops.h"
#include "foundation/text/strings.h"
#include "platform/host_path.h"

namespace qx {
namespace {

constexpr std::string_view kSeparators = "\\/:";
constexpr size_t kBaseLength = 8;
constexpr size_t kExtensionLength = 3;

// Without a separator the search gives npos, and adding 1 wraps it to 0, so the whole text is the
// name. "C:\A\B.TXT" gives 5.
size_t NameStart(std::string_view path) { return path.find_last_of(kSeparators) + 1; }

bool EndsInSeparator(std::string_view path) { return !path.empty() && NameStart(path) == path.size(); }

bool HasDrive(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

// A drive alone is enough: "C:A" counts as full although no separator follows the colon.
bool IsFullPath(std::string_view path) { return HasDrive(path) || path.starts_with('\\') || path.starts_with('/'); }

// "C:", the only drive.
std::string RootDrive() { return ProgramPath("/").substr(0, 2); }

}  // namespace

std::string SlashToBackslash(std::string_view path) { return ReplaceChar(path, '/', '\\'); }

std::string DirectoryPart(std::string_view path) { return SlashToBackslash(path.substr(0, NameStart(path))); }

std::string FileNamePart(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string FileBaseName(std::string_view path) {
  const std::string_view name = path.substr(NameStart(path));
  // Cuts at the first dot, whereas FileExtensionOf looks for the last: "A.B.C" has the base "A"
  // and the extension "C".
  return CutText(name, name.find('.'));
}

std::string FileExtensionOf(std::string_view path) {
  const size_t dot = path.rfind('.');
  // The dot must lie in the name: in "A.B\C" it is at 1 and the name starts at 4, so there is no
  // extension.
  return dot != std::string_view::npos && dot >= NameStart(path) ? std::string(path.substr(dot + 1)) : std::string();
}

std::string ForceExtension(std::string_view path, std::string_view extension) {
  const size_t dot = path.rfind('.');
  const bool has_extension = dot != std::string_view::npos && dot >= NameStart(path);
  return CutText(path, has_extension ? dot : path.size()).append(".").append(extension);
}

std::string AppendBackslash(std::string_view path) {
  const bool complete = path.empty() || path.ends_with('\\') || path.ends_with('/');
  return std::string(path) + (complete ? "" : "\\");
}

std::string CutToDirectory(std::string_view path) {
  return CutText(path, NameStart(path) > 0 ? NameStart(path) : path.size());
}

std::string StripPathFromName(std::string_view name) {
  constexpr CharSet kPassedOver = CharSet::Range(0, 0) | " \xE0\xE1\xE2";
  if (name.empty()) return {};
  // The last character is left out of the search, so "A\B\" gives "B\" and not an empty name. The
  // subtraction needs the check for empty above.
  const size_t start = NameStart(name.substr(0, name.size() - 1));
  // Counts the leading characters to keep, but never past `start`, or they would be copied twice:
  // "  C:\X" becomes "  X".
  size_t kept = 0;
  while (kept < start && kPassedOver.Has(name[kept])) ++kept;
  return CutText(name, kept).append(name.substr(start));
}

std::string MakeShortFileName(std::string_view path) {
  constexpr CharSet kForbidden = kBlankAndControls | "*+,/:;<>?[\\]|\x7F\xFF";
  std::string name = UpperCaseStr(TrimBlanks(FileNamePart(path)));
  std::ranges::replace_if(
      name, [&kForbidden](char c) { return kForbidden.Has(c); }, '_');
  if (!Contains(name, '.')) return CutText(name, kBaseLength);

  // Leading dots would leave an empty base: ".profile" becomes "PROFILE". A name of dots alone
  // becomes empty.
  name.erase(0, name.find_first_not_of('.'));
  // Without a dot the search gives npos, which loses to the size, so the base never runs past the
  // end of the name.
  const size_t base_length = std::min({name.find('.'), name.size(), kBaseLength});
  if (base_length == name.size()) return name;
  // What a long base has left over becomes the extension.
  const std::string extension = name.substr(base_length + (name[base_length] == '.' ? 1 : 0), kExtensionLength);
  // "LONGFILENAME.TXT" becomes "LONGFILE.NAM", and "LONGFILEN.TXT" takes "N.T", cut at its dot to
  // give "LONGFILE.N".
  return CutText(name, base_length) + '.' + CutText(extension, extension.find('.'));
}

bool HasWildcards(std::string_view path) { return !NoCharInSet(path, "*?"); }

bool IsNumericBaseName(std::string_view name) {
  // A name that starts with a dot is tested whole and fails on that dot; otherwise its base would
  // be an empty text.
  return AllCharsInSet(name.starts_with('.') ? name : name.substr(0, name.find('.')), kDigits);
}

bool IsMailBundleName(std::string_view path) {
  constexpr std::string_view kDayCodes[] = {".mo", ".tu", ".we", ".th", ".fr", ".sa", ".su"};
  const std::string name = LowerCaseStr(FileNamePart(path));
  // The length of 12 must be tested first, as the pieces below are taken at fixed places. In
  // "0000FFFF.MO0" the day code ".mo" starts at 8 and the last character may be a digit or letter.
  return name.size() == kBaseLength + 1 + kExtensionLength &&
         AllCharsInSet(name.substr(0, kBaseLength) + name.back(), kDigits | kLetters) &&
         std::ranges::count(kDayCodes, name.substr(kBaseLength, kDayCodes[0].size())) > 0;
}

std::string OfferedPathText(std::string_view path) {
  if (!IsFullPath(path)) return std::string(path);
  std::string host = HostPath(path);
  if (EndsInSeparator(path) && !host.ends_with('/')) host += '/';
  return host;
}

std::string AcceptedPath(std::string_view offered, std::string_view typed) {
  // Unchanged text returns the original spelling and not the host form that was shown.
  return std::string(typed == OfferedPathText(offered) ? offered : typed);
}

std::string AbbreviatePath(std::string_view path, int max_length) {
  constexpr std::string_view kEllipsis = ".../";
  if (!IsFullPath(path)) return std::string(path);
  const std::string full = HostPath(path);
  std::string text = full;
  // "/.../" alone takes five characters, so for a smaller limit the path is returned uncut.
  if (max_length < std::ssize(kEllipsis) + 1) return text;
  for (size_t end = full.find('/', 1); end != std::string::npos && std::ssize(text) > max_length;
       end = full.find('/', end + 1)) {
    // Each round cuts one more directory from the full path. With a limit of 13,
    // "/var/mail/in/a.zip" first gives 18 characters, then "/.../in/a.zip" with 13. The last name
    // is never cut.
    text = "/" + std::string(kEllipsis) + full.substr(end + 1);
  }
  return text;
}

std::string ExpandPathName(std::string_view path) {
  std::string directory = DirectoryPart(path);
  // A bare drive, as in "C:X", stands for the current directory.
  if (directory.empty() || EqualsIgnoreCase(directory, RootDrive())) {
    directory = CurrentDirectoryPath();
  } else if (!Contains(directory, ':') && directory != "\\" && !directory.starts_with("\\\\")) {
    // "\A\B" gets only the drive in front, while "A\B" gets the whole current directory.
    directory.insert(0, directory.starts_with('\\') ? RootDrive() : AppendBackslash(CurrentDirectoryPath()));
  }
  std::string full = AppendBackslash(directory) + FileNamePart(path);
  if (full.ends_with('\\')) full.pop_back();
  return full;
}

std::string ExpandFileMask(std::string_view mask, std::string_view base_directory, std::string_view default_extension) {
  if (mask.empty()) return {};
  const std::string extension(default_extension.empty() ? ".*" : default_extension);
  std::string full = SlashToBackslash(mask);
  if (EqualsIgnoreCase(full, RootDrive())) {
    full = AppendBackslash(CurrentDirectoryPath());
  } else if (full.size() > 1 && !HasDrive(full)) {
    const std::string base = base_directory.empty() ? CurrentDirectoryPath() : SlashToBackslash(base_directory);
    full = full.starts_with('\\') ? RootDrive() + full : ReplaceAll(AppendBackslash(base) + full, "\\\\", "\\");
  }

  // This tests the mask as given, so a bare "C:", which ends in a separator, also gets "*" behind
  // the current directory.
  if (EndsInSeparator(mask)) {
    full += '*' + extension;
  } else if (KesDirExists(full)) {
    full += "\\*" + extension;
  } else if (Contains(full, '\\') && !Contains(FileNamePart(full), '.')) {
    // Comes after the directory test, so that only a name that is no directory is extended:
    // "C:\IN\NEWS" with ".TXT" becomes "C:\IN\NEWS.TXT".
    full += extension;
  }
  return UpperCaseStr(full);
}

std::string NormaliseFileMask(std::string_view mask, std::string_view default_extension) {
  std::string text = SlashToBackslash(TrimText(mask));
  std::string all = "*." + std::string(default_extension.empty() ? "*" : default_extension);
  if (text.empty() || text == ".") return all;
  if (EndsInSeparator(text)) return text + all;
  // ".." is named outright because other texts ending in a dot are kept as masks, without asking
  // the disk.
  if (text == ".." || (!text.ends_with('.') && KesDirExists(text))) return text + '\\' + all;
  return text;
}

}  // namespace qx
