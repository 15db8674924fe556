#include "toolkit/edited_text.h"

#include <algorithm>

namespace qx {
namespace {

constexpr char kBlank = ' ';

std::string Blanks(size_t count) {
  std::string blanks(count, kBlank);
  return blanks;
}

// A word is a run of anything but blanks, so that an address or a path is one. All of these stop at the line's end.
size_t SkipBlanks(std::string_view line, size_t column) {
  return std::min(line.find_first_not_of(kBlank, column), line.size());
}
size_t EndOfWord(std::string_view line, size_t column) { return std::min(line.find(kBlank, column), line.size()); }
size_t NextWord(std::string_view line, size_t column) { return SkipBlanks(line, EndOfWord(line, column)); }

// The start of the last word that begins in front of `column`, else of the line.
size_t PreviousWord(std::string_view line, size_t column) {
  const size_t in_word = line.substr(0, column).find_last_not_of(kBlank);
  return in_word == std::string_view::npos ? 0 : line.rfind(kBlank, in_word) + 1;
}

size_t Stepped(size_t from, int step) {
  return step < 0 ? from - std::min(from, static_cast<size_t>(-step)) : from + static_cast<size_t>(step);
}

}  // namespace

bool EditedText::Assign(std::string_view text) {
  const EditorError error = buffer_.Assign(text);
  cursor_ = {};
  block_ = {};
  read_only_ = modified_ = false;
  if (error != EditorError::kNone) report_(error);
  return error == EditorError::kNone;
}

void EditedText::MoveTo(TextPosition position) {
  cursor_.Line = std::min(position.Line, buffer_.LineCount() - 1);
  cursor_.Column = std::min(position.Column, std::max(kMaxLineLength, CurrentLine().size()));
}

void EditedText::MoveBy(int lines, int columns) {
  MoveTo({Stepped(cursor_.Line, lines), Stepped(cursor_.Column, columns)});
}

void EditedText::MoveWordLeft() {
  if (cursor_.Column > 0) {
    cursor_.Column = PreviousWord(CurrentLine(), cursor_.Column);
  } else if (cursor_.Line > 0) {
    cursor_ = buffer_.EndOfLine(cursor_.Line - 1);
  }
}

void EditedText::MoveWordRight() {
  if (!AtLineEnd()) {
    cursor_.Column = NextWord(CurrentLine(), cursor_.Column);
  } else if (!OnLastLine()) {
    ++cursor_.Line;
    cursor_.Column = SkipBlanks(CurrentLine(), 0);
  }
}

void EditedText::Type(char character) {
  const std::string_view text(&character, 1);
  const bool grows = insert_mode_ || AtLineEnd();
  const std::optional<TextPosition> end =
      grows ? InsertAtCursor(text) : Change({cursor_, {cursor_.Line, cursor_.Column + 1}}, text);
  if (!end) return;
  cursor_ = *end;
  if (grows) BreakOverlongLine();
}

void EditedText::Tab() {
  const size_t width = kTabWidth - cursor_.Column % kTabWidth;
  if (!insert_mode_ || read_only_ || AtLineEnd()) {
    MoveTo({cursor_.Line, cursor_.Column + width});
  } else if (const std::optional<TextPosition> end = InsertAtCursor(Blanks(width))) {
    cursor_ = *end;
    BreakOverlongLine();
  }
}

void EditedText::NewLine() {
  if (!insert_mode_ && !OnLastLine()) {
    cursor_ = {cursor_.Line + 1, 0};
    return;
  }
  const TextPosition place = insert_mode_ ? CursorInText() : buffer_.End();
  cursor_ = Change({place, place}, buffer_.LineEnd()).value_or(cursor_);
}

void EditedText::InsertLine() { Change({CursorInText(), CursorInText()}, buffer_.LineEnd()); }

void EditedText::CentreLine(size_t width) {
  const size_t indent = SkipBlanks(CurrentLine(), 0);
  if (indent == CurrentLine().size()) return;
  const size_t length = CurrentLine().find_last_not_of(kBlank) + 1 - indent;
  Change({{cursor_.Line, 0}, {cursor_.Line, indent}}, Blanks((width - std::min(width, length)) / 2));
}

void EditedText::DeleteLeft() {
  if (cursor_ == TextPosition{}) return;
  const TextPosition left =
      cursor_.Column > 0 ? TextPosition{cursor_.Line, cursor_.Column - 1} : buffer_.EndOfLine(cursor_.Line - 1);
  if (cursor_ != CursorInText() || Change({left, cursor_}, {})) cursor_ = left;
}

void EditedText::DeleteCharacter() {
  if (AtLineEnd()) {
    JoinNextLine();
  } else {
    Change({cursor_, {cursor_.Line, cursor_.Column + 1}}, {});
  }
}

void EditedText::DeleteWord() {
  if (AtLineEnd()) {
    JoinNextLine();
  } else {
    Change({cursor_, {cursor_.Line, NextWord(CurrentLine(), cursor_.Column)}}, {});
  }
}

void EditedText::DeleteToLineEnd() { Change({CursorInText(), buffer_.EndOfLine(cursor_.Line)}, {}); }

void EditedText::DeleteLine() {
  const TextPosition end = OnLastLine() ? buffer_.End() : TextPosition{cursor_.Line + 1, 0};
  cursor_ = Change({{cursor_.Line, 0}, end}, {}).value_or(cursor_);
}

std::optional<TextPosition> EditedText::ReplaceMatch(const TextRange& match, std::string_view replacement) {
  const size_t length = buffer_.Line(match.Begin.Line).size();
  const size_t new_length = length - (match.End.Column - match.Begin.Column) + replacement.size();
  if (new_length <= std::max(length, kMaxLineLength)) return Change(match, replacement);
  report_(EditorError::kLineTooLong);
  return std::nullopt;
}

std::optional<TextRange> EditedText::Block() const {
  return block_shown_ && !block_.Empty() ? std::optional(block_) : std::nullopt;
}

void EditedText::MarkBlockBegin() { MarkBlock({CursorInText(), block_.End}); }

void EditedText::MarkBlockEnd() { MarkBlock({block_.Begin, CursorInText()}); }

void EditedText::MarkWord() {
  const size_t start = PreviousWord(CurrentLine(), cursor_.Column + 1);
  MarkBlock({{cursor_.Line, start}, {cursor_.Line, EndOfWord(CurrentLine(), start)}});
}

void EditedText::InsertBlock(std::string_view text) {
  if (const std::optional<TextPosition> end = InsertAtCursor(text)) MarkBlock({cursor_, *end});
}

void EditedText::CopyBlock() {
  if (Block()) InsertBlock(buffer_.Text(block_));
}

void EditedText::MoveBlock() {
  if (!Block() || (cursor_ >= block_.Begin && cursor_ <= block_.End)) return;
  const TextRange source = block_;
  const TextPosition old_cursor = cursor_;
  const std::string text = buffer_.Text(source);

  // Taken out first, so that a block can be moved in a full buffer too.
  if (!Change(source, {})) return;
  cursor_ = Shifted(cursor_, source, source.Begin);
  if (const std::optional<TextPosition> end = InsertAtCursor(text)) {
    MarkBlock({cursor_, *end});
  } else {
    Change({source.Begin, source.Begin}, text);
    MarkBlock(source);
    cursor_ = old_cursor;
  }
}

void EditedText::DeleteBlock() {
  if (Block()) cursor_ = Change(block_, {}).value_or(cursor_);
}

void EditedText::IndentBlock() {
  ForEachBlockLine([this](size_t line) {
    return buffer_.Line(line).empty() || Change({{line, 0}, {line, 0}}, Blanks(kIndentWidth));
  });
}

void EditedText::UnindentBlock() {
  ForEachBlockLine([this](size_t line) {
    return Change({{line, 0}, {line, std::min(SkipBlanks(buffer_.Line(line), 0), kIndentWidth)}}, {}).has_value();
  });
}

std::optional<TextPosition> EditedText::Change(TextRange range, std::string_view text) {
  if (read_only_) return std::nullopt;
  if (range.Empty() && text.empty()) return range.Begin;
  const TextBuffer::Change change = buffer_.Replace(range, text);
  if (change.Error != EditorError::kNone) {
    report_(change.Error);
    return std::nullopt;
  }
  block_ = {Shifted(block_.Begin, range, change.End), Shifted(block_.End, range, change.End)};
  modified_ = true;
  return change.End;
}

std::optional<TextPosition> EditedText::InsertAtCursor(std::string_view text) {
  const TextPosition place = CursorInText();
  return Change({place, place}, Blanks(cursor_.Column - place.Column).append(text));
}

void EditedText::BreakOverlongLine() {
  if (CurrentLine().size() <= kMaxLineLength) return;
  const TextPosition limit{cursor_.Line, kMaxLineLength};
  if (const std::optional<TextPosition> end = Change({limit, limit}, buffer_.LineEnd())) {
    cursor_ = Shifted(cursor_, {limit, limit}, *end);
    report_(EditorError::kLineBroken);
  }
}

void EditedText::JoinNextLine() {
  if (OnLastLine()) return;
  const TextPosition end = buffer_.EndOfLine(cursor_.Line);
  Change({end, {cursor_.Line + 1, 0}}, Blanks(cursor_.Column - end.Column));
}

void EditedText::MarkBlock(const TextRange& block) {
  block_ = block;
  block_shown_ = true;
}

void EditedText::ForEachBlockLine(const std::function<bool(size_t line)>& action) const {
  if (!Block()) return;
  const size_t end = block_.End.Line + (block_.End.Column > 0 ? 1 : 0);
  size_t line = block_.Begin.Line;
  while (line < end && action(line)) ++line;
}

TextPosition EditedText::CursorInText() const { return std::min(cursor_, buffer_.EndOfLine(cursor_.Line)); }

}  // namespace qx
