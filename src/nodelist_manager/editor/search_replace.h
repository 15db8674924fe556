#pragma once

#include <string>

#include "toolkit/text_editor.h"

namespace qx {

// Search and replace in an editor, from the cursor to the end of the text and without regard to case. The texts of one
// dialog are offered in the next.
class SearchReplace {
 public:
  explicit SearchReplace(TextEditor& editor) : editor_(editor) {}

  // Each asks for its texts, and then at every match what to do.
  void Search();
  void Replace();

 private:
  bool AskSearchText();
  bool AskBothTexts();
  // The first match, or none after telling the operator so.
  std::optional<TextRange> FindFirst(std::string_view title) const;
  std::optional<TextRange> Find(TextPosition from) const { return editor_.Text().Buffer().Find(pattern_, from); }

  TextEditor& editor_;
  std::string pattern_;
  std::string replacement_;
};

}  // namespace qx
