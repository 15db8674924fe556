#pragma once

#include <memory>
#include <string_view>

namespace qx {

// The window of an outbound call from the connect until the session is established: who was called, the last line that
// the remote sent, and what the handshake is doing.
class ConnectProgressWindow {
 public:
  // Shows the window for the remote of the current call.
  explicit ConnectProgressWindow(std::string_view connect_line);
  // Closes it and restores the cursor.
  ~ConnectProgressWindow();

  // Shows what the handshake is doing. A text that begins with a log class is logged, and shown without the class.
  void Status(std::string_view text);
  // Shows a line received from the remote.
  void Line(std::string_view text);
  // Takes the window off the screen. Status texts are still logged afterwards.
  void Close();

 private:
  struct View;
  std::unique_ptr<View> view_;
};

}  // namespace qx
