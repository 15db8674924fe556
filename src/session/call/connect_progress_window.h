#pragma once

#include <string_view>

#include "toolkit/window.h"

namespace qx {

// The window of an outbound call from the connect until the session is established: who was called, the last line that
// the remote sent, and what the handshake is doing.
class ConnectProgressWindow {
 public:
  // Shows the window for the remote of the current call.
  explicit ConnectProgressWindow(std::string_view connect_line);

  // Shows what the handshake is doing. A text that begins with a log class is logged, and shown without the class.
  void Status(std::string_view text);
  // Shows a line received from the remote.
  void Line(std::string_view text);
  // Takes the window off the screen. Status texts are still logged afterwards.
  void Close() { window_.Hide(); }

 private:
  void WriteRow(int row, std::string_view left, std::string_view right = {}) const;

  Window window_;
};

}  // namespace qx
