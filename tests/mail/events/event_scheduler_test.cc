/*
 * Runs the event scheduler at chosen moments in March 2026 against a schedule file written byte by
 * byte, and checks which event becomes current. RunAt sets the fake clock, makes one computation
 * and returns the current tag or the exit raised. Record 0 is the fallback while no other event
 * runs, and its start time is the offset for shifted events. Run dates of exit events are written
 * back to the file, so the order of RunAt calls within a test matters.
 */
#include "mail/events/event_scheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/status/call_state.h"
#include "foundation/status/human_callers.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/main_screen.h"
#include "foundation/text/bytes.h"
#include "line/watch/external_semaphores.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "support/catch_exit.h"
#include "support/fake_clock.h"
#include "support/mail_folder.h"
#include "support/operator.h"

namespace qx {
namespace {

using testing::Contains;
using testing::HasSubstr;

constexpr Flags<EventFlag> kOpen = EventFlag::kAllowUsers | EventFlag::kAllowRequests;
// Days of March 2026.
constexpr int kMonday = 2;
constexpr int kTuesday = 3;
constexpr int kWednesday = 4;

// Times are hhmm.
struct Event {
  char Tag = '@';
  int Start = 0;
  int Duration = 0;
  Flags<EventFlag> Behaviour = kOpen;
  // Bit 0 is Monday and bit 1 Tuesday; 0x80 stands for every day.
  uint8_t Days = 0x80;
  char Modifier = ' ';
};

class EventSchedulerTest : public testing::Test {
 protected:
  EventSchedulerTest() {
    g_save_outbound_hook.Wire([this] { ++saves_; });
  }

  // The first is record 0.
  void Write(const std::vector<Event>& events) {
    // A record has 22 bytes: eight single ones ending in the errorlevel 99, four of flags, nine
    // zeros and the retry limit 7. The zeros cover the date of the last run at offset 14, so each
    // Write starts with events that never ran.
    ByteWriter out;
    for (const Event& event : events) {
      for (const int byte : {int{event.Tag}, int{event.Days}, int{event.Modifier}, event.Start / 100, event.Start % 100,
                             event.Duration / 100, event.Duration % 100, 99}) {
        out.U8(byte);
      }
      out.U32(event.Behaviour.bits());
      out.Zeros(9);
      out.U8(7);
    }
    folder_.Write("SYS/EVENT.QX", AsText(out.View()));
  }

  // The tag of the event that starts, "exit" for an exit event, or the number of any other exit reason.
  std::string RunAt(int day, int time) {
    clock_.Set({2026, 3, day, time / 100, time % 100, 0});
    const std::optional<ExitReason> exit = test::CatchExit(RunEventScheduler);
    if (!exit) return {g_events.Current().Tag};
    return exit == ExitReason::kEvent ? "exit" : std::to_string(LevelOf(*exit));
  }

