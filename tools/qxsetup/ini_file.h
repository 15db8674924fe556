// The text that qxsetup reads: "[section]" lines, "key = value" lines, and comment lines that begin with ";" or "#".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx {

struct IniProblem {
  int Line = 0;  // 0: the file as a whole
  std::string Message;
};
using IniProblems = std::vector<IniProblem>;

struct IniEntry {
  int Line = 0;
  std::string Key;    // in lower case
  std::string Value;  // without the blanks, and the double quotes, around it
};

struct IniSection {
  int Line = 0;
  std::string Name;  // in lower case
  std::vector<IniEntry> Entries;
};

// The sections in the order of the text. A line that cannot be used is added to `problems`.
std::vector<IniSection> ParseIni(std::string_view text, IniProblems& problems);

// The parts of `text` between separators, trimmed; empty parts are left out.
std::vector<std::string> SplitList(std::string_view text, char separator = ',');

}  // namespace qx
