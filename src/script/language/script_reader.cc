#include "script/language/script_reader.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "foundation/files/kes_file.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr char kCommentStart = ';';

}  // namespace

ScriptReader::ScriptReader(BlockSource source) : source_(std::move(source)) { Fill(0); }

std::optional<ScriptReader> ScriptReader::Open(std::string_view path) {
  const auto file = std::make_shared<KesFile>();
  if (!KesFileOpen(path, kReadDenyWrite, *file)) return std::nullopt;
  ScriptReader reader([file](size_t offset) -> std::optional<std::string> {
    Bytes block(kBlockSize);
    const int64_t count = KesFileSeek(*file, static_cast<int64_t>(offset)) < 0 ? -1 : KesFileRead(*file, block);
    if (count < 0) return std::nullopt;
    return CutText(AsText(block), static_cast<size_t>(count));
  });
  if (reader.Failed()) return std::nullopt;
  return reader;
}

ScriptReader ScriptReader::OfText(std::string text) {
  return ScriptReader([text = std::move(text)](size_t offset) { return text.substr(offset, kBlockSize); });
}

std::string ScriptReader::Word() {
  std::string word = WordOnLine();
  while (word.empty() && ReadLine()) word = WordOnLine();
  return word;
}

std::string ScriptReader::WordOnLine() { return CutText(NextBlankWord(line_position_, line_), kMaxWordLength); }

std::string ScriptReader::RestOfLine() {
  return TrimText(line_.substr(std::min(std::exchange(line_position_, line_.size()), line_.size())));
}

void ScriptReader::Rewind() {
  if (block_offset_ != 0) Fill(0);
  block_position_ = line_position_ = 0;
  line_.clear();
  line_number_ = 0;
}

void ScriptReader::Fill(size_t offset) {
  const std::optional<std::string> block = source_(offset);
  failed_ = !block;
  block_ = block.value_or("");
  block_offset_ = offset;
  block_position_ = 0;
}

std::optional<char> ScriptReader::Peek() {
  if (block_position_ == kBlockSize) Fill(block_offset_ + kBlockSize);
  if (block_position_ == block_.size()) return std::nullopt;
  return block_[block_position_];
}

bool ScriptReader::ReadLine() {
  if (!Peek()) return false;
  line_.clear();
  line_position_ = 0;
  ++line_number_;
  while (const std::optional<char> c = Peek()) {
    ++block_position_;
    if (*c == ascii::kCr && Peek() == ascii::kLf) ++block_position_;
    if (*c == ascii::kCr || *c == ascii::kLf) break;
    if (line_.size() < kMaxTextLength) line_ += kBlankAndControls.Has(*c) ? ' ' : *c;
  }
  // Half a command could do what the whole one would not.
  line_ = failed_ ? "" : line_.substr(0, line_.find(kCommentStart));
  return !failed_;
}

}  // namespace qx
