/*
 * Checks the operator's dialogs by playing a script against them. A test first queues keystrokes,
 * expected screen texts and callbacks on operator_, then calls the dialog, which uses the script
 * up, and at last looks at the queue, the semaphore files, the modem line or the global state. The
 * script has to be complete before the call and must lead the dialog to its end. Done() confirms
 * that nothing of it was left over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console/dialogs/exit_dialog.h"
#include "console/dialogs/force_poll_dialog.h"
#include "console/dialogs/lock_keyboard_dialog.h"
#include "console/dialogs/modem_transmit_dialog.h"
#include "console/dialogs/request_files_dialog.h"
#include "console/dialogs/statistics_window.h"
#include "console/dialogs/transmit_files_dialog.h"
#include "console/dialogs/user_keys_window.h"
#include "console/waiting_mailer.h"
#include "foundation/input/keyboard.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/time/now.h"
#include "mail/history/last_call.h"
#include "mail/queue/file_queue.h"
#include "startup/config/mailer_setup.h"
#include "support/catch_exit.h"
#include "support/file_faults.h"
#include "toolkit/screen_area.h"
#include "toolkit/window_style.h"

namespace qx {
namespace {

using enum FileQueueStatus;
using testing::ElementsAre;

class ConsoleDialogTest : public test::WaitingMailerTest {
 protected:
  test::Operator& Enter(std::string_view text) { return operator_.Type(text).Press(Key::kEnter); }
  bool RescanRequested() const { return folder_.Exists("SYS/QXRESCAN.NOW"); }
};

// Matches the status exactly, so a stray flag fails, but only the end of the name, which may carry
// a path. Without second_text the entry's own must be empty.
auto IsEntry(Flags<FileQueueStatus> status, const std::string& name, const std::string& second_text = {}) {
  return testing::AllOf(testing::Field(&FileQueueEntry::Status, status),
                        testing::Field(&FileQueueEntry::FileName, testing::EndsWith(name)),
                        testing::Field(&FileQueueEntry::SecondText, second_text));
}

TEST_F(ConsoleDialogTest, EveryRequestedNameBecomesAnEntryWithThePasswordOfItsLine) {
  Enter("2:280/2").Sees("Site: Bravo Station").Sees("Speed: 33600 BPS").Sees("Flags: CM,XA,V34 ");
  Enter("").Type("one.zip two*").Press(Key::kTab);
  // The space is dropped: the queue must hold `password`, and both names of this line get it.
  // FILES sits on a line without one and so has no kSecondText.
  Enter("pass word").Press(Key::kPgDn);
  // Esc at the Immediate choice leads back to the form with its text intact.
  Enter("FILES").Sees("\xFE Immediate").Press(Key::kEsc).Sees("one.zip two*").Press(Key::kEnter).Press(Key::kEnter);
  RequestFilesDialog();

  const std::vector<FileQueueEntry> entries = folder_.QueueEntries();
  ASSERT_THAT(entries,
              ElementsAre(IsEntry(kFReq | kImm | kSecondText, "one.zip", "password"),
                          IsEntry(kFReq | kImm | kSecondText, "two*", "password"), IsEntry(kFReq | kImm, "FILES")));
  EXPECT_EQ(entries[2].AddressText, "2:280/2");
  EXPECT_NEAR(entries[2].EntryCreated, UnixTimeNow(), 2);
  EXPECT_EQ(entries[2].ModifierTime, entries[2].EntryCreated);
  EXPECT_TRUE(RescanRequested());
  EXPECT_FALSE(folder_.Exists("SYS/FILQUEUE.LCK"));
}

TEST_F(ConsoleDialogTest, TheRequestFormShowsEveryFieldOfItsThreeLinesWhenItOpens) {
  // The form's first inner cell on the screen, and whether a field of the form lies under a cell of it.
  const int left = CentreColumn() - 37;
  const int top = CentreRow() - 7;
  // Takes cells counted from 1 within the form: column 2, row 11 is left + 1, top + 10 on the
  // screen.
  const auto field_colour = [&](int column, int row) { return CellAt(left + column - 1, top + row - 1).Attr; };
  const auto every_field_shows = [&] {
    for (const int row : {11, 12, 13}) {
      for (const int column : {2, 53, 57, 72}) EXPECT_EQ(field_colour(column, row), g_window_style.Colours.Field);
      EXPECT_NE(field_colour(55, row), g_window_style.Colours.Field);
    }
  };
  Enter("2:280/2").Sees("File(s)").Then(every_field_shows).Type("one").Press(Key::kDown).Then(every_field_shows);
  operator_.Press(Key::kEsc);
  RequestFilesDialog();
  EXPECT_TRUE(operator_.Done());
}

TEST_F(ConsoleDialogTest, FilesForANodeOnHoldAreHeldAndStartNoRescan) {
  // The line names a.txt itself and, after `@`, a list file that holds the path of b.txt, hence 2
  // file(s).
  const std::string names = folder_.Write("a.txt", "a") + " @" + folder_.Write("list", folder_.Write("b.txt", "b"));
  Enter("2:280/5").Sees("On Leave (Hold)");
  Enter(names).Sees("2 file(s)").Press(Key::kF10).Press(Key::kEnter);
  TransmitFilesDialog();
  EXPECT_THAT(folder_.QueueEntries(), ElementsAre(IsEntry(kFile | kHold, "A.TXT"), IsEntry(kFile | kHold, "B.TXT")));
  EXPECT_FALSE(RescanRequested());
}

TEST_F(ConsoleDialogTest, APollThatIsCancelledOrCannotBeWrittenQueuesNothing) {
  Enter("2:280/2").Sees("\xFE Crash").Press(Key::kEsc);
  ForcePollDialog();

  test::FileFaults faults;
  // The fault stays until the end of the test. The failed write must show the file's name, request
  // no rescan and leave no lock file behind.
  faults.Fail(FileOperation::kWrite, "FILQUEUE.QX", KesErrorCode::kWriteError);
  Enter("2:280/2").Press(Key::kEnter).Sees("FILQUEUE.QX").Press(Key::kEsc);
  ForcePollDialog();
  EXPECT_TRUE(operator_.Done());
  EXPECT_FALSE(RescanRequested() || folder_.Exists("SYS/FILQUEUE.LCK"));
}

TEST_F(ConsoleDialogTest, TheKeyboardIsLockedOnlyByTwoEqualPasswords) {
  Enter("one");
  Enter("two").Sees("Passwords do not match").Press(Key::kSpace).Press(Key::kEsc);
  LockKeyboardDialog();
  EXPECT_FALSE(KeyboardLocked());

  // An empty entry is asked for again. Had it counted as the first password, `one` would not match
  // it and the keyboard would stay unlocked.
  Enter("");
  Enter("one");
  Enter("one");
  LockKeyboardDialog();
  EXPECT_TRUE(KeyboardLocked());
}

TEST_F(ConsoleDialogTest, TheExitDialogAsksUntilItHasAnErrorlevel) {
  // An empty answer and 300 are turned down; 0 is a valid errorlevel and ends the dialog.
  Enter("");
  Enter("300");
  Enter("0");
  EXPECT_EQ(test::CatchExit(ConsoleExitDialog), OperatorExit(0));
}

TEST_F(ConsoleDialogTest, ModemTransmitOffersTheAnswerStringAndRemembersAnother) {
  g_mailer.Modem.FirstAnswerString = "ATA|";
  operator_.Sees("ATA|");
  Enter("ATZ|ATI3").Press(Key::kEnter);
  ModemTransmitDialog();
  // Each `|` in the string goes out as a carriage return.
  EXPECT_EQ(line_.Received(), "ATZ\rATI3\r\r");

  operator_.Sees("ATZ|ATI3").Press(Key::kEsc);
  ModemTransmitDialog();
  EXPECT_EQ(line_.Received(), "");
}

TEST_F(ConsoleDialogTest, OnlyAUserKeyWithACommandClosesTheirWindow) {
  g_mailer.UserKeys[13] = {.Command = "toss", .Label = "Toss echomail"};
  operator_.Sees("F2  Toss echomail").Press(Key::kF2).Type("x").Press(Key::kShiftF2);
  UserKeysWindow();
  // F2 has no command here and x is no user key, so both beep. Shift-F2 belongs to slot 13: it
  // closes the window and is left for PollKey to return.
  EXPECT_EQ(ErrorBeeps(), 2);
  EXPECT_EQ(PollKey(), Key::kShiftF2);
}

TEST_F(ConsoleDialogTest, StatisticsShowBothDaysUntilARescanIsRequested) {
  RollCallStatistics();
  g_statistics.Today.InboundMailCalls = 1234;
  g_statistics.PreviousDay.BytesSent = 4'000'000'000;
  operator_.Sees("Inbound mail calls     1,234          Inbound mail calls         0");
  operator_.Sees("Bytes sent                 0          Bytes sent     4,000,000,000");
  // Neither x nor Alt-Q closes the window; the rescan does, and the limit of 1000 ms below shows
  // that it is noticed soon.
  operator_.Type("x").Press(Key::kAltQ).Then([] { g_pending.RequestRescan(); });
  const int64_t start = NowMs();
  ShowCallStatistics();
  EXPECT_TRUE(operator_.Done());
  EXPECT_LT(NowMs() - start, 1000);
}

}  // namespace
}  // namespace qx
