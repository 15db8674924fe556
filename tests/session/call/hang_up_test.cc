/*
 * Checks how a call is ended: by the operator, by a lost carrier, by dropping DTR, or because
 * another task already has a session with the same node. The fixture joins a fake clock to a test
 * line, so that the modem reacts while the code under test sleeps. The tests share the global call
 * state and read the outcome from the carrier, the clock, the screen and the log.
 */
#include "session/call/hang_up.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/files/file_ops.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/status/call_state.h"
#include "foundation/text/strings.h"
#include "line/port/port.h"
#include "mail/outbound/work_files.h"
#include "session/call/node_busy.h"
#include "startup/config/mailer_setup.h"
#include "support/catch_exit.h"
#include "support/fake_clock.h"
#include "support/mail_folder.h"
#include "support/operator.h"
#include "support/test_line.h"

namespace qx {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class CallEnd : public testing::Test {
 protected:
  CallEnd() {
    g_mailer.Options = MailerOption::kHangUpByDtrOnly;
    g_call.RemoteAkas = {{{2, 280, 1, 0}}, {{2, 280, 2, 0}}};
    // The modem's answer to a low DTR has to come during a sleep, as the code under test waits
    // there. Each sleep also takes 40 ms, which lets its time limits run out.
    clock_.OnSleep([this] {
      if (!line_.Lines().Dtr && obeys_dtr_) line_.SetCarrier(false);
      clock_.AdvanceMs(40);
    });
    folder_.TakeLog();
  }

  // Names the second of the caller's two addresses, so a wait that looked at the first alone would
  // miss the file.
  static std::string SemaphoreOf(const char* task) { return NodeSessionSemaphoreName({2, 280, 2, 0}) + task; }

  test::MailFolder folder_;
  test::TestLine line_;
  test::FakeClock clock_;
  bool obeys_dtr_ = true;
};

TEST_F(CallEnd, EscHangsUpUnlessTheKeyboardIsLocked) {
  SetKeyboardLockPassword("secret");
  test::InjectKeys({Key::kEsc});
  EXPECT_FALSE(CallAbortCheck(PortConnection(), nullptr));

  SetKeyboardLockPassword("");
  // One check takes one key: F1 is used up by the first call, and Esc ends the call in the second.
  test::InjectKeys({Key::kF1, Key::kEsc});
  EXPECT_FALSE(CallAbortCheck(PortConnection(), nullptr));
  EXPECT_TRUE(CallAbortCheck(PortConnection(), nullptr));
  EXPECT_TRUE(g_call.OperatorAbort);
  EXPECT_FALSE(ComCarrier());
  EXPECT_THAT(folder_.TakeLog(), ElementsAre("  Terminating call"));
}

TEST_F(CallEnd, ALostCarrierEndsTheCallForGood) {
  line_.SetCarrier(false);
  EXPECT_TRUE(CallAbortCheck(PortConnection(), nullptr));
  line_.SetCarrier(true);
  // The carrier is back, yet the call stays ended, because the loss is remembered.
  EXPECT_TRUE(CallAbortCheck(PortConnection(), nullptr));
  EXPECT_FALSE(g_call.OperatorAbort);
}

TEST_F(CallEnd, ACarrierThatSurvivesEndsTheProgram) {
  obeys_dtr_ = false;
  EXPECT_EQ(test::CatchExit([] { HangUpCall(PortConnection(), nullptr); }), ExitReason::kModemNotResponding);
  // The modem gets at least 20 seconds to drop the carrier before the program gives up.
  EXPECT_GE(clock_.ElapsedMs(), 20000);
}

TEST_F(CallEnd, WaitsForAnotherTasksSemaphoreButNotForItsOwn) {
  // Task 00 is the one running here; its own file is recognized in lower case too.
  ASSERT_TRUE(KesTouchFile(LowerCaseStr(SemaphoreOf("00"))));
  EXPECT_FALSE(WaitForNodeSemaphores());

  ASSERT_TRUE(KesTouchFile(SemaphoreOf("0A")));
  EXPECT_TRUE(WaitForNodeSemaphores());
  EXPECT_EQ(clock_.ElapsedMs() / 1000, 21);
  EXPECT_EQ(line_.Received(), std::string(6, '\0'));

  test::InjectKeys({Key::kAltX});
  EXPECT_TRUE(WaitForNodeSemaphores());
  // Alt-X ends the wait before another second passes, and the line is left connected.
  EXPECT_EQ(clock_.ElapsedMs() / 1000, 21);
  EXPECT_TRUE(ComCarrier());

  g_call.CallAborted = false;
  // The other task finishes during a sleep, and the wait then reports a free node.
  clock_.OnSleep([] { KesDeleteFile(SemaphoreOf("0A")); });
  EXPECT_FALSE(WaitForNodeSemaphores());
}

TEST_F(CallEnd, TheProgressWindowLogsTextsThatHaveAClassEvenWhenClosed) {
  g_call.Remote = {.SystemName = "Hub", .Address = {2, 280, 1, 0}};
  ConnectProgressWindow window("CONNECT 9600");
  window.Line("\nWelcome\r");
  window.Status("Initiating remote");
  window.Status("? Session handshake failure");
  EXPECT_THAT(test::ScreenText(), AllOf(HasSubstr("Hub"), HasSubstr("2:280/1"), HasSubstr("CONNECT 9600"),
                                        HasSubstr("\xB3 Welcome"), HasSubstr("\xB3 Session handshake failure")));
  window.Close();
  window.Status("? Carrier lost");
  EXPECT_THAT(test::ScreenText(), Not(HasSubstr("Carrier")));
  // "Initiating remote" has no class character in front and is missing here, while "Carrier lost"
  // is logged although the window was closed.
  EXPECT_THAT(folder_.TakeLog(), ElementsAre("? Session handshake failure", "? Carrier lost"));
}

}  // namespace
}  // namespace qx
