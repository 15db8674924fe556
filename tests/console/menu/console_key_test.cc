/*
 * Sends single console keys through HandleConsoleKey and checks its return value along with the
 * global state, screen, log and modem line the key affects. Where a key opens a menu, the
 * operator's keystrokes and the text to be seen are queued beforehand, because the call returns
 * only once the menu has closed. Checks queued with Then run while the menu is still open; the
 * plain assertions see the final state.
 */
#include "console/menu/console_key.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console/waiting_mailer.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/status/call_state.h"
#include "foundation/status/event_state.h"
#include "foundation/status/human_callers.h"
#include "startup/activity_monitor.h"
#include "startup/config/mailer_setup.h"
#include "startup/event_settings.h"
#include "support/catch_exit.h"

namespace qx {
namespace {

using ConsoleKeyTest = test::WaitingMailerTest;

TEST_F(ConsoleKeyTest, KeysWithoutAUseAreRefused) {
  for (const Key key : {Key::kAltB, Key::kTab, Key::kEnter, Key::kF1, KeyOfChar('p')}) {
    EXPECT_FALSE(HandleConsoleKey(key));
  }
  SetKeyboardLockPassword("secret");
  EXPECT_FALSE(HandleConsoleKey(Key::kAltP));
}

TEST_F(ConsoleKeyTest, HelpOpensTheFirstMenuAndAnUnattendedOneCloses) {
  operator_.Sees("Message editor  Alt-E").Sees("Message editor for reading and writing messages");
  operator_.Press(Key::kLeft).Sees("Answer               n/a").Sees("Not available unless Manual Answer is enabled");
  // No key is queued for the open menu beyond the Left above, so it has to close by itself. The
  // result may be a second off 45.
  const int64_t start = NowMs();
  EXPECT_TRUE(HandleConsoleKey(Key::kAltH));
  EXPECT_NEAR(NowMs() - start, 45'000, 1000);
  EXPECT_THAT(test::ScreenText(), testing::Not(testing::HasSubstr("Printer")));
  EXPECT_THAT(test::ScreenLine(ScreenRows()), testing::HasSubstr("Press Alt-H for help"));
}

TEST_F(ConsoleKeyTest, SettingsToggleInTheOpenMenuWhereTheyAreAvailable) {
  const auto toggle_all = [&] {
    for (int item = 0; item < 8; ++item) operator_.Press(Key::kEnter).Press(Key::kDown);
  };
  // Answer and Exit on mail are n/a in this round, so Enter on them must change nothing:
  // ExitOnMailEnabled is still true afterwards. The second round makes both available, and the
  // same keys switch them off.
  g_mailer.Options = MailerOption::kMailOnly;
  toggle_all();
  operator_.Sees("Human callers        n/a").Sees("Exit on mail         n/a").Sees("Pickup mail          No");
  operator_.Sees("Present all AKAs     Yes").Sees("Prioritize outbound  Yes").Press(Key::kEsc);
  HandleConsoleKey(Key::kAltY);
  EXPECT_FALSE(g_operator.ManualAnswerOverride || g_human_callers.RefuseHumanCallers || g_call.PickupAll);
  EXPECT_TRUE(g_operator.ExitOnMailEnabled && g_call.PresentAllAkas && g_events.Has(EventFlag::kPrioritizeOutbound));

  g_mailer.Options = MailerOption::kAnswerAfterDelay | MailerOption::kAnyPacketCountsAsMail;
  g_mailer.MailErrorlevel = 50;
  operator_.Sees("Answer               On");
  toggle_all();
  operator_.Sees("Answer               Off").Sees("NoAnswer").Then([] { EXPECT_FALSE(KeyWaitPortWatch()); });
  operator_.Press(Key::kEsc);
  HandleConsoleKey(Key::kAltY);
  EXPECT_FALSE(AnsweringAllowed() || g_operator.ExitOnMailEnabled);
  EXPECT_TRUE(g_human_callers.RefuseHumanCallers);
}

TEST_F(ConsoleKeyTest, RestartingTheEventRescansOnce) {
  EXPECT_TRUE(HandleConsoleKey(Key::kAltF7));
  EXPECT_TRUE(g_pending.OutboundRescanPending && g_loop_timers.FullModemInit);
  EXPECT_TRUE(folder_.Exists("SYS/QXRESCAN.NOW"));
  EXPECT_EQ(line_.Received(), "\r\r");

  // With the pending flags cleared, a scan found pending below could come only from the check. The
  // key itself has just written QXRESCAN.NOW, and even a forced check must not take that for a new
  // request.
  g_pending = {.OutboundScanPending = false};
  CheckExternalSemaphores({.Force = true});
  EXPECT_FALSE(g_pending.AnyScanPending());
}

TEST_F(ConsoleKeyTest, TheMainScreenAndTheModemComeBackAfterTerminalMode) {
  const std::string bottom_line = test::ScreenLine(ScreenRows());
  // Clearing the screen in the hook makes the comparison of the bottom line below prove a redraw.
  g_terminal_mode_hook.Wire([] {
    EXPECT_TRUE(g_activity.State.Has(ActivityState::kTerminal));
    ClearScreen();
  });
  EXPECT_TRUE(HandleConsoleKey(Key::kAltJ));
  EXPECT_EQ(test::ScreenLine(ScreenRows()), bottom_line);
  EXPECT_EQ(g_activity.State, ActivityState::kWaiting | ActivityState::kAlive);
  EXPECT_TRUE(g_loop_timers.FullModemInit && DeadlinePassed(g_loop_timers.ModemInitDeadline));
}

TEST_F(ConsoleKeyTest, AnExitKeyEndsWithTheLowByteOfItsNumber) {
  // Only the low byte counts: 356 is 256 + 100, which leaves 100. The words after the semicolon
  // play no part.
  g_mailer.UserKeys[12].Command = "?356;7 is a comment";
  EXPECT_EQ(test::CatchExit([] { HandleConsoleKey(Key::kShiftF1); }), RequestedExit(100));
  EXPECT_THAT(folder_.TakeLog(), testing::Contains(testing::HasSubstr("User key: <Shift-F1> Errorlevel=100")));
}

}  // namespace
}  // namespace qx
