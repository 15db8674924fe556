/*
 * Builds marked help text word by word, highlighting what precedes a word's first dash; a word
 * without a dash goes through unchanged.
 */
#include "terminal/store/key_help.h"

#include "foundation/text/strings.h"
#include "toolkit/marked_text.h"

namespace qx {

std::string KeyHelp(std::string_view text) {
  std::string line;
  for (const std::string& word : SplitFields(text, ' ')) {
    const size_t dash = word.find('-');
    line += (dash == std::string::npos ? word : Highlighted(word.substr(0, dash)) + word.substr(dash)) + ' ';
  }
  return CutText(line, line.size() - 1);
}

}  // namespace qx
