/*
 * Stores a text as a list of lines, each with its own line end, and replaces ranges in it within
 * limits on bytes and lines. Assign fills the emptied buffer through Replace, which splits the new
 * text, checks both limits against the result and only then touches the stored lines. The stored
 * endings are empty or view the constants below, so they outlive the text they came from. size_ is
 * a running total, so whatever changes lines_ must change it too.
 */
#include "toolkit/text_buffer.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/code_page.h"

namespace qx {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLf = "\n";

}  // namespace

// A position at the start of the range stays in front of the new text, and one inside falls back
// to the start. With {0,2}-{1,3} replaced and the new end at {0,5}, {1,7} becomes {0,9}, while
// {4,1} only changes its line and becomes {3,1}.
TextPosition Shifted(TextPosition position, const TextRange& replaced, TextPosition new_end) {
  if (position <= replaced.Begin) return position;
  if (position < replaced.End) return replaced.Begin;
  if (position.Line == replaced.End.Line) return {new_end.Line, new_end.Column + position.Column - replaced.End.Column};
  return {new_end.Line + position.Line - replaced.End.Line, position.Column};
}

std::string_view EditorErrorText(EditorError error) {
  switch (error) {
    case EditorError::kNone:
      break;
    case EditorError::kBufferFull:
      return "Edit buffer is full";
    case EditorError::kLineTooLong:
      return "Line too long";
    case EditorError::kLineBroken:
      return "Line too long, carriage return inserted";
    case EditorError::kLineLimitReached:
      return "Limit on number of lines has been reached";
    case EditorError::kLineLimitExceeded:
      return "Limit on number of lines has been exceeded";
    case EditorError::kFileTooLarge:
      return "File too large to edit";
    case EditorError::kFileEmpty:
      return "File is empty";
  }
  return {};
}

EditorError TextBuffer::Assign(std::string_view text) {
  *this = {};
  if (text.size() > kMaxSize) return EditorError::kFileTooLarge;
  // The size is checked and the buffer is empty, so the line limit is all that Replace can still
  // refuse.
  if (Replace({}, text).Error != EditorError::kNone) return EditorError::kLineLimitExceeded;
  if (LineCount() > 1) line_end_ = lines_.front().Ending;
  return EditorError::kNone;
}

std::string TextBuffer::Text(const TextRange& range) const {
  std::string text;
  size_t column = range.Begin.Column;
  for (size_t line = range.Begin.Line; line < range.End.Line; ++line) {
    // The exchange yields the start column for the first line and 0 for those after it.
    text.append(Line(line).substr(std::exchange(column, 0))).append(lines_[line].Ending);
  }
  return text.append(Line(range.End.Line).substr(column, range.End.Column - column));
}

std::string TextBuffer::WithOwnLineEnds(std::string_view text) const {
  std::string result;
  for (const StoredLine& line : SplitLines(text)) result.append(line.Text).append(line.Ending.empty() ? "" : line_end_);
  return result;
}

TextBuffer::Change TextBuffer::Replace(const TextRange& range, std::string_view text) {
  const size_t new_size = size_ - SizeOf(range) + text.size();
  if (new_size > kMaxSize) return {EditorError::kBufferFull};
  std::vector<StoredLine> pieces = SplitLines(text);
  if (LinesAfter(range, pieces) > kMaxLines) return {EditorError::kLineLimitReached};

  const size_t breaks = pieces.size() - 1;
  // The start column counts only when the new text has no break: "xyz" put at {3,5} ends at {3,8},
  // "ab\ncd" at {4,2}. This must be worked out before Splice adds the old tail to the last piece.
  const TextPosition end{range.Begin.Line + breaks, (breaks == 0 ? range.Begin.Column : 0) + pieces.back().Text.size()};
  if (breaks == 0 && range.Begin.Line == range.End.Line) {
    lines_[end.Line].Text.replace(range.Begin.Column, range.End.Column - range.Begin.Column, text);
  } else {
    Splice(range, std::move(pieces));
  }
  size_ = new_size;
  return {.End = end};
}

std::optional<TextRange> TextBuffer::Find(std::string_view pattern, TextPosition from) const {
  const std::string capitals = UpperCaseStr(pattern);
  for (size_t line = from.Line; line < LineCount(); ++line) {
    const std::string_view text = Line(line);
    const size_t start = line == from.Line ? std::min(from.Column, text.size()) : 0;
    const auto* match = std::search(text.begin() + start, text.end(), capitals.begin(), capitals.end(),
                                    [](char character, char capital) { return UpCaseChar(character) == capital; });
    if (match == text.end()) continue;
    const auto column = static_cast<size_t>(match - text.begin());
    return TextRange{{line, column}, {line, column + pattern.size()}};
  }
  return std::nullopt;
}

std::vector<TextBuffer::StoredLine> TextBuffer::SplitLines(std::string_view text) {
  std::vector<StoredLine> lines;
  for (size_t feed = text.find(kLf); feed != std::string_view::npos; feed = text.find(kLf)) {
    const std::string_view line = text.substr(0, feed + 1);
    // A CR without LF stays in the line. "a\r\nb\nc" gives "a" with CR LF, "b" with LF and "c"
    // without an end. Even an empty text gives one piece, which the callers need for front and
    // back.
    const std::string_view ending = line.ends_with(kCrLf) ? kCrLf : kLf;
    lines.push_back({std::string(line.substr(0, line.size() - ending.size())), ending});
    text.remove_prefix(line.size());
  }
  lines.push_back({std::string(text), {}});
  return lines;
}

size_t TextBuffer::SizeOf(const TextRange& range) const {
  size_t size = range.End.Column;
  for (size_t line = range.Begin.Line; line < range.End.Line; ++line) {
    size += lines_[line].Text.size() + lines_[line].Ending.size();
  }
  return size - range.Begin.Column;
}

size_t TextBuffer::LinesAfter(const TextRange& range, const std::vector<StoredLine>& pieces) const {
  const size_t breaks = pieces.size() - 1;
  // If the range touches the last line, that line ends up empty only when nothing is left behind
  // the range, nothing new stands in the last piece and nothing remains in front of it. Otherwise
  // the old last line decides. With 30,000 lines and an empty one behind them, typing a character
  // at the end makes 30,001 and is refused.
  const bool last_is_empty = range.End.Line == End().Line ? range.End == End() && pieces.back().Text.empty() &&
                                                                (breaks > 0 || range.Begin.Column == 0)
                                                          : End().Column == 0;
  return LineCount() - (range.End.Line - range.Begin.Line) + breaks - (last_is_empty ? 1 : 0);
}

void TextBuffer::Splice(const TextRange& range, std::vector<StoredLine> pieces) {
  // What remains of the first and last line is copied into the pieces before those lines are
  // overwritten; a single piece receives both. Three old lines and one piece then mean erasing two
  // lines, three old and four pieces inserting one.
  pieces.front().Text.insert(0, Line(range.Begin.Line).substr(0, range.Begin.Column));
  pieces.back().Text.append(Line(range.End.Line).substr(range.End.Column));
  pieces.back().Ending = lines_[range.End.Line].Ending;

  // The lines behind the range move only once.
  const auto at = [this](size_t line) { return lines_.begin() + static_cast<ptrdiff_t>(line); };
  const size_t old_end = range.End.Line + 1;
  const size_t new_end = range.Begin.Line + pieces.size();
  if (new_end > old_end) {
    lines_.insert(at(old_end), new_end - old_end, {});
  } else {
    lines_.erase(at(new_end), at(old_end));
  }
  std::ranges::move(pieces, at(range.Begin.Line));
}

}  // namespace qx
