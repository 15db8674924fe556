#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// A place in front of a character. Both count from 0.
struct TextPosition {
  size_t Line = 0;
  size_t Column = 0;

  auto operator<=>(const TextPosition&) const = default;
};

struct TextRange {
  TextPosition Begin;
  TextPosition End;  // Behind the last character.

  bool Empty() const { return Begin >= End; }
};

// Where `position` is once the text in `replaced` has given way to one that ends at `new_end`.
TextPosition Shifted(TextPosition position, const TextRange& replaced, TextPosition new_end);

enum class EditorError : uint8_t {
  kNone,
  kBufferFull,
  kLineTooLong,
  kLineBroken,
  kLineLimitReached,
  kLineLimitExceeded,
  kFileTooLarge,
  kFileEmpty,
};

std::string_view EditorErrorText(EditorError error);

// The text of an editor, line by line. Every line keeps the end it came with, CR LF or LF, so that what was not
// changed is saved byte for byte. There is always a last line without an end, which may be empty.
//
// The positions of a range must lie in the text, at most at the end of their lines.
class TextBuffer {
 public:
  static constexpr size_t kCapacity = 3'072'000;
  // Three bytes of the capacity are kept for a last line end and an end mark.
  static constexpr size_t kMaxSize = kCapacity - 3;
  // An empty last line does not count.
  static constexpr size_t kMaxLines = 30'000;

  // Takes another text. One that exceeds a limit leaves the buffer empty.
  [[nodiscard]] EditorError Assign(std::string_view text);

  // In bytes, with the line ends.
  size_t Size() const { return size_; }
  size_t LineCount() const { return lines_.size(); }
  // Without its end.
  std::string_view Line(size_t line) const { return lines_[line].Text; }
  TextPosition EndOfLine(size_t line) const { return {line, Line(line).size()}; }
  TextPosition End() const { return EndOfLine(LineCount() - 1); }

  std::string Text() const { return Text({{}, End()}); }
  std::string Text(const TextRange& range) const;

  // What ends a new line: the same as the first line of the text assigned, else CR LF.
  std::string_view LineEnd() const { return line_end_; }
  // `text` with each of its line ends in that form.
  std::string WithOwnLineEnds(std::string_view text) const;

  struct Change {
    EditorError Error = EditorError::kNone;
    TextPosition End = {};  // Behind the new text.
  };

  // Puts `text` in the place of `range`, or changes nothing when the result would exceed a limit. A change within one
  // line takes no longer in a large text than in a small one.
  [[nodiscard]] Change Replace(const TextRange& range, std::string_view text);

  // The first match at or behind `from`, without regard to case. A match lies within one line.
  std::optional<TextRange> Find(std::string_view pattern, TextPosition from) const;

 private:
  struct StoredLine {
    std::string Text;
    std::string_view Ending;
  };

  static std::vector<StoredLine> SplitLines(std::string_view text);
  size_t SizeOf(const TextRange& range) const;
  // The lines that count towards the limit after a replacement.
  size_t LinesAfter(const TextRange& range, const std::vector<StoredLine>& pieces) const;
  void Splice(const TextRange& range, std::vector<StoredLine> pieces);

  std::vector<StoredLine> lines_{1};
  size_t size_ = 0;
  std::string_view line_end_ = "\r\n";
};

}  // namespace qx
