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

  // Whether an unsent message other than `excluded_number` (0 for none) attaches the file, however it spells the path.
  // When in doubt the answer is yes: for a message that cannot be read, and for every file unless Open succeeded.
  bool IsStillAttached(std::string_view path, uint32_t excluded_number) const;

 private:
  struct Attach {
    uint32_t MessageNumber = 0;
    std::string Path;
  };

  std::unordered_map<std::string, std::vector<Attach>> attaches_;  // by the file's own name, in upper case
  bool complete_ = false;
};

}  // namespace qx
