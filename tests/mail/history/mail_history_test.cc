/*
 * Exercises the call history file: appending a record, packing away old ones and finding the
 * systems already called in the current event. The file is a row of 102-byte records, the first of
 * which is a header. HistoryDays sets how far back a pack keeps records, and an append to an old
 * file packs it too. The tests mostly write a file, run one operation and compare the nodes that
 * remain or are found.
 */
#include "mail/history/mail_history.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/status/event_state.h"
#include "foundation/text/bytes.h"
#include "startup/config/mailer_setup.h"
#include "support/catch_exit.h"
#include "support/fake_clock.h"
#include "support/file_faults.h"
#include "support/mail_folder.h"

namespace qx {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::string_view kFile = "SYS/OUTBOUND.HIS";

class MailHistoryTest : public testing::Test {
 protected:
  MailHistoryTest() { g_mailer.HistoryDays = 5; }

  static std::string RecordOf(const DateTimeRec& time, uint16_t node, bool done = true) {
    std::array<uint8_t, 102> bytes{};
    MailHistoryRecord{.Time = time, .Address = {2, 280, node, 0}, .DoneForEvent = done}.Encode(bytes);
    return std::string(AsText(bytes));
  }

  // The node of every record, the header's first.
  std::vector<int> Nodes() const {
    const std::string file = folder_.Read(kFile);
    std::vector<int> nodes;
    // The node follows six words of time, the zone and the net: 12 + 2 + 2 = 16.
    for (size_t at = 0; at < file.size(); at += 102) nodes.push_back(ByteReader(AsBytes(file)).At(at + 16).U16());
    return nodes;
  }

  test::FakeClock clock_{{2026, 3, 10, 1, 0, 30}};
  test::MailFolder folder_;
};

TEST_F(MailHistoryTest, TheFirstAppendWritesAHeaderAndARecord) {
  AppendMailHistory(CallDirection::kOutbound, {.Address = {1, 2, 3, 4},
                                               .SystemName = "-Unlisted-",
                                               .Location = "There",
                                               .DoneForEvent = true,
                                               .Seconds = 61,
                                               .BytesReceived = 70000,
                                               .BytesSent = 5,
                                               .Cost = 9});
  ByteWriter expected(204);
  for (const int word : {2026, 3, 10, 1, 0, 30, 2, 280, 10, 0}) expected.U16(word);
  expected.At(102);
  for (const int word : {2026, 3, 10, 1, 0, 30, 1, 2, 3, 4}) expected.U16(word);
  // The length 0x14 is 20: an unlisted name gets its address appended, ten characters, a space and
  // nine more.
  expected.At(102 + 20).Text("\x14-Unlisted- (1:2/3.4)");
  expected.At(102 + 51).Text("\x05There");
  expected.At(102 + 88).U8(1);
  expected.At(102 + 90).U16(61);
  expected.At(102 + 92).U32(70000);
  expected.At(102 + 96).U32(5);
  expected.At(102 + 100).U16(9);
  EXPECT_EQ(folder_.Read(kFile), AsText(expected.View()));
  EXPECT_THAT(folder_.TakeLog(), ElementsAre(HasSubstr("+ Created new ")));
}

TEST_F(MailHistoryTest, AnAppendOverwritesATornRecordAndPacksAnOldFile) {
  folder_.Write(kFile, RecordOf({2026, 3, 4}, 10) + RecordOf({2026, 3, 4}, 1) + RecordOf({2026, 3, 5, 7}, 2) +
                           RecordOf({2026, 13, 5}, 3) + RecordOf({2027, 2, 31}, 4) + "torn");
  // With five days kept, 4 March is dropped and 5 March stays. Month 13 is the one invalid record,
  // while 31 February passes. The new record goes where the torn bytes were.
  AppendMailHistory(CallDirection::kOutbound, {.Address = {2, 280, 5, 0}});
  EXPECT_THAT(Nodes(), ElementsAre(10, 2, 4, 5));
  // The header takes over the time of the oldest record kept.
  EXPECT_TRUE(folder_.Read(kFile).starts_with(RecordOf({2026, 3, 5, 7}, 10, false)));
  EXPECT_THAT(folder_.TakeLog(), ElementsAre("? OUTBOUND.HIS: 1 invalid record(s) removed"));
}

TEST_F(MailHistoryTest, AFailingPackLosesNoRecentRecord) {
  // Fails one file operation after another until a run finishes without meeting the fault; the
  // result of that run is checked below the loop. Record 1 may survive a failure, but 2 and 3
  // must.
  for (int number = 0;; ++number) {
    folder_.Write(kFile, RecordOf({2020, 1, 1}, 10) + RecordOf({2020, 1, 1}, 1) + RecordOf({2026, 3, 9}, 2) +
                             RecordOf({2026, 3, 9}, 3));
    test::FileFaults faults;
    faults.FailNumber(number);
    PackMailHistory();
    EXPECT_THAT(Nodes(), testing::IsSupersetOf({2, 3})) << number;
    if (!faults.Struck()) break;
  }
  EXPECT_THAT(Nodes(), ElementsAre(10, 2, 3));
}

TEST_F(MailHistoryTest, CalledThisEventReachesBackToTheEventsStart) {
  folder_.Write(kFile, RecordOf({2026, 3, 10}, 10) + RecordOf({2026, 3, 9, 21, 0}, 1) +
                           RecordOf({2026, 3, 9, 23, 30}, 2) + RecordOf({}, 3) + RecordOf({2026, 3, 10, 0, 30}, 4) +
                           RecordOf({2026, 3, 10, 0, 40}, 5, false));
  const auto called_since = [](uint8_t hour) {
    g_events.Record.StartHour = hour;
    const CalledThisEvent called = CalledThisEvent::Load();
    std::vector<int> nodes;
    for (uint16_t node = 1; node <= 10; ++node) {
      if (called.Contains({2, 280, node, 0})) nodes.push_back(node);
    }
    return nodes;
  };
  // It is 01:00, so a start at 22 means yesterday and admits 23:30 but not 21:00. Record 5 is not
  // done for the event, record 3 has an empty date, and node 10 is the header's.
  EXPECT_THAT(called_since(22), ElementsAre(2, 4));
  EXPECT_THAT(called_since(0), ElementsAre(4));

  test::FileFaults faults;
  faults.Fail(FileOperation::kRead, "OUTBOUND.HIS", KesErrorCode::kReadError);
  // A failed read must not pass for an empty history.
  EXPECT_EQ(test::CatchExit(CalledThisEvent::Load), ExitReason::kExternalError);
}

}  // namespace
}  // namespace qx
