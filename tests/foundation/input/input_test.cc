/*
 * Checks the order in which keys are delivered, what ends a wait for a key, the keyboard lock and
 * the hours for sounds. A fake clock stands in for real waiting, and hooks take the place of the
 * port and the speaker.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "foundation/input/key_wait.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/input/sounds.h"
#include "foundation/text/strings.h"
#include "support/operator.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

TEST(Keys, PushedKeysComeFirstAndAPollTakesNothing) {
  InjectKeyEvent({Key::kMouseLeft, 12, 3});
  PushKeyWord(Key::kF1);
  PushKeyWord(Key::kF2);
  // Pushed keys come back last in, first out, ahead of the mouse event that was there before them.
  EXPECT_EQ(GetKey(), Key::kF2);
  EXPECT_EQ(GetKey(), Key::kF1);
  // A poll reports the click as Enter and leaves it queued; GetKey then returns it as a click and
  // sets the mouse position.
  EXPECT_EQ(PollKey(), Key::kEnter);
  EXPECT_EQ(GetKey(), Key::kMouseLeft);
  EXPECT_EQ(GetMousePosition().Column, 12);
  EXPECT_EQ(GetKey(), Key::kEsc) << "without a keyboard nothing may wait for ever";
}

TEST(KeyWait, EndsOnATimeOutTheIdleHookOrPortData) {
  test::FakeClock clock;
  SimulateKeyboard(true);
  SetTimeoutKey(Key::kF9);
  SetKeyTimeout(50);
  clock.AdvanceSeconds(4);
  EXPECT_EQ(WaitKey(), Key::kF9);
  // The 5 seconds run from the start of the wait, not from when they were set: 4 + 5 gives 9.
  EXPECT_EQ(clock.ElapsedMs(), 9000);

  g_port_data_waiting_hook.Wire([&] { return clock.ElapsedMs() == 9100; });
  SetKeyWaitPortWatch(true);
  EXPECT_EQ(WaitKey(), Key::kF9);
  EXPECT_EQ(clock.ElapsedMs(), 9100);

  // Port data has stopped the time-out.
  SetKeyWaitPortWatch(false);
  // A time-out still running would end this wait at 14,100 ms, well before the hook does.
  SetKeyIdleHook([&] { return clock.ElapsedMs() == 20000; });
  EXPECT_EQ(WaitKey(), Key::kF9);
  EXPECT_EQ(clock.ElapsedMs(), 20000);
}

void Feed(std::string_view text) {
  for (const char c : text) EXPECT_FALSE(FeedKeyboardLock(KeyOfChar(c)));
}

TEST(KeyboardLock, OpensOnlyToTheWholePassword) {
  SetKeyboardLockPassword("abc");
  // The tail aabc does not open the lock: the second a breaks the match and is not itself taken as
  // a new first letter.
  Feed("ABCabbcaabc");
  EXPECT_TRUE(KeyboardLocked());
  Feed("abc");
  EXPECT_TRUE(FeedKeyboardLock(Key::kAltQ));
}

TEST(KeyboardLock, SurvivesOneRestartScrambledUnderItsKey) {
  const test::TempDir dir;
  const std::string name = dir.Write("LASTCALL.QX", "calls");
  const auto restart_with_key = [&](const char* key) {
    SetKeyboardLockPassword("");
    setenv("QX_LOCK_KEY", key, 1);
    LoadLockPassword(name);
  };
  SetKeyboardLockPassword("sesame");
  SaveLockPassword(name);
  const std::string stored = dir.Read("LASTCALL.QX");
  EXPECT_EQ(stored.size(), 252);
  EXPECT_TRUE(stored.starts_with("calls"));
  EXPECT_FALSE(Contains(stored, "sesame"));
  struct stat status {};
  ASSERT_EQ(stat(name.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600);

  restart_with_key("another");
  EXPECT_FALSE(KeyboardLocked());

  dir.Write("LASTCALL.QX", stored);
  restart_with_key("");
  // Feed also shows that the lock was loaded, because an open keyboard would let these keys
  // through. Loading uses up the saved password, so the next restart finds none.
  Feed("sesame");
  EXPECT_FALSE(KeyboardLocked());
  restart_with_key("");
  EXPECT_FALSE(KeyboardLocked());
}

TEST(Sounds, TunesNeedTheirOptionAndTheWindow) {
  static int notes = 0;
  SetBeepHook([](int /*hertz*/, int /*milliseconds*/) { ++notes; });
  // The window is in minutes and runs over midnight, from 1320 to 360. At 6:01, minute 361, it is
  // closed, while 6:00 still belongs to it. The new mail tune lacks its option, so all 8 notes are
  // the connect tune's.
  g_sound_settings = {SoundOption::kConnect, 22 * 60, 6 * 60};
  test::FakeClock clock({2026, 1, 1, 6, 1});
  PlayConnectTune();
  EXPECT_EQ(notes, 0);
  clock.Set({2026, 1, 1, 6, 0});
  PlayNewMailTune();
  PlayConnectTune();
  EXPECT_EQ(notes, 8);
  EXPECT_EQ(clock.ElapsedMs(), 0);
}

}  // namespace
}  // namespace qx
