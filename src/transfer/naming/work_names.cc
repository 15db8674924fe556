/*
 * Makes hexadecimal file names from a counter shared by the whole process, and decodes tilde
 * escapes in a name.
 */
#include "transfer/naming/work_names.h"

#include "foundation/files/paths.h"
#include "foundation/text/numbers.h"
#include "foundation/time/now.h"

namespace qx {
namespace {

constexpr uint32_t kCounterSeedMask = 0xFFFFFF;

char Unescaped(char c) {
  switch (c) {
    case '_':
      return ' ';
    case '}':
      return '/';
    case '{':
      return '\\';
    case '$':
      return ':';
    case '\'':
      return ',';
    default:
      return c;
  }
}

}  // namespace

uint32_t NextNameCounter() {
  // The clock is read on the first call only; the mask keeps that seed below 0x1000000, and later
  // calls just count up.
  static uint32_t counter = static_cast<uint32_t>(MillisecondsToday()) & kCounterSeedMask;
  if (counter == 0) ++counter;  // 0 means "no number"
  return counter++;
}

std::string MakeHexFileName(std::string_view directory, uint32_t number) {
  return AppendBackslash(directory) + LongToHex(number == 0 ? NextNameCounter() : number);
}

std::string UnescapeTildeText(std::string_view text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    // "a~_b" becomes "a b"; a tilde at the very end has nothing to decode and is dropped.
    if (text[i] != '~') {
      result += text[i];
    } else if (++i < text.size()) {
      result += Unescaped(text[i]);
    }
  }
  return result;
}

}  // namespace qx
