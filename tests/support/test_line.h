#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pseudo_line.h"
#include "support/temp_dir.h"

namespace qx::test {

// COM1 on a pseudo-terminal whose far end, with the modem lines, is in the test's hands.
//
// The port's threads run in real time. The operations of the first group wait until those have caught up, so a test on
// a FakeClock, which calls them from OnSleep, goes the same way every time. They are for the main thread only.
class TestLine {
 public:
  enum class Start : uint8_t {
    // The port is open at a locked 115200 bps, with or without carrier.
    kOnline,
    kOnHook,
    // The port is left for the test, or a program that it starts, to open.
    kClosed,
  };
  explicit TestLine(Start start = Start::kOnline);
  ~TestLine();

  void Send(std::string_view bytes);
  // What the program has sent since the last call.
  std::string Received();
  void SetCarrier(bool on);

  // For any one thread, such as that of a peer.
  void Write(std::string_view bytes);
  // Whatever has arrived; waits up to `limit_ms` of real time for the first byte.
  std::string Read(int limit_ms);

  void SetCts(bool on);
  ProgramLines Lines() const { return line_->Lines().ReadProgramLines(); }
  std::string Device() const { return directory_.Path("com1"); }
  // The device vanishes.
  void Unplug() { line_.reset(); }

 private:
  void SetLine(ModemLine line, bool on);

  TempDir directory_;
  std::unique_ptr<PseudoLine> line_;
};

}  // namespace qx::test
