#include "foundation/process/command_line.h"

#include "foundation/text/strings.h"

namespace qx {

CommandLine& CommandLine::AddText(std::string_view configured_text) {
  if (pieces_.empty() || pieces_.back().Literal) pieces_.emplace_back();
  pieces_.back().Text += configured_text;
  return *this;
}

CommandLine& CommandLine::AddLiteral(std::string_view value) {
  // A NUL would cut the argument short.
  pieces_.push_back({RemoveChar(value, '\0'), true});
  return *this;
}

CommandLine& CommandLine::AddArgument(std::string_view value) {
  if (!pieces_.empty()) AddText(" ");
  return AddLiteral(value);
}

std::string CommandLine::DisplayText() const {
  std::string text;
  for (const Piece& piece : pieces_) text += piece.Text;
  return text;
}

}  // namespace qx
