/*
 * Compares date arithmetic with the host's gmtime_r, then checks damaged dates, message dates,
 * text forms and deadlines. The deadline test runs on a fake clock, so its waits take no real
 * time.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "foundation/time/deadline.h"
#include "foundation/time/now.h"
#include "foundation/time/time_text.h"
#include "support/fake_clock.h"

namespace qx {
namespace {

TEST(DateTime, AgreesWithTheHostsCalendarOnEveryDay) {
  // The range is 1980 up to the end of 2050. A step is 7 seconds short of a day, so no date is
  // skipped while the time of day shifts.
  for (time_t time = 315532800; time < 2556144000; time += kSecondsPerDay - 7) {
    tm fields{};
    gmtime_r(&time, &fields);
    const DateTimeRec date{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                           fields.tm_hour,        fields.tm_min,     fields.tm_sec};
    ASSERT_EQ(UnixToDateTime(time), date) << time;
    ASSERT_EQ(DateTimeToUnix(date), time);
    // Packed times hold seconds in steps of two, so an odd second is rounded down.
    ASSERT_EQ(PackedToUnixTime(UnixToPacked(time)), time - time % 2);
    ASSERT_EQ(DayOfWeekOf(date.Year, date.Month, date.Day), fields.tm_wday);
    // The index lies one below tm_yday, so 1 January gives -1.
    ASSERT_EQ(YearDayIndex(date.Year, date.Month, date.Day), fields.tm_yday - 1);
  }
}

TEST(DateTime, RepairsBadDates) {
  // A bad month resets the whole date but keeps the hour; a bad year alone becomes 1980. 31
  // February runs on into 3 March.
  EXPECT_EQ(UnixToDateTime(DateTimeToUnix({1999, 13, 5, 7})), (DateTimeRec{1980, 1, 1, 7}));
  EXPECT_EQ(UnixToDateTime(DateTimeToUnix({2051, 3, 5})), (DateTimeRec{1980, 3, 5}));
  EXPECT_EQ(UnixToDateTime(DateTimeToUnix({1999, 2, 31})), (DateTimeRec{1999, 3, 3}));
  EXPECT_EQ(UnixToDateTime(PackedToUnixTime(PackDateTime({1999, 6, 0}))), (DateTimeRec{1999, 6, 1}));
  EXPECT_EQ(UnixToDateTime(-5), (DateTimeRec{1980, 1, 1}));
  // The low half is 16 << 11 | 27 << 5 | 9 = 0x8369, with the 19 seconds halved to 9.
  EXPECT_EQ(PackDateTime({2026, 12, 26, 16, 27, 19}), 0x5D9A8369);
}

TEST(DateTime, ReadsTheDatesOfMessages) {
  // Seconds come out as 1 whatever the text says. The given year settles the century: 05 beside
  // 1999 is 2005, and 99 beside 2025 is 1999.
  EXPECT_EQ(ParseDateText("01 Jan 86  02:34:56", 1996), (DateTimeRec{1986, 1, 1, 2, 34, 1}));
  EXPECT_EQ(ParseDateText("Wed 13 JAN 05 02:34", 1999), (DateTimeRec{2005, 1, 13, 2, 34, 1}));
  EXPECT_EQ(ParseDateText("13 january 99", 2025), (DateTimeRec{1999, 0, 13}));
}

TEST(TimeText, Forms) {
  const DateTimeRec date{2005, 3, 7};
  EXPECT_EQ(FormatDateText(date, '/', DateOrder::kMonthDayYear), "3/07/05");
  EXPECT_EQ(FormatDateText(date, '.', DateOrder::kDayMonthYear), "7.03.05");
  EXPECT_EQ(FormatDateText(date, '-', DateOrder::kYearMonthDay), "05-03-07");
  EXPECT_EQ(FormatClockTime(0, 5, ':', false), "12:05a");
  EXPECT_EQ(FormatClockTime(13, 30, ':', false), " 1:30p");
  EXPECT_EQ(FormatDuration(3725), "01:02:05");
  EXPECT_EQ(FormatDuration(65, DurationForm::kCompact), "    1:05");
}

TEST(Deadline, CountsAcrossMidnightAndAStepOfTheClock) {
  const test::FakeClock clock({2026, 12, 31, 23, 59, 50});
  const Deadline deadline = SetDeadline(300);
  StartElapsedClock();
  DelayTenths(295);
  // Setting the clock back an hour must not move the deadline: 5 of its 300 tenths are left.
  ASSERT_TRUE(StepSystemClock(-3600));
  EXPECT_FALSE(DeadlinePassed(deadline));
  EXPECT_TRUE(DeadlineWithin(deadline, 5));
  DelayTenths(5);
  EXPECT_TRUE(DeadlinePassed(deadline));
  EXPECT_FALSE(DeadlinePassed(kDeadlineOff));
  EXPECT_EQ(ElapsedTimeText(), "00:00:30");
}

}  // namespace
}  // namespace qx
