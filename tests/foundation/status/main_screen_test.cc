/*
 * Draws the main screen on the test console and reads cells back to check status texts, colours,
 * clock, countdown, blanking and row counts. The fixture draws the screen first, as the status
 * calls write into its areas. Much of the input is global state, such as g_events and g_pending,
 * which the tests set directly. Time moves when a test advances clock_, and UpdateClockDisplay or
 * one of the refresh calls then brings the display up to date.
 */
#include "foundation/status/main_screen.h"

#include <gmock/gmock.h>

#include "foundation/input/keyboard_lock.h"
#include "foundation/input/sounds.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/display_settings.h"
#include "foundation/status/event_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/screen_blanker.h"
#include "foundation/status/screen_slots.h"
#include "foundation/status/status_line.h"
#include "foundation/status/video_mode.h"
#include "foundation/text/country.h"
#include "foundation/time/now.h"
#include "support/screen_checks.h"
#include "support/temp_dir.h"
#include "toolkit/window.h"

namespace qx {
namespace {

using test::PictureOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;

class MainScreenTest : public test::ConsoleTest {
 protected:
  // The title is set before drawing, as DrawMainScreen puts it in the top row.
  MainScreenTest() {
    g_display.TitleText = "QX/2 2.26 - 2:280/1";
    g_pending = {.OutboundScanPending = false};
    DrawMainScreen();
  }

