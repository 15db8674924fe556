#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/text_buffer.h"

namespace qx {

// A text with its cursor, its marked block and its flags, and the operations of a text editor on them. It knows
// nothing of the screen. The cursor may stand beyond the end of its line; text that is put there fills the gap with
// blanks. An operation that would change a read-only text does nothing.
class EditedText {
 public:
  static constexpr size_t kTabWidth = 8;
  static constexpr size_t kIndentWidth = 2;
  // For what is typed or replaced. Longer lines of a file are kept as they are.
  static constexpr size_t kMaxLineLength = 4096;

  // Told why an operation was refused, or came out otherwise than asked.
  using ErrorReport = std::function<void(EditorError)>;

  explicit EditedText(ErrorReport report) : report_(std::move(report)) {}

  // Starts on another text, which is unmodified and writable. False, with an empty text, when it exceeds a limit.
  bool Assign(std::string_view text);
  const TextBuffer& Buffer() const { return buffer_; }

  bool InsertMode() const { return insert_mode_; }
  void ToggleInsertMode() { insert_mode_ = !insert_mode_; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly() { read_only_ = true; }
  bool Modified() const { return modified_; }
  void MarkSaved() { modified_ = false; }

  TextPosition Position() const { return cursor_; }
  // To the nearest place that the cursor can have.
  void MoveTo(TextPosition position);
  void MoveBy(int lines, int columns);
  void MoveWordLeft();
  void MoveWordRight();

  // These follow the insert mode.
  void Type(char character);
  void Tab();
  void NewLine();

  // Breaks the line at the cursor, which stays.
  void InsertLine();
  void CentreLine(size_t width);

  // At the start or the end of a line the first three join it to its neighbour.
  void DeleteLeft();
  void DeleteCharacter();
  void DeleteWord();
  void DeleteToLineEnd();
  void DeleteLine();

  // Replaces a match and returns the place behind the replacement; none when there is no room for it.
  std::optional<TextPosition> ReplaceMatch(const TextRange& match, std::string_view replacement);

  // The marked block while it is shown and not empty. Its ends follow every change of the text.
  std::optional<TextRange> Block() const;
  void MarkBlockBegin();
  void MarkBlockEnd();
  void MarkWord();
  void ToggleBlock() { block_shown_ = !block_shown_; }

  // After each of these three the text that was put at the cursor is the block.
  void InsertBlock(std::string_view text);
  void CopyBlock();
  void MoveBlock();

  void DeleteBlock();
  void IndentBlock();
  void UnindentBlock();

 private:
  // Every change goes through here. Returns the place behind the new text, or none when the change is refused.
  std::optional<TextPosition> Change(TextRange range, std::string_view text);
  std::optional<TextPosition> InsertAtCursor(std::string_view text);
  void BreakOverlongLine();
  void JoinNextLine();
  void MarkBlock(const TextRange& block);
  // Runs `action` on the number of each line that holds a part of the block, until it returns false.
  void ForEachBlockLine(const std::function<bool(size_t line)>& action) const;

  std::string_view CurrentLine() const { return buffer_.Line(cursor_.Line); }
  bool OnLastLine() const { return cursor_.Line + 1 == buffer_.LineCount(); }
  bool AtLineEnd() const { return cursor_.Column >= CurrentLine().size(); }
  // The cursor, or the end of its line when it stands beyond.
  TextPosition CursorInText() const;

  ErrorReport report_;
  TextBuffer buffer_;
  TextPosition cursor_;
  TextRange block_;
  bool block_shown_ = false;
  bool insert_mode_ = true;
  bool read_only_ = false;
  bool modified_ = false;
};

}  // namespace qx
