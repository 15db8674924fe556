/*
 * Checks the plan made for each exit reason: log line, errorlevel, activity state, port treatment
 * and alarm. PlanExit draws on the mailer setup, the current event and the call state, so these
 * globals are filled in first. The last checks cover the console and activity texts, which the
 * table leaves out.
 */
#include "startup/exit_plan.h"

#include <gtest/gtest.h>

#include "foundation/status/call_state.h"
#include "foundation/status/event_state.h"
#include "startup/config/mailer_setup.h"

namespace qx {
namespace {

TEST(ExitPlanTest, EachReasonHasItsLineLevelStateAndPortTreatment) {
  using enum PortAtExit;
  using enum ActivityState;
  // The levels 40, 50 and 60 differ, so that ConfiguredExit can be seen to tell mail, a caller and
  // the event apart by number alone.
  g_mailer.MailErrorlevel = 40;
  g_mailer.Bbs.Level = 50;
  g_events.Schedule.ActiveEventTable.push_back({.Tag = 'X', .Number = 7});
  // kExitOnMail goes with the event's 60, and ConfiguredExit(60) is reported as mail received. The
  // kEvent reason ends with the same level but names event 7-X.
  g_events.Record = {.Errorlevel = 60, .EventFlags = EventFlag::kExitOnMail};

  const struct {
    ExitReason Reason;
    std::string_view LogLine;
    int Errorlevel;
    ActivityState State;
    PortAtExit Port;
    bool Alarm;
  } cases[] = {
      {ExitReason::kNormal, "", 0, kExitOther, kPark, false},
      {ExitReason::kDiskSpace, "! Insufficient diskspace (C:\\IN\\)", 3, kExitError, kLeaveAlone, true},
      {ExitReason::kModemNotResponding, "! Modem is not responding, exiting", 4, kExitError, kClose, true},
      {ExitReason::kAlreadyLoaded, "! Tolvarend cannot be loaded on top of itself.", 8, kExitError, kLeaveAlone, true},
      {ExitReason::kOutOfMemory, "! Out of memory", 2, kExitError, kSignOff, true},
      {ExitReason::kUserBreak, "> User break, exiting", 10, kExitUserBreak, kSignOff, false},
      {ExitReason::kEvent, "+ Event 7-X, ErrorLevel=60; exiting", 60, kExitOther, kSignOff, false},
      {ConfiguredExit(40), "- Mail received, ErrorLevel=40; exiting", 40, kExitMailReceived, kSignOff, false},
      {ConfiguredExit(60), "- Mail received, ErrorLevel=60; exiting", 60, kExitMailReceived, kSignOff, false},
      {ConfiguredExit(50), "", 50, kExitIncomingCall, kClose, false},
      {OperatorExit(3), "- Exiting with user defined errorlevel: 3", 3, kExitOther, kClose, false},
      {RequestedExit(5), "", 5, kExitOther, kSignOff, false},
      {RequestedExit(0), "", 0, kExitOther, kSignOff, false},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(static_cast<int>(expected.Reason));
    // The path is passed for every reason, but of these log lines only the disk space one shows
    // it.
    const ExitPlan plan = PlanExit(expected.Reason, "C:\\IN\\");
    EXPECT_EQ(plan.LogLine, expected.LogLine);
    EXPECT_EQ(plan.Errorlevel, expected.Errorlevel);
    EXPECT_EQ(plan.State, expected.State);
    EXPECT_EQ(plan.Port, expected.Port);
    EXPECT_EQ(plan.Alarm, expected.Alarm);
  }

  g_call.ConnectSpeedText = "9600";
  // This exit has an empty log line in the table; its message goes to the console line, with the
  // connect speed set just above.
  EXPECT_EQ(PlanExit(ConfiguredExit(50)).ConsoleLine, "+ Incoming call at 9600 BPS (Errorlevel=50)");
  EXPECT_EQ(PlanExit(RequestedExit(5)).ActivityText, "+ Exit requested, errorlevel=5");
}

}  // namespace
}  // namespace qx
