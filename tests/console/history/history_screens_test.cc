/*
 * Runs the history viewer, the undialable list editor and the event window against scripted keys.
 * Each test first stores its own history, list or event, queues the operator's script and then
 * opens the screen, which a key, a ring or the event's end closes. Results are read from the
 * exported text, the files in the SYS directory, the dialability of nodes and the clock. Expected
 * times rest on the fixture's clock, which starts at 1-05-98, 14:03.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console/history/event_window.h"
#include "console/history/history_viewer.h"
#include "console/history/undialable_editor.h"
#include "console/waiting_mailer.h"
#include "foundation/files/file_ops.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/event_state.h"
#include "foundation/status/status_line.h"
#include "foundation/time/now.h"
#include "mail/history/undialable.h"
#include "startup/config/mailer_setup.h"
#include "support/child_process.h"
#include "support/file_faults.h"

namespace qx {
namespace {

using testing::HasSubstr;

constexpr NetAddress kBravo{2, 280, 2, 0};

class HistoryViewerTest : public test::WaitingMailerTest {
 protected:
  // One entry lacks an address and byte counts and the other has both, so dashes and figures each
  // show up in the export.
  static void WriteHistory(CallDirection direction) {
    g_mailer.HistoryDays = 7;
    AppendMailHistory(direction, {.SystemName = "A caller without an address", .Seconds = 65000, .Cost = 5});
    AppendMailHistory(direction, {.Address = kBravo,
                                  .SystemName = "Bravo",
                                  .Location = "Haarlem",
                                  .Seconds = 25065,
                                  .BytesReceived = 1536,
                                  .BytesSent = 3'000'000,
                                  .Cost = 12});
  }
};

TEST_F(HistoryViewerTest, TheExportHasEveryLineAndTheTotals) {
  WriteHistory(CallDirection::kOutbound);
  operator_.Sees("3,000,000 /      1,536  Bravo, Haarlem").Press(Key::kF8).Press(Key::kEnter).Press(Key::kEsc);
  ShowMailHistory(CallDirection::kOutbound);

  const std::string rule = std::string(78, '-') + "\r\n";
  // The lines round kilobytes and the totals cut them off: 3,000,000 / 1024 is 2929.7, shown as
  // 2,930k and 2,929 Kb, and 1,536 bytes are 1.5, shown as 2k and 1 Kb. 65,000 seconds are
  // 18:03:20 and 25,065 are 6:57:45; together they make 90,065, one day (86,400) and 3,665
  // seconds, or 1h 1m 5s. A name stands in for a missing address and is cut to 23 characters.
  EXPECT_EQ(folder_.Read("SYS/OUTBOUND.TXT"),
            rule + "                    1-05-98, 14:03 - Outbound Mail History                    \r\n" + rule +
                "End            Task  System                      Sent     Rcvd   Cost     Time\r\n" + rule +
                " 1-05-98 14:03       A caller without an add        -        -      5 18:03:20\r\n"
                " 1-05-98 14:03       2:280/2                   2,930k       2k     12  6:57:45\r\n" +
                rule +
                "    Total:\r\n\r\n"
                "                      Entries: 2\r\n"
                "                        First:  1-05-98, 14:03\r\n"
                "                         Last:  1-05-98, 14:03\r\n"
                "                         Cost: 17\r\n"
                "                         Time: 1 day(s) 1h 1m 5s\r\n"
                "                         Sent: 2,929 Kb - 3,000,000 bytes\r\n"
                "                         Rcvd: 1 Kb - 1,536 bytes\r\n" +
                rule);
}

TEST_F(HistoryViewerTest, AFailedExportLeavesTheFileAsItWas) {
  WriteHistory(CallDirection::kInbound);
  folder_.Write("SYS/INBOUND.TXT", "earlier\r\n");
  {
    // The block ends the fault before the second export, which has to succeed.
    test::FileFaults faults;
    faults.Fail(FileOperation::kWrite, "INBOUND.TXT", KesErrorCode::kWriteError);
    operator_.Press(Key::kF8).Press(Key::kEnter).Type("a").Sees("Write error").Press(Key::kEsc, 2);
    ShowMailHistory(CallDirection::kInbound);
    EXPECT_EQ(folder_.Read("SYS/INBOUND.TXT"), "earlier\r\n");
  }
  operator_.Press(Key::kF8).Press(Key::kEnter).Type("a").Press(Key::kEsc);
  ShowMailHistory(CallDirection::kInbound);
  // The export now follows the old text. Inbound puts Rcvd before Sent and gives no cost, although
  // the stored entries have 5 and 12.
  EXPECT_THAT(folder_.Read("SYS/INBOUND.TXT"), testing::AllOf(testing::StartsWith("earlier\r\n---"),
                                                              HasSubstr("Rcvd     Sent"), HasSubstr("Cost: n/a")));
}

TEST_F(HistoryViewerTest, TheHistoryIsRemovedOnlyWhenConfirmed) {
  WriteHistory(CallDirection::kInbound);
  // Enter at the question declines, and the callback finds the file still there; after the second
  // Del, `o` confirms.
  operator_.Press(Key::kTab).Sees("Bravo Station").Press(Key::kEsc).Press(Key::kDel).Press(Key::kEnter);
  operator_.Then([&] { EXPECT_TRUE(folder_.Exists("SYS/INBOUND.HIS")); }).Press(Key::kDel).Type("o");
  ShowMailHistory(CallDirection::kInbound);
  operator_.Sees("No history");
  ShowMailHistory(CallDirection::kInbound);
  EXPECT_TRUE(operator_.Done());
}

TEST_F(HistoryViewerTest, ARingClosesItEvenWhenTheMailerMayNotAnswer) {
  WriteHistory(CallDirection::kInbound);
  g_events.Record.EventFlags = EventFlag::kNoAnswer;
  operator_.Sees("Inbound Mail History").Then([&] {
    line_.Send("RING\r");
    // Waits until the ring has arrived, so the viewer can meet it as soon as the callback returns.
    // No key in the script closes the viewer.
    EXPECT_TRUE(test::WaitUntil(ComCharReady));
  });
  const UnixTime start = UnixTimeNow();
  ShowMailHistory(CallDirection::kInbound);
  EXPECT_LT(UnixTimeNow() - start, 45);
}

class UndialableEditorTest : public test::WaitingMailerTest {
 protected:
  static void Store(const std::vector<UndialableEntry>& entries) {
    UndialableList list;
    list.Entries() = entries;
    // A failed ASSERT leaves only this helper; the calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(list.Open(UndialableList::Access::kUpdate, UndialableList::Wait::kShort) && list.Write());
  }
  test::Operator& Add(std::string_view address) { return operator_.Press(Key::kIns).Type(address).Press(Key::kEnter); }
};

TEST_F(UndialableEditorTest, MarksAreAddedChangedAndDeleted) {
  // 2:280/1 is not stored, so the mark checked for it below must come from the editor.
  Store({{kBravo, PhoneChecksum("an earlier number"), 1}, {{2, 280, 3, 0}, PhoneChecksum("5553"), 9}});
  Add("2:280/2");
  Add("2:280/1").Press(Key::kDown).Type("+-").Sees("2:280/3                          >> ").Press(Key::kEsc);
  EditUndialableList();
  EXPECT_EQ(IsNodeDialable({2, 280, 1, 0}), Dialability::kUndialable);
  EXPECT_EQ(IsNodeDialable(kBravo), Dialability::kUndialable);
  EXPECT_EQ(IsNodeDialable({2, 280, 3, 0}), Dialability::kDialable);

  // Two deletions and three `-` on the entry between them empty the list, and an empty list must
  // leave no file.
  operator_.Press(Key::kDel).Press(Key::kDown).Type("---").Press(Key::kDown).Press(Key::kDel).Press(Key::kEsc);
  EditUndialableList();
  EXPECT_FALSE(folder_.Exists("SYS/NODIAL.QX"));
}

TEST_F(UndialableEditorTest, AFullListRefusesMoreAndAFailedSaveKeepsTheEditorUntilACallComes) {
  Store(std::vector<UndialableEntry>(UndialableList::kMaxEntries, {kBravo, 1, 3}));
  g_mailer.Options = MailerOption::kAnswerAfterDelay;
  // Comes after Store, which has to write the file. The list still opens for the editor, but the
  // save on Esc is denied and the editor comes back.
  ASSERT_TRUE(KesSetFileAttr(folder_.Path("SYS/NODIAL.QX"), KesFileAttr::kReadOnly));
  Add("2:280/1").Sees("Maximum number of undialable systems exceded").Type("c-").Press(Key::kEsc);
  operator_.Sees("Access denied").Press(Key::kEsc).Sees("Ins-Add").Then([&] { line_.Send("RING\r\n"); });
  EditUndialableList();
  EXPECT_TRUE(operator_.Done());
}

using EventWindowTest = test::WaitingMailerTest;

TEST_F(EventWindowTest, ShowsBothPagesAndClosesWhenTheEventIsOver) {
  // The record sets no busy retries of its own, so the window shows the mailer's 7 as the default.
  g_mailer.BusyRetries = 7;
  g_events.Record = {.Tag = 'Z',
                     .Days = EventDay::kMonday | EventDay::kSunday,
                     .EventFlags = EventFlag::kNoAnswer | EventFlag::kOnceOnly,
                     .RetryDelay = 30};
  // Began 7 seconds ago and lasts 120, so 113 are left: from 14:03 the clock must reach minute 5
  // before the window closes.
  g_events.Schedule.ActiveEventTable.push_back({.Tag = 'Z', .Number = 1, .Start = UnixTimeNow() - 7, .Duration = 120});
  ShowStatus(StatusMode::kEventLine, "Event");
  RefreshEventDisplay();
  // With the key time-out off and no closing key in the script, the event's end has to close the
  // window.
  EnableKeyTimeout(false);

  operator_.Sees("Days            Mon Sun").Sees("Retry delay     30").Sees("Busy retries    Default (7)");
  operator_.Press(Key::kPgDn, 2).Sees("Send to systems once only               On");
  operator_.Sees("Answer inbound calls                    Off").Click(1, 1).Sees("MaxCost         None");
  ShowActiveEvent();
  EXPECT_EQ(SnapshotNow().Min, 5);
}

}  // namespace
}  // namespace qx
