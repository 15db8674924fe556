// Calls through a real qxmodem.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial_device.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace qx::test {

// A running qxmodem with a modem for each of `numbers`. `options` are further arguments, such as {"--pace", "9600"}.
class TestExchange {
 public:
  explicit TestExchange(const std::vector<std::string>& numbers, const std::vector<std::string>& options = {});

  // The port of a number's modem: the value for QX_COM1.
  std::string Device(std::string_view number) const { return directory_.Path(number); }
  // So far, a line "<seconds> <number>: <event>" for every command, result and DTR drop.
  std::string Trace() const { return directory_.Read("trace"); }

  // Drop carrier, or damage a few of the next bytes each way. False when no connection was up.
  [[nodiscard]] bool Cut();
  [[nodiscard]] bool Crackle();

 private:
  bool Strike(int signal);

  TempDir directory_;
  std::unique_ptr<ChildProcess> process_;
};

// The test itself at a modem's port: a human caller, or a mailer whose bytes are laid out by hand.
class TestCaller {
 public:
  explicit TestCaller(const std::string& device) : path_(device), device_(SerialDevice::Open(device)) {}

  // Both return once the connect line has been read, or false.
  [[nodiscard]] bool Dial(std::string_view number);
  [[nodiscard]] bool Answer();
  // Pulses DTR.
  void HangUp();
  // Leaves the call up for whoever opens the port next.
  void KeepCallAtClose() { device_->KeepDtrAtClose(); }
  bool Carrier() const;

  void Send(std::string_view bytes);
  // Takes what arrives up to and including `text`; empty, and nothing is taken, when it does not come in time.
  std::string ReadThrough(std::string_view text, int limit_seconds = 60);
  bool Sees(std::string_view text, int limit_seconds = 60) { return !ReadThrough(text, limit_seconds).empty(); }
  // Takes `count` bytes, or as many as come in time.
  std::string Read(size_t count, int limit_seconds = 60);
  // Takes what has come, without waiting.
  std::string TakeWaiting();

 private:
  void Fetch();

  std::string path_;
  std::unique_ptr<SerialDevice> device_;
  std::string unread_;
};

}  // namespace qx::test
