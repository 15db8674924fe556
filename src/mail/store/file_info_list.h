// The file-attach list QXFILINF.QX$: which message refers to which file. It keeps a file that was sent for one message
// from being deleted or truncated while another message still needs it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qx {

std::string FileInfoListPath();

// One line of the list, with its line end.
std::string MakeFileInfoLine(uint32_t message_number, std::string_view file_name);

// Adds a line, creating the list when there is none. A failure is logged.
[[nodiscard]] bool AppendFileInfoLine(uint32_t message_number, std::string_view file_name);

class FileInfoListReader {
 public:
  // Reads the list as it is now. A failure is logged.
  [[nodiscard]] bool Open();

  // Whether an unsent message other than `excluded_number` (0 for none) attaches one of the blank-separated `names`.
  // When in doubt the answer is yes: for a message that cannot be read, and for every name unless Open succeeded.
  bool IsStillAttached(std::string_view names, uint32_t excluded_number) const;

 private:
  std::unordered_map<std::string, std::vector<uint32_t>> messages_;  // by file name in upper case
  bool complete_ = false;
};

}  // namespace qx
