#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

// Takes a script apart into lines and words, a block at a time. Control characters count as blanks; comments, empty
// lines and what a line holds beyond 255 characters are never seen.
class ScriptReader {
 public:
  static constexpr size_t kBlockSize = 512;
  static constexpr size_t kMaxWordLength = 80;

  // Gives the block at an offset, which is shorter only at the end of the script; none when it cannot be read.
  using BlockSource = std::function<std::optional<std::string>(size_t offset)>;

  explicit ScriptReader(BlockSource source);

  // Nobody can write to the file while the reader lives. None, with LastKesError, when it cannot be opened or read.
  static std::optional<ScriptReader> Open(std::string_view path);
  static ScriptReader OfText(std::string text);

  // The next word, from a later line if need be; empty at the end of the script.
  std::string Word();

  // These stay on the line of the last word, and are empty when it has no more.
  std::string WordOnLine();
  std::string RestOfLine();

  // Of the last word, from 1. CR LF, a lone CR and a lone LF each end a line.
  int LineNumber() const { return line_number_; }

  // A script of one block is not read again.
  void Rewind();

  // A block could not be read, and the script seems to end before that line.
  bool Failed() const { return failed_; }

 private:
  void Fill(size_t offset);
  std::optional<char> Peek();
  bool ReadLine();

  BlockSource source_;
  std::string block_;
  size_t block_offset_ = 0;
  size_t block_position_ = 0;
  bool failed_ = false;
  std::string line_;
  size_t line_position_ = 0;
  int line_number_ = 0;
};

}  // namespace qx
