/*
 * Checks the activity database by its bytes: the tests set g_activity, open or update the monitor,
 * and read the file back at fixed offsets. Opening comes first and creates the header and slot
 * area; reports then fill the task's slot and its record. Clearing g_activity and opening again
 * stands for a new run, which must pick up what the file holds.
 */
#include "startup/activity_monitor.h"

#include <gtest/gtest.h>

#include "foundation/files/kes_error.h"
#include "foundation/text/bytes.h"
#include "foundation/time/now.h"
#include "startup/config/directories.h"
#include "startup/config/options.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

class ActivityMonitorTest : public testing::Test {
 protected:
  static constexpr size_t kSlot = 1083;
  // Equal to the length of a newly created file, so the first report appends the record there:
  // 3131 + 1024 = 4155.
  static constexpr size_t kRecord = 3131;

  ActivityMonitorTest() { g_directories.System = dir_.Path(); }

  // Reads the file afresh on each call, so a check sees the latest write. The text is kept in
  // file_ so that it outlives the returned reader; the next call replaces it.
  ByteReader At(size_t offset) {
    file_ = dir_.Read("ACTMONDB.QX");
    return ByteReader(AsBytes(file_)).At(offset);
  }

  test::FakeClock clock_;
  test::TempDir dir_;
  std::string file_;
};

TEST_F(ActivityMonitorTest, WritesTheTasksSlotAndRecord) {
  ASSERT_TRUE(OpenActivityMonitor());
  EXPECT_EQ(At(0).Remaining(), 3131);
  EXPECT_EQ(At(0).Asciiz(39), "Tolvarend Activity Monitor Database\r\n\x1A");
  EXPECT_EQ(At(39).U32(), 0x3A4A5A6A);
  EXPECT_EQ(At(55).U32(), 1024);

  g_activity.State = ActivityState::kAlive | ActivityState::kWaiting;
  g_activity.ActivityStatusBits = ActivityState::kFaxIndicator;
  g_activity.NoCalls = true;
  g_activity.Session = {
      .BytesReceived = 77, .SystemName = std::string(70, 's'), .Location = "Here", .Address = "1:2/3"};
  {
    // The shell status is in the file only while this object lives, so it is checked inside the
    // block.
    const OperatorActivity shell(ActivityCode::kOsShell);
    EXPECT_EQ(At(kSlot + 4).U32(), 0x50001);
    EXPECT_EQ(At(kRecord + 0x14).U32(), 3006);
  }
  ReportActivity(ActivityCode::kReceivingFile, "FILE.ZIP");
  EXPECT_EQ(At(0).Remaining(), 4155);
  EXPECT_EQ(At(kSlot).U32(), 3);
  EXPECT_EQ(At(kSlot + 4).U32(), 0x42001);
  EXPECT_EQ(At(kRecord).U32(), 0x3C4C5C6C);
  EXPECT_EQ(At(kRecord + 4).U32(), UnixTimeNow());
  EXPECT_EQ(At(kRecord + 8).U32(), 1);
  EXPECT_EQ(At(kRecord + 0x10).U32(), 0x42001);
  EXPECT_EQ(At(kRecord + 0x1C).Counted(255), "FILE.ZIP");
  EXPECT_EQ(At(kRecord + 0x130).U32(), 77);
  // The 70-character name is cut to 64. The field is a length byte and 64 characters, which puts
  // the next one at 0x134 + 65 = 0x175.
  EXPECT_EQ(At(kRecord + 0x134).U8(), 64);
  EXPECT_EQ(At(kRecord + 0x175).Counted(40), "Here");
  EXPECT_EQ(At(kRecord + 0x19E).Counted(64), "1:2/3");
  EXPECT_EQ(At(kRecord + 0x3EC).Asciiz(20), "Tolvarend/2 2.26");

  // The next run counts on, and drops the indicators.
  g_activity = {};
  ASSERT_TRUE(OpenActivityMonitor() && UpdateActivityMonitor());
  // Opening and updating together add one to the count, from 3 to 4.
  EXPECT_EQ(At(kSlot).U32(), 4);
  EXPECT_EQ(At(kSlot + 4).U32(), 0x2001);
  // g_activity was cleared above, so this address can only have come from the file.
  EXPECT_EQ(g_activity.Session.Address, "1:2/3");
}

TEST_F(ActivityMonitorTest, ResetsAGarbledRecordButRefusesAForeignHeader) {
  ASSERT_TRUE(OpenActivityMonitor());
  const std::string good = dir_.Read("ACTMONDB.QX");
  dir_.Write("ACTMONDB.QX", good + std::string(1024, 'x'));
  ASSERT_TRUE(OpenActivityMonitor());
  EXPECT_EQ(g_activity.StatusText, "");

  // Offset 3 falls in the title text and offset 56 in the four bytes of the 1024 stored at 55.
  for (const size_t offset : {3, 56}) {
    dir_.Write("ACTMONDB.QX", std::string(good).replace(offset, 1, "?"));
    EXPECT_FALSE(OpenActivityMonitor());
    EXPECT_EQ(LastKesError, KesErrorCode::kInvalidFormat);
    EXPECT_FALSE(UpdateActivityMonitor());
  }
}

// Both calls report success when switched off, so their callers need no check of the option.
TEST_F(ActivityMonitorTest, CanBeSwitchedOff) {
  g_options.NoActMon = true;
  EXPECT_TRUE(OpenActivityMonitor() && UpdateActivityMonitor());
  EXPECT_TRUE(dir_.List().empty());
}

}  // namespace
}  // namespace qx