  // The countdown shares row 18 with the event line: "Event A" ends in column 67 and these six
  // cells follow it.
  static std::string Countdown() { return ReadText(68, 18, 6); }
};

TEST_F(MainScreenTest, EveryModeWritesToItsArea) {
  const test::TempDir dir;
  g_log_settings = {.FileName = dir.Path("log"), .LogLevelMask = kLogEverything};
  OpenLog(false);
  // Too long for the activity area: after "! 14:03 " only 49 of the 68 letters fit in its 57
  // columns. The log must hold them all.
  const std::string long_text = "! " + std::string(68, 'x');
  ShowStatus(StatusMode::kActivity, long_text);
  ShowStatus(StatusMode::kActivityOnly, "? Not logged");
  // An empty text leaves no trace: no row is added after "Not logged", and the log goes from the
  // long line straight to "Log only".
  ShowStatus(StatusMode::kActivity, "");
  ShowStatus(StatusMode::kLogOnly, "+ Log only");
  ShowStatus(StatusMode::kSession, "+ No window");
  // The trailing blanks are dropped before centring: 4 letters in 20 columns leave 8 blanks on
  // either side, where 6 characters would leave 7.
  ShowStatus(StatusMode::kModemList, "RING  ");
  ShowStatus(StatusMode::kEventLine, "Event A");
  ShowStatus(StatusMode::kStateLine, "Waiting");
  UpdateClockDisplay();

  EXPECT_EQ(PictureOf({1, 1, 80, 2}) + PictureOf({1, 15, 80, 25}),
            "QX/2 2.26 - 2:280/1                                        Mon 05 Jan 98, 14:03 \n"
            "┌─────────────────────────────────────────────────────────┬────────────────────┐\n"
            "│! 14:03 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx│                    │\n"
            "│? 14:03 Not logged                                       │        RING        │\n"
            "├─────────────────────────────────────────────────────────┼────────────────────┤\n"
            "│                                                         │ Event A            │\n"
            "│                                                         │                    │\n"
            "│                                                         │ Waiting            │\n"
            "│                                                         │                    │\n"
            "├─────────────────────────────────────────────────────────┴────────────────────┤\n"
            "│                                                                              │\n"
            "└──────────────────────────────────────────────────────────────────────────────┘\n"
            "Press Alt-H for help                                                            \n");
  // The mark that opens a text chooses its colour: '!' gives the alert colour, '?' the plain one.
  EXPECT_EQ(CellAt(2, 15).Attr, ColourOf(MainColour::kAlert));
  EXPECT_EQ(CellAt(2, 16).Attr, ColourOf(MainColour::kText));

  // With the terminal active, an activity text stays out of the log, so the file must still end
  // with "No window".
  g_program.TerminalModeActive = true;
  ShowStatus(StatusMode::kActivity, "+ In the terminal");
  EXPECT_THAT(dir.Read("log"),
              EndsWith("! 14:03:07  " + long_text.substr(2) + "\r\n+ 14:03:07  Log only\r\n+ 14:03:07  No window\r\n"));
}

TEST_F(MainScreenTest, StatusTextsPassBehindAnOpenWindow) {
  {
    // The window covers row 16, where the newest activity line belongs. The text has to go beneath
    // it and come to light when the window is destroyed at the end of the block.
    Window window({10, 10, 70, 20});
    window.Show();
    const AreaCopy inside(window.Outline());
    ShowStatus(StatusMode::kActivityOnly, "+ While it was open");
    EXPECT_EQ(AreaCopy(window.Outline()), inside);
  }
  EXPECT_THAT(test::ScreenLine(16), HasSubstr("+ 14:03 While it was open"));
}

TEST_F(MainScreenTest, OnlyNewsWakeABlankedScreenAndItsColoursComeBack) {
  WriteText(9, 18, "Some system", ColourOf(MainColour::kWord));
  WriteText(53, 18, "14:03", ColourOf(MainColour::kWord));
  WriteText(32, FlagWordsRow(), "NoUser", ColourOf(MainColour::kWord));
  // The assignment sets the flag and hands the same value to the drawing call, so state and
  // picture agree.
  DrawMailIndicator(g_mail_indicators.NewMailReceived = true);
  const AreaCopy before(WholeScreen());
  BlankScreen();
  // A second blanking must not take the dark cells for the colours to bring back. One unblanking
  // still restores everything.
  BlankScreen();
  UnblankScreen();
  EXPECT_EQ(AreaCopy(WholeScreen()), before);

  BlankScreen();
  ShowStatus(StatusMode::kActivityOnly, "+ Quiet");
  ShowStatus(StatusMode::kEventLine, "Event A");
  ShowStatus(StatusMode::kModemList, "OK");
  DrawMailIndicator(true);
  UpdateClockDisplay();
  // Attribute 0 is black on black: characters may change while the screen is dark, but no cell may
  // take on a colour.
  for (int row = 1; row <= ScreenRows(); ++row) {
    for (const Cell cell : ScreenRow(row)) ASSERT_EQ(cell.Attr, 0) << row;
  }
  EXPECT_EQ(GetCursor().Shape, CursorShape::kHidden);
  // "OK" in the same list left the screen dark; a ring is news and wakes it. The activity line
  // written in the dark then shows in its normal colour.
  ShowStatus(StatusMode::kModemList, "RING");
  EXPECT_FALSE(g_blanker.ScreenBlanked);
  EXPECT_EQ(CellAt(2, 16), (Cell{'+', ColourOf(MainColour::kText)}));
}

TEST_F(MainScreenTest, TheBottomLineFollowsTheKeyboardLock) {
  SetKeyboardLockPassword("k");
  ShowKeyboardLockLine();
  EXPECT_EQ(test::ScreenLine(25), "Keyboard locked - enter password to restore");
  // The password is one character long, so this key completes it without Enter.
  FeedKeyboardLock(KeyOfChar('k'));
  EXPECT_EQ(test::ScreenLine(25), "Press Alt-H for help");
}

TEST_F(MainScreenTest, TheClockBlinksCountsAndTicksOnceAMinute) {
  // Static, so that the hook can count in it without a capture.
  static int ticks = 0;
  SetBeepHook([](int hertz, int /*milliseconds*/) { ticks += hertz == 800 ? 1 : 0; });
  g_sound_settings.Options = SoundOption::kMinuteTick;
  g_loop.NoConnectSeconds = 0;
  ForceClockRefresh();
  // 120 steps of half a second make one minute. From 14:03:07 they cross one change of minute,
  // hence one tick, and they must count as 60 seconds, not 120.
  for (int half_seconds = 0; half_seconds < 120; ++half_seconds) {
    UpdateClockDisplay();
    clock_.AdvanceMs(500);
  }
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(g_loop.NoConnectSeconds, 60);

  g_country.Clock24Hours = false;
  // No time passes between these two calls, yet the first gives a blank and the second a colon:
  // the separator turns over from one call to the next, so their order matters.
  EXPECT_EQ(ClockTimeText(0, 5), "12 05a");
  EXPECT_EQ(ClockTimeText(13, 30), " 1:30p");
}

TEST_F(MainScreenTest, TheCountdownRunsToWhateverEndsTheEventFirst) {
  // The test clock starts at 14:03:07, so this is 14:03:00 and the event times below fall on full
  // minutes.
  const int64_t minute = UnixTimeNow() - 7;
  ShowStatus(StatusMode::kEventLine, "Event A");
  RefreshEventDisplay();
  EXPECT_EQ(Countdown(), "      ");

  // With no active event and the next one a day off, a star stands in place of a time.
  g_events.Schedule.Next = {.Tag = 'B', .Start = minute + kSecondsPerDay};
  RefreshEventDisplay();
  EXPECT_EQ(Countdown(), " *    ");
  // Ninety minutes from 14:03:00 leave 1:29:53 at this moment, shown as 1:30 because the countdown
  // goes by whole minutes.
  g_events.Schedule.ActiveEventTable.push_back({.Tag = 'A', .Number = 1, .Start = minute, .Duration = 90 * 60});
  RefreshEventDisplay();
  EXPECT_EQ(Countdown(), "  1:30");

  // The next event now starts at 14:05:00, well before the active one ends at 15:33:00, so it
  // decides. At 14:04:07 the last minute is showing.
  g_events.Schedule.Next->Start = minute + 120;
  clock_.AdvanceSeconds(60);
  UpdateClockDisplay();
  EXPECT_EQ(Countdown(), "  0:01");

  // An incoming call puts the change of event off.
  g_ring.AnswerWindow = SetDeadline(6000);
  // It is now 14:06:07, past the start at 14:05:00, but the answer window of 6000 tenths is still
  // open. The countdown rests at 0:00 and the change of event, with its scans, waits.
  clock_.AdvanceSeconds(120);
  UpdateClockDisplay();
  EXPECT_EQ(Countdown(), "  0:00");
  EXPECT_FALSE(g_pending.AnyScanPending());

  g_ring.AnswerWindow = kDeadlineOff;
  // Suppressing the countdown does not hold up the change of event: with the answer window off,
  // this refresh carries it out and leaves both outbound scans pending.
  g_clock_state.CountdownSuppressed = true;
  ForceClockRefresh();
  EXPECT_TRUE(g_pending.OutboundScanPending && g_pending.OutboundRescanPending);
}

TEST_F(MainScreenTest, ASlotRestoresOnceAndThenClears) {
  const AreaCopy before(WholeScreen());
  SaveScreenSlot(ScreenSlot::kChildProgram);
  test::FillScreenWithPattern();
  RestoreScreenSlot(ScreenSlot::kChildProgram);
  EXPECT_EQ(AreaCopy(WholeScreen()), before);
  // The first restore used the slot up, so this one clears the screen, and the frame's corner is
  // gone.
  RestoreScreenSlot(ScreenSlot::kChildProgram);
  EXPECT_EQ(CellAt(1, 2), Cell{});
}

TEST(VideoModeTest, RowsOnEnteringAndLeaving) {
  struct Case {
    int Startup;
    VideoMode Mode;
    int Entered;
    int Left;
  };
  // Leaving does not always bring the startup rows back: without KeepMode, 43 returns as 50 and 30
  // as 25. KeepMode yields to a row count that is asked for, as in the sixth case, while
  // PaletteOption keeps the 30 rows in spite of Rows50.
  const Case cases[] = {
      {25, {.Rows50 = true, .Rows28 = true}, 50, 25},
      {43, {.Rows50 = true}, 50, 50},
      {30, {.Rows33 = true}, 33, 25},
      {28, {}, 25, 28},
      {30, {.KeepMode = true}, 30, 30},
      {25, {.Rows28 = true, .KeepMode = true}, 28, 28},
      {30, {.Rows50 = true, .PaletteOption = true}, 30, 30},
  };
  for (const Case& test : cases) {
    ASSERT_TRUE(SetScreenRows(test.Startup));
    SaveStartupScreen();
    test::FillScreenWithPattern();
    g_video.Mailer = test.Mode;
    EnterMailerVideoMode();
    EXPECT_EQ(ScreenRows(), test.Entered);
    // Entering clears the screen even where the number of rows stays the same.
    EXPECT_EQ(test::ScreenLine(1), "");
    LeaveMailerVideoMode();
    EXPECT_EQ(ScreenRows(), test.Left);
  }
}

}  // namespace
}  // namespace qx
