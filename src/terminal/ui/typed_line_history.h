#pragma once

#include <string>
#include <vector>

namespace qx {

// The last lines that the operator typed at the remote.
class TypedLineHistory {
 public:
  static constexpr size_t kMaxLines = 40;
  static constexpr size_t kMaxLineLength = 40;

  // Follows the typing: CR stores the line, BS and DEL take a character back.
  void NoteTyped(char character);

  // When all places are taken, a new line replaces the oldest in its place.
  const std::vector<std::string>& Lines() const { return lines_; }

  // The operator's command: the line chosen is sent again, without a CR.
  void ShowHistory() const;

 private:
  void StoreLine();

  std::string typed_line_;
  std::vector<std::string> lines_;
  size_t next_place_ = 0;
};

}  // namespace qx
