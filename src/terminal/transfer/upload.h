#pragma once

#include <optional>
#include <string>

#include "terminal/state/terminal_state.h"

namespace qx {

// Sends files for the operator, and remembers what was last typed for them.
class Uploader {
 public:
  // Asks for the protocol and the files.
  void UploadDialog();

 private:
  // What was typed, with its macros expanded.
  std::optional<std::string> AskForNames(TerminalProtocol protocol);

  // None until the dialog is first used.
  std::optional<std::string> field_;
};

}  // namespace qx
