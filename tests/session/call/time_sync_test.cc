/*
 * Checks how the clock is set from the time a remote presents. Synchronize builds both session
 * times, runs the step and measures how far the fake clock moved, so 0 means it was left alone;
 * the log tells why.
 */
#include "session/call/time_sync.h"

#include <gmock/gmock.h>

#include "foundation/status/call_state.h"
#include "foundation/time/now.h"
#include "foundation/time/time_zone.h"
#include "startup/config/mailer_setup.h"
#include "support/fake_clock.h"
#include "support/mail_folder.h"

namespace qx::test {
namespace {

using testing::ElementsAre;

class TimeSync : public testing::Test {
 protected:
  TimeSync() { g_time_zone = ParseTzUtc("+0100"); }

  // Returns the seconds by which the clock was moved.
  static int64_t Synchronize(int64_t remote_ahead, std::string remote_zone) {
    const UnixTime before = UnixTimeNow();
    g_session.TimeSourceRemote = true;
    // Both session times lie 100 seconds back, so a step must come from their difference and not
    // from comparing the remote's time with the present clock.
    g_call.Local.Time = before - 100;
    g_call.Remote.Time = g_call.Local.Time + remote_ahead;
    g_call.Remote.TzUtc = std::move(remote_zone);
    SynchronizeClock();
    return UnixTimeNow() - before;
  }

  // At five past midnight, the step of -1800 seconds leads into the previous day.
  FakeClock clock_{DateTimeRec{1998, 2, 3, 0, 5, 0}};
  MailFolder folder_;
};

TEST_F(TimeSync, StepsTheClockByHalfAnHourAtMost) {
  EXPECT_EQ(Synchronize(1801, "0100"), 0);
  // An hour ahead in a zone an hour further east is the same moment, so nothing is set or logged.
  EXPECT_EQ(Synchronize(3600, "0200"), 0);
  EXPECT_FALSE(folder_.Exists("SYS/QXTIMSNC.0"));
  EXPECT_EQ(Synchronize(-1800, "0100"), -1800);
  // The zones lie six hours apart, which cancels the -6 hours and leaves 65 seconds, logged as
  // 1:05.
  EXPECT_EQ(Synchronize(-6 * 3600 + 65, "-0500"), 65);
  EXPECT_TRUE(folder_.Exists("SYS/QXTIMSNC.0"));
  EXPECT_THAT(folder_.TakeLog(),
              ElementsAre("? Time source: More than 30m difference", "+ Time source: Synchronized (-30:00)",
                          "+ Time source: Synchronized (1:05)"));
}

TEST_F(TimeSync, NeedsBothZonesUnlessToldOtherwise) {
  EXPECT_EQ(Synchronize(5, "????"), 0);
  g_mailer.ExtraOptions = ExtraOption::kSyncTimeWithoutUtc;
  EXPECT_EQ(Synchronize(5, "????"), 5);
  g_time_zone.reset();
  // The option makes up for a missing remote zone, but not for a missing local one.
  EXPECT_EQ(Synchronize(5, "0100"), 0);
  EXPECT_THAT(folder_.TakeLog(), ElementsAre("? Time source: No (or invalid) UTC information presented",
                                             "+ Time source: Synchronized (0:05)",
                                             "? Time source: No local UTC information (TZUTC not set)"));
}

TEST_F(TimeSync, AClockThatCannotBeSetIsNotCalledSynchronized) {
  clock_.RefuseSteps();
  EXPECT_EQ(Synchronize(5, "0100"), 0);
  EXPECT_THAT(folder_.TakeLog(), ElementsAre("? Time source: Access denied"));
  EXPECT_FALSE(folder_.Exists("SYS/QXTIMSNC.0"));
}

}  // namespace
}  // namespace qx::test