  test::FakeClock clock_;
  test::MailFolder folder_;
  int saves_ = 0;
};

TEST_F(EventSchedulerTest, TheEventThatStartedLastIsCurrent) {
  Write({{},
         {'a', 1000, 400},
         {'B', 1100, 100},
         {'C', 2300, 300, kOpen, 0x01},
         {'D', 0, 2400, kOpen, 0},
         {'E', 0, 2400, EventFlag::kInactive}});
  EXPECT_EQ(RunAt(kMonday, 130), "@");
  EXPECT_EQ(RunAt(kMonday, 1000), "A");
  EXPECT_EQ(RunAt(kMonday, 1159), "B");
  // B lasted from 11:00 to 12:00 and no longer owns its end minute, so A, which runs until 14:00,
  // takes over again.
  EXPECT_EQ(RunAt(kMonday, 1200), "A");
  EXPECT_EQ(RunAt(kMonday, 1400), "@");
  EXPECT_EQ(RunAt(kTuesday, 130), "C");
}

TEST_F(EventSchedulerTest, ModifiersMoveAStartByTheOffsetOfRecordZero) {
  // Record 0 starts at 01:00, so A moves from Monday 23:30 to Tuesday 00:30 and B from Tuesday
  // 00:30 to Monday 23:30. The day moves with the time.
  Write({{'@', 100}, {'A', 2330, 15, kOpen, 0x01, '+'}, {'B', 30, 15, kOpen, 0x02, '-'}});
  EXPECT_EQ(RunAt(kMonday, 30), "@");
  EXPECT_EQ(RunAt(kMonday, 2330), "B");
  EXPECT_EQ(g_events.Record.StartHour, 23);
  EXPECT_EQ(RunAt(kTuesday, 30), "A");
  EXPECT_EQ(g_events.Record.StartHour, 0);
}

TEST_F(EventSchedulerTest, AStartingEventIsAppliedLoggedAndShown) {
  g_mailer.Options = MailerOption::kAnswerAfterDelay;
  Write({{},
         {'A', 1000, 100, EventFlag::kAllowRequests | EventFlag::kNoAnswer},
         {'B', 1230, 100, EventFlag::kAllowUsers, 0x02}});
  ASSERT_EQ(RunAt(kMonday, 1000), "A");
  // Requests end with the first start of B, which lacks them: Tuesday 12:30 is 1d2h30m after
  // Monday 10:00.
  EXPECT_THAT(folder_.TakeLog(), Contains("+ Event 1-A >>> (NoUsers, NoReq:1d2h30m)"));
  EXPECT_TRUE(g_human_callers.RefuseHumanCallers && g_events.Started);
  EXPECT_FALSE(g_call.PickupAll || AnsweringAllowed());
  EXPECT_EQ(BusyRetryLimit(), 7);
  EXPECT_THAT(test::ScreenLine(StatusBox().Top), HasSubstr("Event   1 A  1:00"));
  EXPECT_THAT(test::ScreenLine(StatusBox().Top + 2), HasSubstr("Next    1 A 10:00"));
  EXPECT_THAT(test::ScreenLine(StatusBox().Bottom), HasSubstr("(Tue 03 Mar 26)"));

  ASSERT_EQ(RunAt(kTuesday, 1100), "@");
  EXPECT_EQ(test::ScreenLine(StatusBox().Bottom), "");
}

TEST_F(EventSchedulerTest, APermissionEndsWithTheFirstEventThatLacksIt) {
  const Flags<EventFlag> no_users = EventFlag::kAllowRequests;
  Write({{'@', 0, 0, no_users, 0x01},
         {'A', 900, 500, no_users, 0x01},
         {'B', 930, 200, {}, 0x01},  // over before C is
         {'C', 1100, 100, kOpen, 0x01}});
  ASSERT_EQ(RunAt(kMonday, 1110), "C");
  // C ends at 12:00 and hands back to A, which takes no users: 50 minutes from 11:10. B is over by
  // then, so requests last until its next start on Monday at 09:30, 100 minutes short of a week.
  EXPECT_EQ(GetMinutesToNoUsersNoReq().Users, 50);
  EXPECT_EQ(GetMinutesToNoUsersNoReq().Requests, 7 * 1440 - 100);

  Write({{}});
  ASSERT_EQ(RunAt(kMonday, 1110), "@");
  EXPECT_EQ(GetMinutesToNoUsersNoReq().Users, 10080);
}

TEST_F(EventSchedulerTest, AnEventEndsEarlyUntilTheNextComputation) {
  Write({{}, {'A', 1000, 400}, {'B', 1100, 100}});
  ASSERT_EQ(RunAt(kMonday, 1130), "B");
  EndCurrentEvent();
  EXPECT_EQ(g_events.Record.Tag, 'A');
  EXPECT_TRUE(g_pending.OutboundRescanPending);

  // The mark holds for one computation; at 11:32 B is still within its hour and becomes current
  // again.
  g_events.EndedEventNumber = 2;
  EXPECT_EQ(RunAt(kMonday, 1131), "A");
  EXPECT_EQ(RunAt(kMonday, 1132), "B");
}

TEST_F(EventSchedulerTest, TheEarliestExitEventDisplacesAllOthersAndRunsOnce) {
  Write({{}, {'A', 1000, 400}, {'X', 1110, 100}, {'X', 1100, 100}, {'B', 1115, 100}});
  EXPECT_EQ(RunAt(kMonday, 1120), "exit");
  EXPECT_EQ(g_events.Current().Number, 3);
  EXPECT_EQ(g_events.Record.Errorlevel, 99);
  // The run date in record 3 is a DOS date: the year counted from 1980, hence 46, then month and
  // day.
  EXPECT_EQ(ByteReader(AsBytes(folder_.Read("SYS/EVENT.QX"))).At(3 * 22 + 14).U16(), 46 << 9 | 3 << 5 | kMonday);
  EXPECT_EQ(RunAt(kMonday, 1121), "exit");
  EXPECT_EQ(RunAt(kMonday, 1122), "B");
  EXPECT_EQ(saves_, 2);
}

TEST_F(EventSchedulerTest, AForcedExitEventMakesUpForMissedDaysOnceUnlessSkipped) {
  Write({{}, {'X', 400, 1, EventFlag::kForced}});
  // At 03:00 today's start is still to come, so this exit makes up for yesterday's; the one at
  // 09:00 is for today's.
  EXPECT_EQ(RunAt(kMonday, 300), "exit");
  EXPECT_EQ(RunAt(kMonday, 301), "@");
  EXPECT_EQ(RunAt(kMonday, 900), "exit");
  EXPECT_EQ(RunAt(kMonday, 901), "@");

  g_options.SkipMissedExits = true;
  EXPECT_EQ(RunAt(kTuesday, 900), "@");
  EXPECT_EQ(RunAt(kTuesday, 901), "@");
  EXPECT_EQ(RunAt(kWednesday, 900), "exit");
}

TEST_F(EventSchedulerTest, AnExitEventMovedAcrossMidnightStillRunsOnceEachDay) {
  for (const auto& [modifier, as_set, moved] : {std::tuple{'-', 30, 2330}, {'+', 2330, 30}}) {
    Write({{'@', 100}, {'X', as_set, 15, kOpen, 0x80, modifier}});
    for (const int day : {kMonday, kTuesday, kWednesday}) {
      // The run must be booked on the day that matches the shifted start, or the event would
      // repeat or miss a day.
      EXPECT_EQ(RunAt(day, moved), "exit") << modifier << day;
      EXPECT_EQ(RunAt(day, moved + 1), "@") << modifier << day;
    }
  }
}

TEST_F(EventSchedulerTest, AnUnusableScheduleEndsTheProgram) {
  EXPECT_EQ(RunAt(kMonday, 0), "2");
  EXPECT_THAT(folder_.TakeLog(), Contains(HasSubstr("EVENT.QX: File not found")));
  folder_.Write("SYS/EVENT.QX", std::string(21, '\0'));
  EXPECT_EQ(RunAt(kMonday, 0), "2");
  EXPECT_THAT(folder_.TakeLog(), Contains(HasSubstr("EVENT.QX: Invalid format")));

  Write(std::vector<Event>(32, {'A', 1000, 100}));
  EXPECT_EQ(RunAt(kMonday, 1000), "A");
  // 32 records still load; one more ends the program with level 13.
  Write(std::vector<Event>(33, {'A', 1000, 100}));
  EXPECT_EQ(RunAt(kMonday, 1000), "13");
}

}  // namespace
}  // namespace qx
