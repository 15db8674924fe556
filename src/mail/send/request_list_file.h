#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "foundation/files/kes_file.h"

namespace qx {

// A text file that is written line by line: our own request list, or a list for the request server.
class RequestListFile {
 public:
  enum class Existing { kAppend, kReplace };

  explicit RequestListFile(std::string path) : path_(std::move(path)) {}

  // Opens the file, creating it when it is missing. Appending to a list that is open changes nothing.
  [[nodiscard]] bool Open(Existing existing);
  bool IsOpen() const { return file_.IsOpen(); }

  // Writes the line and its end, 255 characters at most. An empty line is left out.
  [[nodiscard]] bool WriteLine(std::string_view line, std::string_view line_end = "\r\n");

  // The file stays, as it does when the object is destroyed. False, as for a write, when written lines may be lost.
  [[nodiscard]] bool Close();

  // Closes and deletes the file.
  void Delete();

  const std::string& Path() const { return path_; }
  KesErrorCode Error() const { return error_; }

  // The log line "? <file>: <reason>".
  std::string ErrorLine() const;

 private:
  bool Note(bool succeeded);

  std::string path_;
  KesFile file_;
  KesErrorCode error_ = KesErrorCode::kNone;
};

}  // namespace qx
