#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/text_line_reader.h"

namespace qx {

// Runs the text of one message to QXSERVER, line by line. Kludge lines count as comments. A command that fails is
// logged, and the script goes on. The caller must have checked the password before ProcessAll.
class ServerRequestReader : public TextLineReader {
 public:
  ServerRequestReader();

  // The script has asked for its message to be deleted.
  bool RemoveMessage() const { return remove_message_; }

 private:
  bool ProcessLine(const std::string& line) override;
  void RunCommand(const std::string& command, const std::vector<std::string>& words, std::string_view line);
  void SetDebugMode(const std::string& command, std::string_view setting);
  void RunProgram(const std::string& program, const std::string& line) const;

  bool debug_mode_ = false;
  bool remove_message_ = false;
};

}  // namespace qx
