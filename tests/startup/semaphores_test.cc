/*
 * Exercises the files by which copies of the program signal each other, with a fake clock and real
 * temporary directories. The session and exit files are made and removed in pairs, the rescan
 * times record which touches were our own, and the alive file is watched until it goes away, grows
 * old or proves to be in use. State carries over between calls in g_semaphores, so the order
 * within a test matters.
 */
#include "startup/semaphores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/files/file_ops.h"
#include "foundation/process/program.h"
#include "startup/alive_wait.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "support/fake_clock.h"
#include "support/operator.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class SemaphoresTest : public testing::Test {
 protected:
  SemaphoresTest() {
    // Netmail gets a directory of its own, so a touch there can be told from one in the semaphore
    // directory.
    g_directories.System = g_directories.Semaphore = dir_.Path();
    g_directories.Netmail = netmail_.Path();
  }

  test::FakeClock clock_;
  test::TempDir dir_;
  test::TempDir netmail_;
};

TEST_F(SemaphoresTest, TheEndOfASessionDeletesOnlyWhatIsOurs) {
  for (const char* name : {"QXINSESS.0", "QXINSESS.1", "0118000A.`00", "0118000B.`01"}) dir_.Write(name, "");
  // QXINSESS.0 bears our task number but stays, because this run has not created it. Once it has,
  // the second delete removes it.
  DeleteInSessionSemaphore();
  EXPECT_THAT(dir_.List(), ElementsAre("0118000B.`01", "QXINSESS.0", "QXINSESS.1"));
  CreateInSessionSemaphore();
  DeleteInSessionSemaphore();
  EXPECT_FALSE(dir_.Exists("QXINSESS.0"));

  g_program.TerminalModeActive = true;
  CreateInSessionSemaphore();
  EXPECT_FALSE(dir_.Exists("QXINSESS.0"));
}

TEST_F(SemaphoresTest, OurOwnRescanTouchIsHiddenFromUsButAnothersIsNot) {
  TouchRescanSemaphores();
  TouchRescanSemaphores();
  EXPECT_NE(g_semaphores.SeenTimes.NetmailDirectory, 0);
  EXPECT_EQ(g_semaphores.SeenTimes, CurrentRescanTimes());

  // This touch comes from elsewhere. Our next touch must not mark it as seen, or the rescan it
  // asks for would be lost.
  KesTouchFile(dir_.Path("QXRESCAN.NOW"));
  TouchRescanSemaphores();
  EXPECT_NE(g_semaphores.SeenTimes.SemaphoreDirectory, CurrentRescanTimes().SemaphoreDirectory);
  EXPECT_EQ(g_semaphores.SeenTimes.NetmailDirectory, CurrentRescanTimes().NetmailDirectory);
}

TEST_F(SemaphoresTest, AChildThatRanAfterTheLastRescanCallsForAnother) {
  CreateInExitSemaphore();
  // Equal times do not count as later, so no rescan is called for; two less, below, does call for
  // one.
  g_semaphores.SeenTimes.NetmailDirectory = WriteTimeOf(dir_.Path("QXINEXIT.0"));
  DeleteInExitSemaphore();
  EXPECT_FALSE(g_semaphores.RescanPending);

  g_semaphores.SeenTimes.NetmailDirectory -= 2;
  CreateInExitSemaphore();
  DeleteInExitSemaphore();
  EXPECT_TRUE(g_semaphores.RescanPending);
  EXPECT_TRUE(dir_.List().empty());
}

TEST_F(SemaphoresTest, TheMailReceivedSemaphoreLiesWhereItsNameSays) {
  // An empty name creates nothing, a bare name goes to the semaphore directory with the task
  // number filled in, and a full path is used as it stands.
  for (const std::string& name : {std::string(), std::string("MAIL.$TASK$"), netmail_.Path("THERE")}) {
    g_mailer.MailReceivedSemaphore = name;
    CreateMailReceivedSemaphore();
  }
  EXPECT_THAT(dir_.List(), ElementsAre("MAIL.0"));
  EXPECT_THAT(netmail_.List(), ElementsAre("THERE"));
}

TEST_F(SemaphoresTest, AnAliveFileIsStaleAfterAMinuteWithoutATouch) {
  EXPECT_EQ(WaitForAliveSemaphore(), AliveWait::kClear);
  EXPECT_EQ(clock_.ElapsedMs(), 0);

  TouchAliveSemaphore();
  EXPECT_EQ(WaitForAliveSemaphore(), AliveWait::kClear);
  EXPECT_EQ(clock_.ElapsedMs() / 1000, 60);
  EXPECT_THAT(test::ScreenText(), HasSubstr("Waiting (60s) for QXALIVE.0 semaphore to clear.. not updated!"));

  TouchAliveSemaphore();
  clock_.OnSleep([] { RefreshAliveSemaphore(); });
  EXPECT_EQ(WaitForAliveSemaphore(), AliveWait::kOtherCopyRuns);
  // The clock runs on from the 60 seconds above, so this wait took 30 before the refreshed file
  // was taken for a running copy.
  EXPECT_EQ(clock_.ElapsedMs() / 1000, 90);
}

TEST_F(SemaphoresTest, KeysOrTheFilesRemovalEndTheAliveWait) {
  TouchAliveSemaphore();
  // One queue serves two waits: keys the first leaves behind end the second, although the file is
  // still there.
  test::InjectKeys({Key::kEsc, Key::kAltQ, Key::kSpace});
  EXPECT_EQ(WaitForAliveSemaphore(), AliveWait::kUserBreak);
  EXPECT_EQ(WaitForAliveSemaphore(), AliveWait::kClear);
  clock_.OnSleep(DeleteAliveSemaphore);
  EXPECT_EQ(WaitForAliveSemaphore(), AliveWait::kClear);
  EXPECT_LT(clock_.ElapsedMs(), 1000);
}

}  // namespace
}  // namespace qx
