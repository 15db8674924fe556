#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "startup/config/directories.h"
#include "support/screen_checks.h"
#include "support/temp_dir.h"
#include "support/test_line.h"
#include "terminal/state/terminal_screen.h"
#include "terminal/state/terminal_state.h"

namespace qx::test {

// A terminal that logs, on a line without carrier, with an operator at its keyboard.
class TerminalTest : public ConsoleTest {
 protected:
  TerminalTest() {
    g_directories.System = g_directories.Semaphore = directory_.Path();
    g_program.TerminalModeActive = g_program.TerminalLogEnabled = true;
    g_log_settings = {.FileName = directory_.Path("log"), .LogLevelMask = kLogEverything};
    OpenLog(/*write_header=*/false);
    OpenTerminalScreen();
  }

  std::string Log() const { return directory_.Read("log"); }

  // Steps for the operator.
  void ExpectSent(std::string bytes) {
    operator_.Then([this, bytes = std::move(bytes)] { EXPECT_EQ(line_.Received(), bytes); });
  }
  void RemoteSends(std::string bytes) {
    operator_.Then([this, bytes = std::move(bytes)] { line_.Send(bytes); });
  }
  void SetCarrier(bool on) {
    operator_.Then([this, on] { line_.SetCarrier(on); });
  }

  TempDir directory_;
  TestLine line_{TestLine::Start::kOnHook};
};

}  // namespace qx::test
