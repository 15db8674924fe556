// Reading a text file line by line, with the comment and trimming rules that the configuration files share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/kes_file.h"

namespace qx {

enum class ReaderOption : uint32_t {
  kSkipCommentLines = 0x01,
  kTrimStart = 0x02,
  kTrimEnd = 0x04,
  kCloseAtEnd = 0x08,  // ProcessAll closes the file.
  kSharedOpen = 0x10,  // Open waits up to 10 s for another task.
};
QX_FLAGS(ReaderOption);

// The base of every reader of a text file. CR or LF ends a line and a line is cut at 255 characters; tabs, Ctrl-Z and
// the character 255 become blanks. By default a ";" starts a comment, and both ends are trimmed.
class TextLineReader {
 public:
  virtual ~TextLineReader() = default;

  // Refuses a device with kFileIsDevice.
  [[nodiscard]] bool Open(std::string_view name, OpenMode mode = kReadDenyNone);
  void Close();
  [[nodiscard]] bool Rewind();

  // With none, no character starts a comment.
  void SetCommentChar(std::optional<char> c) { comment_char_ = c; }
  void SetOptions(Flags<ReaderOption> options) { options_.Set(options); }
  void ClearOptions(Flags<ReaderOption> options) { options_.Clear(options); }

  // The next line. Empty at the end and after an error, but also for a line that is trimmed to nothing.
  std::string ReadLine();

  // Hands every line that is not empty to ProcessLine. LastError tells a read error from the end.
  void ProcessAll();

  KesErrorCode LastError() const { return last_error_; }
  bool AtEnd() const { return at_end_; }
  const std::string& FileName() const { return file_.Name; }

  // Its position is ahead of the lines, by up to a buffer.
  KesFile& FileRecord() { return file_; }

  // Where the line last read begins in the file.
  int64_t LineStartOffset() const { return line_start_offset_; }

 protected:
  // Returns false to stop.
  virtual bool ProcessLine(const std::string& /*line*/) { return false; }

 private:
  void Restart();
  bool FillBuffer();
  std::string ReadPhysicalLine();

  KesFile file_;
  Flags<ReaderOption> options_ = ReaderOption::kSkipCommentLines | ReaderOption::kTrimStart | ReaderOption::kTrimEnd;
  std::optional<char> comment_char_ = ';';
  Bytes buffer_;
  std::string_view unread_;
  int64_t file_offset_ = 0;
  int64_t line_start_offset_ = 0;
  bool at_end_ = false;
  KesErrorCode last_error_ = KesErrorCode::kNone;
};

}  // namespace qx
