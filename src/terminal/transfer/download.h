#pragma once

#include <string>

#include "terminal/state/terminal_state.h"

namespace qx {

// Receives files for the operator, and remembers where they last went.
class Downloader {
 public:
  // Asks for the protocol and the directory or, with Xmodem, the file.
  void DownloadDialog();

  // The remote has begun a Zmodem transfer. Asks nothing, unless no directory is known.
  void AutoDownload();

 private:
  // The configured one, until the operator has chosen another.
  void ProposeDirectory();
  bool AskForDirectory(TerminalProtocol protocol, bool fresh);
  bool AskForFile();
  void Receive(TerminalProtocol protocol) const;

  std::string directory_;
  // Xmodem sends no name.
  std::string file_name_;
};

}  // namespace qx
