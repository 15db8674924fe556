/*
 * Reads the body of a CASE block up to ENDCASE, as pairs of a condition and the command on the
 * rest of its line. Errors are returned in the block, and the first one stops the reading.
 */
#include "script/language/case_block.h"

#include <algorithm>

#include "foundation/text/macros.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr int kMaxEntries = 20;
constexpr size_t kMaxConditionLength = 40;
constexpr size_t kMaxCommandLength = 80;
constexpr char kQuote = '"';

// A quoted condition always takes a second word, and may run over several lines. A colon ends it early.
std::string ReadCondition(ScriptReader& reader) {
  std::string text = ExpandMacros(reader.Word());
  if (!text.starts_with(kQuote)) return text;
  do {
    const std::string word = ExpandMacros(reader.Word());
    if (word.empty() || word == ":") break;
    text += " " + word;
  } while (!text.ends_with(kQuote));
  return text;
}

std::string ReadCommand(ScriptReader& reader) {
  const std::string rest = ExpandMacros(reader.RestOfLine());
  // When nothing but blanks and colons is left, the search gives `npos`; the minimum turns that
  // into the length, so `substr` returns an empty command and does not throw.
  return rest.substr(std::min(rest.find_first_not_of(" :"), rest.size()), kMaxCommandLength);
}

}  // namespace

CaseBlock ReadCaseBlock(ScriptReader& reader) {
  CaseBlock block;
  for (int count = 0; !block.Error; ++count) {
    const std::string condition = ReadCondition(reader);
    if (EqualsIgnoreCase(condition, "endcase")) break;
    if (condition.empty()) {
      block.Error = "CASE without ENDCASE ()";
    } else if (count == kMaxEntries) {
      // `@default` and `@nocarrier` count towards the 20 as well. ENDCASE is tested first, so a
      // block with exactly 20 is accepted.
      block.Error = "Maximum number of CASE conditionals exceeded";
    } else if (EqualsIgnoreCase(condition, "@default")) {
      block.Default = ReadCommand(reader);
    } else if (EqualsIgnoreCase(condition, "@nocarrier")) {
      block.NoCarrier = ReadCommand(reader);
    } else {
      block.Entries.push_back({CutText(RemoveChar(condition, kQuote), kMaxConditionLength), ReadCommand(reader)});
    }
  }
  return block;
}

}  // namespace qx
