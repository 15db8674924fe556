/*
 * Drives the polling of semaphore files, through which other programs steer the running task:
 * exits, received mail, rescans, freezes and prohibitions. The tests create files in a temporary
 * directory, run a check and look at the exit it raised, the hook counters, the log or the screen.
 * Files meant for one task carry its number in the name, here 0. An unforced check waits for the
 * poll interval to pass on the fake clock.
 */
#include "line/watch/external_semaphores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/files/file_ops.h"
#include "foundation/input/keyboard.h"
#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/status/event_state.h"
#include "foundation/status/human_callers.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/main_screen.h"
#include "line/watch/freeze.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"
#include "startup/event_settings.h"
#include "startup/semaphores.h"
#include "support/catch_exit.h"
#include "support/fake_clock.h"
#include "support/operator.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using testing::HasSubstr;

class ExternalSemaphoresTest : public testing::Test {
 protected:
  ExternalSemaphoresTest() {
    g_directories.System = g_directories.Semaphore = dir_.Path();
    g_directories.Netmail = dir_.MakeDir("netmail");
    g_system.SemaphorePollSeconds = 255;
    g_mailer.Options = MailerOption::kBusyByDtr | MailerOption::kAnswerAfterDelay;
    g_log_settings = {.FileName = dir_.Path("log"), .LogLevelMask = kLogEverything};
    OpenLog(false);
    // The hooks replace saving and discarding the outbound with counters, which show how often a
    // check asked for each.
    g_save_outbound_hook.Wire([this] { ++saves_; });
    g_discard_outbound_hook.Wire([this] { ++rescans_; });
  }

  void Touch(std::string_view name) { ASSERT_TRUE(KesTouchFile(dir_.Path(name))); }
  static std::optional<ExitReason> Check(SemaphoreCheck check = {.Force = true}) {
    return test::CatchExit([&] { CheckExternalSemaphores(check); });
  }

  test::FakeClock clock_;
  test::TempDir dir_;
  int saves_ = 0;
  int rescans_ = 0;
};

TEST_F(ExternalSemaphoresTest, TheAliveFileStaysFreshBetweenPolls) {
  Check({});
  Touch("QXXIT0.7");
  const int64_t first = WriteTimeOf(dir_.Path("QXALIVE.0"));
  clock_.AdvanceSeconds(30);
  EXPECT_EQ(Check({}), std::nullopt);
  EXPECT_GT(WriteTimeOf(dir_.Path("QXALIVE.0")), first);
  // 30 + 225 s completes the interval of 255 s, so the exit file that has been waiting since the
  // start is acted on only now.
  clock_.AdvanceSeconds(225);
  EXPECT_EQ(Check({}), RequestedExit(7));
}

TEST_F(ExternalSemaphoresTest, ExitSemaphoresAreTakenOneAtATimeTheTasksOwnFirst) {
  for (const char* name : {"QXXIT0.300", "QXXIT0.ABC", "QXXIT1.5", "QXXITANY.9"}) Touch(name);
  EXPECT_EQ(Check({.Force = true, .Light = true}), std::nullopt);
  // One file is used up per check: the first has an invalid number, the second has none and gives
  // 0. QXXIT1.5 belongs to another task and is not taken at all.
  EXPECT_EQ(Check(), std::nullopt);
  EXPECT_THAT(dir_.Read("log"), HasSubstr("Ignored invalid exit semaphore (errorlevel=300)"));
  EXPECT_EQ(Check(), RequestedExit(0));

  // As if another task had been quicker to delete it.
  KesSetFileAttr(dir_.Path("QXXITANY.9"), KesFileAttr::kReadOnly);
  // A file that cannot be deleted must not cause an exit, or two tasks could both act on the same
  // QXXITANY file.
  EXPECT_EQ(Check(), std::nullopt);
  KesSetFileAttr(dir_.Path("QXXITANY.9"), {});
  EXPECT_EQ(Check(), RequestedExit(9));
  EXPECT_EQ(Check(), std::nullopt);
  EXPECT_EQ(saves_, 2);
}

TEST_F(ExternalSemaphoresTest, ReceivedMailExitsUnlessTheOperatorOrAFileForbidsIt) {
  g_mailer.MailErrorlevel = 40;
  g_mailer.MailReceivedSemaphore = "GOTMAIL";
  g_events.Record = {.Errorlevel = 60, .EventFlags = EventFlag::kExitOnMail};
  Touch("QXINMAIL.NEW");
  EXPECT_EQ(Check(), std::nullopt);
  EXPECT_TRUE(dir_.Exists("QXINMAIL.NEW"));

  g_events.Started = true;
  Touch("QXNOEXIT.NOW");
  EXPECT_EQ(Check(), std::nullopt);
  EXPECT_TRUE(dir_.Exists("GOTMAIL"));
  EXPECT_FALSE(ExitsOnReceivedMail());

  dir_.Remove("QXNOEXIT.NOW");
  Touch("QXINMAIL.NEW");
  g_operator.ExitOnMailEnabled = false;
  EXPECT_EQ(Check(), std::nullopt);

  Touch("QXINMAIL.NEW");
  g_operator.ExitOnMailEnabled = true;
  // The semaphore exits with the mailer's level 40, while MailExitErrorlevel below reports the
  // event's 60.
  EXPECT_EQ(Check(), ConfiguredExit(40));
  EXPECT_TRUE(ExitsOnReceivedMail());
  EXPECT_EQ(MailExitErrorlevel(), 60);
}

