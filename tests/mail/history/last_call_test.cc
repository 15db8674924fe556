/*
 * Checks the file that keeps the last call in each direction together with the call statistics,
 * and the screen lines drawn from it. The inbound record of 84 bytes comes first, the outbound one
 * second, and the statistics follow at 168. Loading fills the global statistics, and saving writes
 * them back.
 */
#include "mail/history/last_call.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/status/main_screen.h"
#include "foundation/text/bytes.h"
#include "foundation/time/now.h"
#include "support/fake_clock.h"
#include "support/mail_folder.h"
#include "support/operator.h"

namespace qx {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class LastCallTest : public testing::Test {
 protected:
  std::string File() const { return folder_.Read("SYS/LASTCALL.QX"); }

  test::FakeClock clock_{{2026, 3, 10, 14, 5, 0}};
  test::MailFolder folder_;
};

TEST_F(LastCallTest, EachCallHasItsPlaceInTheFileAndOnTheScreen) {
  WriteLastCallRecord(CallDirection::kOutbound, "", "Haarlem", {2, 280, 2, 0});
  ByteWriter expected(168);
  // The first call is outbound, so the inbound record in front of it stays zero. Texts start with
  // a length byte.
  expected.At(84).Text("\x0A-Unlisted-");
  expected.At(84 + 31).Text("\x07Haarlem");
  NetAddress{2, 280, 2, 0}.Encode(expected.At(84 + 72));
  expected.U32(UnixTimeNow());
  EXPECT_EQ(File(), AsText(expected.View()));

  WriteLastCallRecord(CallDirection::kInbound, "Alpha", "", {});
  ClearScreen();
  LoadLastCallInfo();
  const int top = LastCallsBox().Top;
  EXPECT_EQ(test::ScreenLine(top), "  From: Alpha                                         n/a");
  EXPECT_EQ(test::ScreenLine(top + 2), "    To: -Unlisted-                                2:280/2");
  EXPECT_THAT(test::ScreenLine(top + 3), testing::MatchesRegex(" {8}3-10-26, 14:05.* Haarlem"));
  EXPECT_EQ(test::ScreenLine(top + 3).size(), 57);
  EXPECT_THAT(folder_.TakeLog(), ElementsAre());
}

TEST_F(LastCallTest, StatisticsSurviveARestartAndRollOverAtMidnight) {
  // The statistics end at 236; the bytes behind them must come through a save unchanged.
  folder_.Write("SYS/LASTCALL.QX", std::string(236, '\0') + std::string(16, 'L'));
  LoadLastCallInfo();
  g_statistics.Today.FileRequests = 3;
  g_statistics.Today.BytesSent = 70000;
  SaveCallStatistics();
  EXPECT_EQ(ByteReader(AsBytes(File())).At(168 + 14).U16(), 3);
  EXPECT_EQ(ByteReader(AsBytes(File())).At(168 + 24).U32(), 70000);
  EXPECT_EQ(File().substr(236), std::string(16, 'L'));

  LoadLastCallInfo();
  RollCallStatistics();
  EXPECT_EQ(g_statistics.Today.FileRequests, 3);
  // 14:05 plus ten hours is 00:05 on the next day, so this time the counters move to PreviousDay.
  clock_.AdvanceSeconds(10 * 3600);
  RollCallStatistics();
  EXPECT_EQ(g_statistics.Today.FileRequests, 0);
  EXPECT_EQ(g_statistics.PreviousDay.BytesSent, 70000);
}

TEST_F(LastCallTest, ATornRecordIsReportedAndThenEmptied) {
  folder_.Write("SYS/LASTCALL.QX", std::string(84, '\0') + "torn");
  LoadLastCallInfo();
  EXPECT_THAT(folder_.TakeLog(), ElementsAre(HasSubstr("? Unable to read ")));
  SaveCallStatistics();
  // The four stray bytes give way to a whole empty record, which puts the statistics at their
  // proper offset.
  EXPECT_EQ(File().substr(0, 168), std::string(168, '\0'));
  EXPECT_EQ(File().size(), 236);
}

}  // namespace
}  // namespace qx
