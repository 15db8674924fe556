/*
 * Opens the session window in its modes, feeds it files, times and rates, and compares the text it
 * draws. OpenSessionWindow comes before the setters, which go to the one window that
 * TheSessionWindow returns. Details of the remote come from the globals g_call and g_session
 * instead. Session rates are the bytes of sent and received files over the session time, so the
 * order of totals and times does not matter, but both must be set before a rate is read.
 */
#include "foundation/status/session_window.h"

#include <gmock/gmock.h>

#include <tuple>

#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/status/display_settings.h"
#include "foundation/status/status_line.h"
#include "foundation/time/now.h"
#include "support/screen_checks.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using test::PictureOf;
using ::testing::HasSubstr;
using ::testing::Not;

using SessionWindowTest = test::ConsoleTest;

TEST_F(SessionWindowTest, ShowsAMailSessionAndGivesTheScreenBack) {
  const test::TempDir dir;
  g_log_settings = {.FileName = dir.Path("log"), .LogLevelMask = kLogEverything};
  OpenLog(false);
  test::FillScreenWithPattern();
  const AreaCopy before(WholeScreen());

  OpenSessionWindow(" CONNECT 9600 ", SessionWindowMode::kOutbound | SessionWindowMode::kTransmit);
  g_call.Remote.SystemName = "Far station";
  g_call.Remote.Location = "Far away";
  g_call.Remote.Sysop = "Ann Other";
  g_call.Remote.Phone = "555-1234";
  g_call.RemoteAkas = {{{2, 280, 1, 7}}};
  g_session.RemoteMailerText = "Tolvarend/2 2.26";
  g_session.Type = SessionType::kEmsi;

  SessionWindow& window = TheSessionWindow();
  // The remote's details were put into globals after the window was opened, so its status part is
  // marked for drawing again.
  window.MarkStatusDirty();
  window.SetSecure(true);
  window.SetProtocol(TransferProtocolLetter::kZmodem32);
  // 3,725,000 ms are 1 hour, 2 minutes and 5 seconds. With the 2,000,000 bytes below, the session
  // rate is 2,000,000 / 3725 = 536, rounded down.
  window.SetSessionTime(3'725'000);
  window.AddSentFile(2'000'000);
  // An empty file still counts as one received, with 0 Kb. The sent total is in units of 1024
  // bytes: 2,000,000 gives 1,953.
  window.AddReceivedFile(0);
  // The name is cut to 15 characters, where the date's label begins.
  window.SetFileName("A-LONG-FILE-NAME.ZIP");
  window.SetFileDate(PackDateTime({1998, 12, 25, 14, 3, 0}));
  window.SetFileSize(1000);
  window.SetBlockSize(128);
  window.SetFilePos(500);
  window.Draw();
  // The position falls back, as it does when data is sent again. The filled part of the bar
  // shrinks to 300, while the ▓ mark stays near the middle, at the 500 reached before.
  window.SetFilePos(300);
  window.SetFileCps(960);
  window.SetRemaining(59);
  // The three calls differ in where a text goes: StatusText has a row of its own and is not
  // logged, ShowStatus reaches both the window and the log, and LogLine the window only. The
  // leading marks are not shown.
  window.StatusText(": Resending");
  ShowStatus(StatusMode::kSession, "+ Logged");
  window.LogLine("Only shown");

  EXPECT_EQ(PictureOf({1, 2, 80, 25}),
            "┌────────────────────────────────── OUTBOUND ──────────────────────────────────┐\n"
            "│Far station                                                          2:280/1.7│\n"
            "│Far away                                                              555-1234│\n"
            "│Ann Other                                                     Tolvarend/2 2.26│\n"
            "├──────────────────────────────────────────────────────────────────────────────┤\n"
            "│                                 CONNECT 9600                                 │\n"
            "├──────────────────────────────────────────────────────────────────────────────┤\n"
            "│ Protocol: EMSI Zmodem/32 (Secure)               Files sent: 1    (  1,953 Kb)│\n"
            "│  Session: 01:02:05        CPS: 536              Files rcvd: 1    (      0 Kb)│\n"
            "├──────────────────────────────────────────────────────────────────────────────┤\n"
            "│Send File: A-LONG-FILE-NAMDate: 12-25-98, 14:03        Size: 1000             │\n"
            "│Remaining: 00:59           CPS: 960                     Pos: 300 (128)        │\n"
            "│█████████████████████████▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▓▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒│\n"
            "├──────────────────────────────────────────────────────────────────────────────┤\n"
            "│                                                                              │\n"
            "│                                                                              │\n"
            "│                                                                              │\n"
            "│                                                                              │\n"
            "│Resending                                                                     │\n"
            "├──────────────────────────────────────────────────────────────────────────────┤\n"
            "│                                                                              │\n"
            "│Logged                                                                        │\n"
            "│Only shown                                                                    │\n"
            "└───────────────────────────────── Esc-Abort ──────────────────────────────────┘\n");
  // Only the newest line is highlighted; the one it pushed up to row 23 has gone back to the plain
  // colour.
  EXPECT_EQ(CellAt(2, 23).Attr, g_window_style.Colours.Text);
  EXPECT_EQ(CellAt(2, 24).Attr, ColourOf(MainColour::kDialogHighlight));
  EXPECT_THAT(dir.Read("log"), ::testing::EndsWith("\r\n+ 14:03:07  Logged\r\n"));
  EXPECT_THAT(dir.Read("log"), Not(HasSubstr("Resending")));

  CloseSessionWindow();
  EXPECT_EQ(AreaCopy(WholeScreen()), before);
}