TEST_F(ExternalSemaphoresTest, EachWatchedFileAsksForOneRescan) {
  Touch("ROUTE.QX");
  // RecordOnly notes the present state of the file, so that the next check finds nothing new.
  Check({.RecordOnly = true});
  Check();
  EXPECT_EQ(rescans_, 0);
  for (const char* name : {"ROUTE.QX", "EVENT.QX", "QXRESCAN.NOW", "netmail/QXRESCAN.NOW"}) {
    g_pending = {.OutboundScanPending = false};
    Touch(name);
    Check();
    Check();
    EXPECT_TRUE(g_pending.OutboundScanPending && g_pending.OutboundRescanPending) << name;
  }
  EXPECT_EQ(rescans_, 4);
  EXPECT_THAT(dir_.Read("log"), HasSubstr("Rescan requested"));
}

TEST_F(ExternalSemaphoresTest, NoScanAndRenumberingPutTheRescanOff) {
  Touch("ROUTE.QX");
  Check({.RecordOnly = true});
  Touch("QXNOSCAN.NOW");
  Touch("QXRESCAN.NOW");
  Check();
  EXPECT_EQ(rescans_, 0);
  // QXNOSCAN.NOW holds back the rescan file but not a changed schedule. The held request is served
  // once QXNOSCAN.NOW is gone.
  Touch("EVENT.QX");
  Check();
  EXPECT_EQ(rescans_, 1);
  dir_.Remove("QXNOSCAN.NOW");
  Check();
  EXPECT_EQ(rescans_, 2);

  Touch("QXRENUM.3");
  Check();
  EXPECT_EQ(rescans_, 2);
  dir_.Remove("QXRENUM.3");
  // Nothing else was touched since the last rescan, so the end of the renumbering asks for this
  // one itself.
  Check();
  EXPECT_EQ(rescans_, 3);
}

TEST_F(ExternalSemaphoresTest, FlagWordsComeAndGoWithTheirFiles) {
  const auto files = {"NODIAL.QX", "QXNOEXIT.NOW", "ZIDUREZI.RUV", "QXNOCALL.ALL", "QXNOSCAN.NOW"};
  for (const char* name : files) dir_.Write(name, "x");
  g_operator.ManualAnswerOverride = false;
  g_call.PickupAll = false;
  RefreshSemaphoreFlags({.Quiet = true});
  EXPECT_TRUE(g_human_callers.RefuseHumanCallers);
  EXPECT_EQ(test::ScreenLine(FlagWordsRow()), "");
  RefreshSemaphoreFlags();
  // Words keep fixed columns, hence the gap after UnDial. Seven words stand against five files,
  // because some depend on other state such as PickupAll, which is set again below.
  EXPECT_EQ(test::ScreenLine(FlagWordsRow()), "          UnDial        NoExit NoUser NoCall NoScan NoAnswer NoPickup");

  for (const char* name : files) dir_.Remove(name);
  EXPECT_TRUE(AnsweringAllowed(Recheck::kYes));
  g_call.PickupAll = true;
  RefreshSemaphoreFlags();
  EXPECT_EQ(test::ScreenLine(FlagWordsRow()), "");
}

TEST_F(ExternalSemaphoresTest, ACancelSemaphoreIsDeletedEvenWhenReadOnly) {
  Touch("QXCANSES.0");
  KesSetFileAttr(dir_.Path("QXCANSES.0"), KesFileAttr::kReadOnly);
  g_options.NoCanSes = true;
  EXPECT_FALSE(CheckCancelSessionSemaphore());
  g_options.NoCanSes = false;
  // Unlike with an exit semaphore, the read-only attribute is no obstacle here; the next call
  // shows that the file is gone.
  EXPECT_TRUE(CheckCancelSessionSemaphore({.Log = StatusMode::kLogOnly}));
  EXPECT_FALSE(CheckCancelSessionSemaphore());
  EXPECT_THAT(dir_.Read("log"), HasSubstr("Session cancelled by semaphore"));
}

TEST_F(ExternalSemaphoresTest, OnlyAnotherTasksQueuePackFreezesUs) {
  Touch("QXQPACK.0");
  CheckFreezeSemaphores();
  EXPECT_FALSE(g_semaphores.RescanPending);

  Touch("QXQPACK.2");
  int64_t first_alive = 0;
  // Runs whenever the freeze sleeps. The semaphore is removed only after the alive file has
  // received a newer time, so a freeze that failed to refresh it would never end.
  clock_.OnSleep([&] {
    ASSERT_TRUE(dir_.Exists("QXFROZEN.0") && !LogIsOpen());
    const int64_t alive = WriteTimeOf(dir_.Path("QXALIVE.0"));
    if (first_alive == 0) first_alive = alive;
    if (alive > first_alive && dir_.Exists("QXQPACK.2")) dir_.Remove("QXQPACK.2");
    clock_.AdvanceMs(99);
  });
  CheckFreezeSemaphores();
  EXPECT_LE(clock_.ElapsedMs() / 1000, 35);
  EXPECT_THAT(test::ScreenText(), HasSubstr("Static queue packing in progress, waiting for semaphore to clear.."));
  EXPECT_TRUE(LogIsOpen() && g_semaphores.RescanPending);
  EXPECT_FALSE(dir_.Exists("QXFROZEN.0"));
}

TEST_F(ExternalSemaphoresTest, AltQEndsAFreezeAndStaysForTheMainLoop) {
  Touch("QXFREEZE.0");
  test::Operator person(clock_);
  person.Sees("Frozen, waiting").Press(Key::kAltQ);
  CheckFreezeSemaphores();
  // The key that ended the freeze must still be waiting, because the main loop has to read it to
  // act on it.
  EXPECT_EQ(PollKey(), Key::kAltQ);
}

}  // namespace
}  // namespace qx
