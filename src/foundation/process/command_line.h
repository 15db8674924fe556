#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx {

// A command line in which the operator's text and values from outside stay apart. Only the text is ever split, unquoted
// or shown to a shell; a value reaches the child exactly as it is, within the argument that it stands in.
class CommandLine {
 public:
  struct Piece {
    std::string Text;
    bool Literal = false;
  };

  CommandLine() = default;
  explicit CommandLine(std::string_view configured_text) { AddText(configured_text); }

  CommandLine& AddText(std::string_view configured_text);

  // A value that joins whatever stands directly before and behind it.
  CommandLine& AddLiteral(std::string_view value);

  // A value as an argument of its own; on an empty line, as the program.
  CommandLine& AddArgument(std::string_view value);

  // The whole line, for the log and the screen only.
  std::string DisplayText() const;

  const std::vector<Piece>& Pieces() const { return pieces_; }

 private:
  std::vector<Piece> pieces_;
};

}  // namespace qx