// Files that waited in a buffer may be counted in less time than the line needed for them.
TEST_F(SessionWindowTest, TheSessionRateStaysWithinTheLine) {
  OpenSessionWindow("CONNECT 115200", SessionWindowMode::kInbound | SessionWindowMode::kReceive);
  SessionWindow& window = TheSessionWindow();
  window.SetSessionTime(1000);
  window.AddReceivedFile(30000);
  EXPECT_EQ(window.SessionCps(), 30000) << "the line's rate is not known yet";

  // At ten bits a byte, 115200 bits per second carry at most 11520 characters.
  window.SetLineRate(115200);
  // The total is now 40000 bytes in one second, so the line's limit of 11520 is shown instead.
  window.AddSentFile(10000);
  window.Draw();
  EXPECT_THAT(test::ScreenLine(10), HasSubstr("CPS: 11520 "));
  // 40000 bytes in 5 seconds make 8000, which is below the limit and stands as measured.
  window.SetSessionTime(5000);
  EXPECT_EQ(window.SessionCps(), 8000);
  CloseSessionWindow();
}

TEST_F(SessionWindowTest, ATerminalTransferShowsNothingOfAMailSession) {
  // The window is opened below with neither kInbound nor kOutbound, which makes it a terminal
  // transfer. The session type and the secure flag are set all the same, to show that neither
  // reaches the protocol line.
  g_session.Type = SessionType::kEmsi;
  OpenSessionWindow("Download", SessionWindowMode::kReceive);
  SessionWindow& window = TheSessionWindow();
  window.SetSecure(true);
  window.SetProtocol(TransferProtocolLetter::kXmodem);
  window.SetFileSize(77);
  // Xmodem sends blocks of 128 bytes, so a file of 77 ends beyond its size. The bar must stop at
  // column 79 and leave the border in column 80 alone.
  window.SetFilePos(128);
  window.SetRemaining(3600);
  window.SetSessionTime(1000);
  window.AddReceivedFile(77);
  window.Draw();
  EXPECT_EQ(ReadText(2, 9, 30), " Protocol: Xmodem             ");
  EXPECT_THAT(test::ScreenLine(10), Not(HasSubstr("CPS")));
  EXPECT_THAT(test::ScreenLine(13), HasSubstr("Remaining: 01:00:00"));
  EXPECT_EQ(PictureOf({77, 14, 80, 14}), "██▓│\n");
  EXPECT_EQ(window.SessionCps(), 0);

  // A second opening clears the file, and keeps the title and the totals.
  OpenSessionWindow("Other", SessionWindowMode::kOutbound);
  EXPECT_THAT(test::ScreenText(),
              ::testing::AllOf(HasSubstr("Download"), HasSubstr("Files rcvd: 1"), Not(HasSubstr("128"))));
}

TEST_F(SessionWindowTest, TheElapsedTimeAndTheRateAreRefreshedAtMostEveryThreeTenths) {
  RefreshSessionElapsed();
  OpenSessionWindow("", SessionWindowMode::kInbound);
  StartElapsedClock();
  TheSessionWindow().AddReceivedFile(1100);
  // The rate is measured in milliseconds, so a session has one within its first second.
  const std::tuple<int, std::string, std::string> steps[] = {
      {900, "00:00:00", "1222"}, {200, "00:00:00", "1222"}, {200, "00:00:01", "846 "}};
  // After 900 ms the rate is 1100 * 1000 / 900 = 1222. At 1100 ms only 200 ms have passed since
  // that refresh, so the old values stay, although a second is full. At 1300 ms both change: 1100
  // * 1000 / 1300 = 846, and the blank after it wipes out the old fourth digit.
  for (const auto& [milliseconds, shown, rate] : steps) {
    clock_.AdvanceMs(milliseconds);
    RefreshSessionElapsed();
    EXPECT_EQ(ReadText(13, 10, 8), shown);
    EXPECT_EQ(ReadText(34, 10, 4), rate);
  }
}

}  // namespace
}  // namespace qx
