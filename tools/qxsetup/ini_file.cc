/*
 * Splits ini text into sections of keys and values. TakePart does the cutting for lines, keys and
 * lists alike: it returns the trimmed part and shortens the caller's view, so repeated calls walk
 * through the text. A line that cannot be used is recorded with its number and skipped, so one
 * pass finds the problems of the whole text.
 */
#include "qxsetup/ini_file.h"

#include <algorithm>

#include "foundation/text/strings.h"

namespace qx {
namespace {

// Takes the text up to the next separator, and the separator, off `text`.
std::string TakePart(std::string_view& text, char separator) {
  // Without a separator, the part is all that is left and `text` ends up empty, which ends the
  // callers' loops.
  const size_t end = std::min(text.find(separator), text.size());
  std::string part(TrimText(text.substr(0, end)));
  text.remove_prefix(std::min(end + 1, text.size()));
  return part;
}

IniEntry ParseEntry(int number, std::string_view line) {
  // Only the first "=" splits, so "a=b=c" gives the key "a" and the value "b=c".
  const std::string key = LowerCaseStr(TakePart(line, '='));
  std::string value(TrimText(line));
  // Quotes come off after the trimming, so blanks inside them stay. The size test keeps a lone
  // quote from counting as both ends.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return {number, key, value};
}

void AddEntry(IniSection& section, const IniEntry& entry, IniProblems& problems) {
  // The first value stays.
  if (std::ranges::find(section.Entries, entry.Key, &IniEntry::Key) != section.Entries.end()) {
    problems.push_back({entry.Line, entry.Key + ": given twice in this section"});
  } else {
    section.Entries.push_back(entry);
  }
}

}  // namespace

std::vector<IniSection> ParseIni(std::string_view text, IniProblems& problems) {
  std::vector<IniSection> sections;
  // Blank and comment lines count too, so the numbers match the file.
  for (int number = 1; !text.empty(); ++number) {
    const std::string line = TakePart(text, '\n');
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    // A lone "[" fails the second test, so the length below cannot wrap round.
    if (line.front() == '[' && line.back() == ']') {
      // A repeated name starts a new section; entries are not merged, nor compared across the two.
      sections.push_back({number, LowerCaseStr(TrimText(line.substr(1, line.size() - 2))), {}});
    } else if (line.find('=') == std::string::npos) {
      problems.push_back({number, "expected \"[section]\" or \"key = value\""});
    } else if (sections.empty()) {
      problems.push_back({number, "a setting must follow a \"[section]\" line"});
    } else {
      AddEntry(sections.back(), ParseEntry(number, line), problems);
    }
  }
  return sections;
}

std::vector<std::string> SplitList(std::string_view text, char separator) {
  std::vector<std::string> parts;
  while (!text.empty()) {
    // Empty parts are dropped: "a,,b," gives "a" and "b".
    if (std::string part = TakePart(text, separator); !part.empty()) parts.push_back(std::move(part));
  }
  return parts;
}

}  // namespace qx
