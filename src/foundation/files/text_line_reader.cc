/*
 * Reads a text file through a fixed-size buffer and gives out its lines cleaned of comments and
 * outer blanks. FillBuffer loads the buffer, ReadPhysicalLine cuts raw lines from it, ReadLine
 * applies the options, and ProcessAll drives ReadLine and hands the results to the virtual
 * ProcessLine. The methods share last_error_ and at_end_, which tell a failed read from the end of
 * the file.
 */
#include "foundation/files/text_line_reader.h"

#include <algorithm>

#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr size_t kBufferSize = 24576;
constexpr int kSharedOpenTenths = 100;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool StandsForBlank(char c) { return c == '\t' || c == '\x1A' || c == '\xFF'; }

}  // namespace

bool TextLineReader::Open(std::string_view name, OpenMode mode) {
  Restart();
  const bool opened = options_.Has(ReaderOption::kSharedOpen) ? OpenSharedFile(name, mode, kSharedOpenTenths, file_)
                                                              : KesFileOpen(name, mode, file_);
  if (opened && (!KesFileIsDevice(file_) || Fail(KesErrorCode::kFileIsDevice))) return true;
  // Copied before Close, so that nothing the close does can replace the reason.
  last_error_ = LastKesError;
  Close();
  return false;
}

void TextLineReader::Close() {
  // last_error_ stays, so LastError still answers after ProcessAll has closed the file.
  KesFileCloseRead(file_);
  unread_ = {};
  at_end_ = false;
}

bool TextLineReader::Rewind() {
  Restart();
  if (file_.IsOpen() ? KesFileSeek(file_, 0) == 0 : Fail(KesErrorCode::kInvalidHandle)) return true;
  last_error_ = LastKesError;
  return false;
}

void TextLineReader::Restart() {
  unread_ = {};
  file_offset_ = 0;
  line_start_offset_ = 0;
  at_end_ = false;
  last_error_ = KesErrorCode::kNone;
}

bool TextLineReader::FillBuffer() {
  last_error_ = file_.IsOpen() ? KesErrorCode::kNone : KesErrorCode::kInvalidHandle;
  if (!file_.IsOpen() || at_end_) return false;
  // unread_ points into this buffer, so a refill may happen only once unread_ is empty.
  buffer_.resize(kBufferSize);
  const int64_t count = KesFileRead(file_, buffer_);
  if (count < 0) last_error_ = LastKesError;
  at_end_ = count == 0;
  unread_ = AsText(buffer_).substr(0, std::max<int64_t>(count, 0));
  return count > 0;
}

std::string TextLineReader::ReadPhysicalLine() {
  line_start_offset_ = file_offset_;
  std::string line;
  while (!unread_.empty() || FillBuffer()) {
    const size_t length = std::ranges::find_if(unread_, IsLineEnd) - unread_.begin();
    // Text past the limit is dropped but still consumed: of 300 characters 255 are kept, and
    // file_offset_ moves by all 300.
    line += unread_.substr(0, std::min(length, kMaxTextLength - line.size()));
    const bool complete = length < unread_.size();
    // Only one end character is taken, so CR LF yields an extra empty line, which ReadLine skips.
    const size_t taken = length + (complete ? 1 : 0);
    unread_.remove_prefix(taken);
    file_offset_ += static_cast<int64_t>(taken);
    if (complete) break;
  }
  return line;
}

std::string TextLineReader::ReadLine() {
  std::string line;
  do {
    line = ReadPhysicalLine();
    if (last_error_ != KesErrorCode::kNone) return {};
    if (options_.Has(ReaderOption::kSkipCommentLines) && !line.empty() && line[0] == comment_char_) line.clear();
  } while (line.empty() && !at_end_);

  // Without a match find gives npos, and the minimum keeps the whole line. "  a=1 ; x" becomes "
  // a=1 " here and "a=1" after trimming.
  if (comment_char_) line.resize(std::min(line.find(*comment_char_), line.size()));
  std::ranges::replace_if(line, StandsForBlank, ' ');
  // On an all-blank line npos + 1 is 0, so everything is erased.
  if (options_.Has(ReaderOption::kTrimEnd)) line.erase(line.find_last_not_of(' ') + 1);
  if (options_.Has(ReaderOption::kTrimStart)) line.erase(0, line.find_first_not_of(' '));
  return line;
}

void TextLineReader::ProcessAll() {
  while (true) {
    const std::string line = ReadLine();
    // A last line without a line end arrives with at_end_ already set, so it is processed before
    // that test.
    if (last_error_ != KesErrorCode::kNone || (!line.empty() && !ProcessLine(line)) || at_end_) break;
  }
  if (options_.Has(ReaderOption::kCloseAtEnd)) Close();
}

}  // namespace qx
