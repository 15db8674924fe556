#pragma once

#include <deque>
#include <functional>
#include <string>

#include "support/fake_clock.h"
#include "support/test_line.h"

namespace qx::test {

// The remote system of a call in progress. It goes on with its script whenever the program waits, and its modem drops
// carrier when the program drops DTR. Steps left over at its end fail the test.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(FakeClock& clock);
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;
  ~ScriptedPeer();

  // Waits until the program has sent these bytes, somewhere behind those last awaited.
  ScriptedPeer& Await(std::string bytes);
  ScriptedPeer& Send(std::string bytes);
  ScriptedPeer& Pause(int milliseconds);
  ScriptedPeer& HangUp();

  // All that the program has sent in this call.
  const std::string& Heard();

  // Carrier is up again, and nothing has been said.
  void NewCall();

 private:
  struct Step {
    std::string Description;
    std::function<bool()> TryIt;
  };

  void TakeTurn();
  void ExpectScriptDone();

  FakeClock& clock_;
  TestLine line_;
  std::deque<Step> steps_;
  std::string heard_;
  size_t awaited_ = 0;
  int64_t step_start_ms_ = 0;
  int dtr_drops_ = 0;
};

}  // namespace qx::test
