/*
 * Tests three helpers of a file transfer: the list of received files on disk, the clock that turns
 * bytes and time into a rate, and the message id line. Time comes from a FakeClock that the tests
 * advance by hand, so rates and serial numbers can be compared exactly.
 */
#include <gmock/gmock.h>

#include "startup/config/system_setup.h"
#include "support/catch_exit.h"
#include "support/fake_clock.h"
#include "support/file_faults.h"
#include "support/transfer_station.h"
#include "transfer/support/msgid.h"
#include "transfer/support/received_list.h"
#include "transfer/support/transfer_clock.h"

namespace qx::test {
namespace {

using namespace std::string_literals;

TEST(ReceivedListTest, EverySessionStartsItsOwnList) {
  TransferStation station;
  station.Files.Write("system/QXRCVLST.TMP", "U left from before");
  ReceivedListWriter first;
  first.Append("A.$00", "Mail.pkt", true);
  first.Append("", "nameless", true);
  first.Append("LONGER THAN TWELVE", "", true);
  // The letter stands once at the front, S here for true and U below for false. Each entry is two
  // length bytes and then both names: 5 and 8 for a.$00 and Mail.pkt. The first name is
  // lower-cased and cut to 12 characters, and an entry without one is left out.
  EXPECT_EQ(station.Files.Read("system/QXRCVLST.TMP"), "S\5\010a.$00Mail.pkt\014\0longer than "s);

  ReceivedListWriter().Append("B", "b", false);
  EXPECT_EQ(station.Files.Read("system/QXRCVLST.TMP"), "U\1\1bb");
  DeleteReceivedList();
  EXPECT_FALSE(station.Files.Exists("system/QXRCVLST.TMP"));
}

TEST(ReceivedListTest, FailureEndsTheProgram) {
  TransferStation station;
  for (const FileOperation operation : {FileOperation::kWrite, FileOperation::kSync}) {
    FileFaults faults;
    faults.Fail(operation, "QXRCVLST", KesErrorCode::kDiskFull);
    EXPECT_EQ(CatchExit([] { ReceivedListWriter().Append("A", "a", false); }), ExitReason::kExternalError);
    EXPECT_THAT(station.TakeLog(), testing::HasSubstr("! " + ReceivedListPath() + ": Disk full"));
  }
}

TEST(TransferClockTest, CountsMillisecondsAcrossMidnight) {
  FakeClock time({2000, 1, 1, 23, 59, 59});
  const TransferClock clock;
  // No time has passed yet, so the span counts as one millisecond: 7 * 1000 / 1.
  EXPECT_EQ(clock.TransferRateText(7), "; 7b, 7000 CPS");
  time.AdvanceMs(250);
  EXPECT_EQ(clock.TransferRateText(1000), "; 1000b, 4000 CPS");
  time.AdvanceMs(2750);
  EXPECT_EQ(clock.TransferRateText(1000), "; 1000b, 333 CPS");
  EXPECT_EQ(clock.TransferRateText(0), "; 0b, 0 CPS");
}

// A file that came whole in one read, or any faster than the line carries it, gets the line's own rate.
TEST(TransferClockTest, GivesNoRateAboveTheLine) {
  FakeClock time({2000, 1, 1, 12, 0, 0});
  const TransferClock unknown;
  TransferClock clock(115200);
  time.AdvanceMs(1);
  EXPECT_EQ(unknown.TransferRateText(188), "; 188b, 188000 CPS");
  // The cap is a tenth of the bit rate, 115200 / 10, since a byte takes ten bits on the line.
  EXPECT_EQ(clock.TransferRateText(188), "; 188b, 11520 CPS");
  time.AdvanceMs(99);
  EXPECT_EQ(clock.Cps(1500), 11520);
  EXPECT_EQ(clock.Cps(1000), 10000);

  // What the sender waits for after the receiver's answer is not the file's time.
  clock.EndAt(NowMs() - 50);
  time.AdvanceMs(1000);
  EXPECT_EQ(clock.Cps(500), 10000);
  // 600 bytes in 2 seconds would be 300, above the 240 that 2400 bits per second can carry.
  EXPECT_EQ(TransferClock(2400, NowMs() - 2000).Cps(600), 240);
}

TEST(MsgIdTest, DomainsAndSerialNumbers) {
  FakeClock time({2000, 1, 4, 0, 0, 1});
  g_system.ZoneDomainTable = {{{2, "ignored"}, {9, ""}, {9, " othernet "}, {0, "none"}}};
  EXPECT_EQ(MakeMsgIdKludge({2, 5020, 1, 7}), "\1MSGID: 2:5020/1.7@fidonet 010003e8");
  // The serial number goes up by one although the clock has not been advanced.
  EXPECT_EQ(MakeMsgIdKludge({9, 1, 2, 0}), "\1MSGID: 9:1/2@othernet 010003e9");
  EXPECT_EQ(ZoneDomainSuffix(7) + ZoneDomainSuffix(0), "");
}

}  // namespace
}  // namespace qx::test
