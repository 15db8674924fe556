// The main loop on a replaced clock, with the test as its modem.
#include "session/loop/main_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "foundation/files/file_ops.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/screen_blanker.h"
#include "foundation/text/strings.h"
#include "line/modem/modem_results.h"
#include "line/nodelist/nodelist.h"
#include "line/watch/external_semaphores.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/outbound_state.h"
#include "mail/outbound/work_files.h"
#include "startup/config/load_setup.h"
#include "startup/config/options.h"
#include "support/catch_exit.h"
#include "support/fake_clock.h"
#include "support/file_faults.h"
#include "support/mail_folder.h"
#include "support/operator.h"
#include "support/test_line.h"
#include "support/test_nodelist.h"
#include "support/test_station.h"
#include "transfer/support/received_list.h"

namespace qx {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

// What `Run` gives when every step was taken.
constexpr ExitReason kAllStepsTaken = ExitReason::kUserBreak;
// Initialised takes this string as the sign that the modem has been set up.
constexpr std::string_view kLastInitString = "ATL1\r";
// The shell repeats the format for each argument, so every argument stands in its own brackets,
// even an empty one. The notes are appended, so a reader has to remove the file before the next
// command.
constexpr std::string_view kNoteArguments = "printf '[%s]' \"$@\" >> arguments\n";

// Drives the main loop from inside its own sleeps. A test queues steps with the chained methods
// and then calls Run; on each sleep PlayModem collects what the mailer sent, answers as a modem
// and takes the steps that are done. Run ends with kAllStepsTaken when the queue is empty, or with
// the program's own reason if that comes first. Nothing queued happens before Run.
class MainLoopTest : public testing::Test {
 public:
  // Each step is tried after every sleep of the program until it says that it is done.
  MainLoopTest& Until(std::function<bool()> step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  // The action counts as done at its first try, so it runs in the same sleep as the step before
  // it.
  MainLoopTest& Then(std::function<void()> action) {
    return Until([action = std::move(action)] {
      action();
      return true;
    });
  }

  // Takes everything up to and including the text out of heard_, so a later step sees only what
  // came afterwards. The text is kept as a view and has to live until Run ends, as a literal does.
  MainLoopTest& Hear(std::string_view text) {
    return Until([this, text] {
      const size_t at = heard_.find(text);
      if (at != std::string::npos) heard_.erase(0, at + text.size());
      return at != std::string::npos;
    });
  }
  // The text comes between `from` and `to` seconds after the last step.
  MainLoopTest& HearAfter(int from, int to, std::string_view text) {
    Hear(text);
    // PlayModem notes the duration of a step before it tries the next one, so here it is still the
    // time that Hear took.
    return Then([=, this] {
      EXPECT_GE(last_step_took_ms_, from * 1000) << text;
      EXPECT_LE(last_step_took_ms_, to * 1000) << text;
    });
  }
  // Waits the full time and then searches all that no Hear has taken yet, which includes text from
  // before the wait. The text is left in heard_ for later steps.
  MainLoopTest& HearNo(std::string_view text, int seconds) {
    Until([=, this] { return clock_.ElapsedMs() - last_step_ms_ >= seconds * 1000; });
    return Then([=, this] { EXPECT_THAT(heard_, Not(HasSubstr(text))); });
  }
  MainLoopTest& Say(const std::string& line) {
    return Then([=, this] { line_.Send("\r\n" + line + "\r\n"); });
  }
  // The extra second shows that the initialisation was not started over.
  MainLoopTest& Initialised() { return Hear(kLastInitString).HearNo(kLastInitString, 1); }
  MainLoopTest& RaiseCarrier() {
    return Then([this] { line_.SetCarrier(true); });
  }

 protected:
  // The folder and the setup have to be in place before the log, the nodelist and the modem table
  // are opened, since these follow the setup. The ini text adds to the station's configuration.
  std::optional<ExitReason> Run(std::string_view ini = {}) {
    station_.Configure(ini);
    EXPECT_TRUE(ChangeDirectory(station_.Path()));
    SaveCurrentDirectory();
    g_environment.SetupFileDirectory = station_.Path();
    LoadSetup();
    OpenLog(/*write_header=*/true);
    OpenNodelist();
    BuildModemResponseTable();
    g_bundles.ResetBundleTable();
    g_discard_outbound_hook.Wire([] { ControlOutboundState(OutboundAction::kDiscard); });
    clock_.OnSleep([this] { PlayModem(); });
    const std::optional<ExitReason> reason = test::CatchExit(MailerMainLoop);
    // Without this a later sleep would call PlayModem again, which would ask for an exit with no
    // CatchExit around it.
    clock_.OnSleep([] {});
    return reason;
  }

  void PostTo(const std::string& address) const { station_.Post({"--crash", address}); }

  test::TestStation station_;
  test::TestLine line_{test::TestLine::Start::kOnHook};
  test::FakeClock clock_;
  // The answer to every command but dial and answer.
  std::string reply_ = "\r\nOK\r\n";
  // When false, the carrier stays up although the mailer drops DTR, as with a modem that cannot be
  // made to hang up.
  bool obeys_dtr_ = true;

 private:
  void PlayModem() {
    // Each sleep moves the replaced clock on, so the waits in the steps pass without real time.
    clock_.AdvanceMs(40);
    const std::string sent = line_.Received();
    heard_ += sent;
    // Results of dialling and answering are left to the test's Say. What arrived during one sleep
    // has to begin with the command to get a reply.
    if (sent.starts_with("AT") && !sent.starts_with("ATD") && !sent.starts_with("ATA")) line_.Send(reply_);
    // The mark is added on every sleep for which DTR stays low, so one hang-up can leave several
    // behind.
    if (!line_.Lines().Dtr && obeys_dtr_) {
      line_.SetCarrier(false);
      heard_ += "[hang-up]";
    }
    // Steps that are done follow each other within one sleep, up to the first that still has to
    // wait.
    while (!steps_.empty() && steps_.front()()) {
      steps_.pop_front();
      last_step_took_ms_ = clock_.ElapsedMs() - std::exchange(last_step_ms_, clock_.ElapsedMs());
    }
    if (steps_.empty()) ExitWithReason(kAllStepsTaken);
    // A script that is stuck fails here instead of running for ever. The limit is measured from
    // the last step and leaves room for the longest wait, the 300 to 305 seconds between two
    // initialisations.
    if (clock_.ElapsedMs() - last_step_ms_ > 400 * 1000) {
      ADD_FAILURE() << steps_.size() << " steps are left; the modem heard: " << heard_;
      ExitWithReason(ExitReason::kInternalError);
    }
  }

  std::deque<std::function<bool()>> steps_;
  std::string heard_;
  int64_t last_step_ms_ = 0;
  int64_t last_step_took_ms_ = 0;
};

TEST_F(MainLoopTest, ASilentModemEndsTheProgram) {
  reply_ = "";
  // The mailer does not send this word, so the script cannot run out and the exit has to come from
  // the program itself.
  Hear("never");
  EXPECT_EQ(Run(), ExitReason::kModemNotResponding);
}

TEST_F(MainLoopTest, AModemThatRefusesThreeTimesEndsTheProgram) {
  reply_ = "\r\nERROR\r\n";
  Hear("never");
  EXPECT_EQ(Run(), ExitReason::kModemInitFailed);
  EXPECT_EQ(station_.CountInLog("ERROR"), 9);
}

TEST_F(MainLoopTest, TheModemIsInitialisedEveryFiveMinutesAndPausesNeedNoAnswer) {
  // The second string in the setup holds no AT command and gets no OK from PlayModem, yet the last
  // string has to follow. The upper bound shows that the five minutes are not stretched by it.
  Hear(kLastInitString).HearAfter(300, 305, "ATZ\r").Then([] { EXPECT_TRUE(g_blanker.ScreenBlanked); });
  EXPECT_EQ(Run("[modem]\ninit2 = ~~^\n[display]\nblanker = yes\n"), kAllStepsTaken);
}

TEST_F(MainLoopTest, ARingDuringTheInitialisationIsAnswered) {
  reply_ = "\r\nRING\r\n";
  // Every command gets RING instead of OK, so the first one is followed by the answer and the rest
  // of the initialisation is dropped.
  Hear("ATZ\r").HearAfter(0, 1, "ATA\r").HearNo(kLastInitString, 5);
  EXPECT_EQ(Run(), kAllStepsTaken);
}

TEST_F(MainLoopTest, AnswersAfterTheDelayAndGivesUpWithoutAConnect) {
  // The delay of 40 is in tenths of a second, hence the answer after 4 to 5 seconds. Without a
  // connect the mailer gives up 40 + 4 to 40 + 6 seconds after it, and QXINSESS.0 exists until
  // then. The second ring, RING2, is answered at once and does not wait for the delay.
  Initialised().Say("RING").HearAfter(4, 5, "ATA\r").HearNo("\r", 40);
  Then([&] { EXPECT_TRUE(station_.Exists("QXINSESS.0")); }).HearAfter(4, 6, "\r").HearNo("ATA", 1);
  Then([&] { EXPECT_FALSE(station_.Exists("QXINSESS.0")); }).Say("RING2").HearAfter(0, 1, "ATA\r");
  EXPECT_EQ(Run("[modem]\nanswer = delay\nanswer_after = 40\n[responses]\nsecond_ring = RING2\n"), kAllStepsTaken);
}

TEST_F(MainLoopTest, ALateRingBelongsToANewCall) {
  // Two rings are needed. The second comes 13 seconds after the first and starts a new count at
  // one; the third, 5 seconds later, makes it two.
  Initialised().Say("RING").HearNo("ATA", 13).Say("RING").HearNo("ATA", 5).Say("RING").HearAfter(0, 1, "ATA\r");
  EXPECT_EQ(Run("[modem]\nanswer_after = 2\n"), kAllStepsTaken);
}

TEST_F(MainLoopTest, CountsTheRingsOfALongCall) {
  Initialised();
  // The fourth ring comes 18 seconds after the first, longer than the gap that parts two calls in
  // the test above. The count holds because each ring is only 6 seconds from the one before.
  for (int ring = 1; ring < 4; ++ring) Say("RING").HearNo("ATA", 6);
  Say("RING").HearAfter(0, 1, "ATA\r");
  EXPECT_EQ(Run("[modem]\nanswer_after = 4\n"), kAllStepsTaken);
}

TEST_F(MainLoopTest, AnAnswerWaitsForARenumberingToEnd) {
  Initialised().Then([&] { station_.Touch("QXRENUM.1"); }).Say("RING").HearNo("ATA", 5);
  // The mailer notices the removal at a later look for the file, hence up to 3 seconds.
  Then([&] { station_.Remove("QXRENUM.1"); }).HearAfter(0, 3, "ATA\r");
  EXPECT_EQ(Run(), kAllStepsTaken);
}

TEST_F(MainLoopTest, AnEventWithoutAnsweringLetsItRing) {
  Initialised().Say("RING").HearNo("ATA", 5);
  EXPECT_EQ(Run("[default_event]\nno_answer = yes\n"), kAllStepsTaken);
  EXPECT_EQ(station_.CountInLog("RING"), 1);
}

TEST_F(MainLoopTest, TheEchoOfTheAnswerStringIsNoCallerIdentification) {
  // The modem echoes the command as a line of its own while caller identification is being
  // gathered; the text has to stay as the NMBR line left it.
  Initialised().Say("RING").Say("NMBR = 5552").Hear("ATA\r").Say("ATA").HearNo("ATA", 2);
  EXPECT_EQ(Run("[modem]\ncaller_id = yes\nanswer = delay\nanswer_after = 40\n"), kAllStepsTaken);
  EXPECT_EQ(g_loop.CallerIdText, "~NMBR = 5552");
}

TEST_F(MainLoopTest, AnExitEventWaitsForTheCallThatIsBeingAnswered) {
  g_save_outbound_hook.Wire([] {});
  // The event starts 30 seconds from here, so the wait of 35 seconds after the answer string runs
  // past its start.
  clock_.Set({1998, 2, 3, 4, 4, 30});
  Initialised().Say("RING").Hear("ATA\r").HearNo("AT", 35).Then([] { g_pending.RequestRescan(); });
  // This last wait must not finish: the event has to end the program once the call is over, or Run
  // gives kAllStepsTaken.
  HearNo("AT", 2).Say("FAX").HearNo("ATA", 15);
  EXPECT_EQ(Run("[event]\ntag = X\nstart = 04:05\nduration = 00:10\nerrorlevel = 77\n"), ExitReason::kEvent);
  EXPECT_THAT(station_.Log(), HasSubstr("FAX"));
}

TEST_F(MainLoopTest, ACallWhoseCallerFileCannotBeWrittenGoesNoFurther) {
  test::FileFaults faults;
  faults.Fail(FileOperation::kWrite, "CALLER.0", KesErrorCode::kDiskFull);
  // The failed write ends the call before the fax command is tried, and the modem is set up again
  // for the next call.
  Initialised().RaiseCarrier().Say("FAX").Hear("[hang-up]").Initialised();
  EXPECT_EQ(Run("[fax]\nlevel = 40\n"), kAllStepsTaken);
  EXPECT_THAT(station_.Log(), testing::AllOf(HasSubstr("CALLER.0: "), Not(HasSubstr("EXEFAX"))));
  EXPECT_FALSE(station_.Exists("CALLER.0"));
}

TEST_F(MainLoopTest, CarrierWithoutAConnectLineIsHungUp) {
  line_.SetCarrier(true);
  // A carrier that is there at the start is dropped at once. One that rises later gets about 30
  // seconds for its connect line.
  HearAfter(0, 1, "[hang-up]").Initialised().RaiseCarrier().HearAfter(30, 32, "[hang-up]").Initialised();
  // Now the hang-up has no effect, and the program ends instead of going on with a line that stays
  // busy.
  Then([&] { obeys_dtr_ = false; }).RaiseCarrier().Hear("never");
  EXPECT_EQ(Run(), ExitReason::kModemNotResponding);
  EXPECT_EQ(station_.CountInLog("Terminating call"), 3);
}

TEST_F(MainLoopTest, CommandFilesGetEveryArgumentInItsPlace) {
  for (const char* name : {"EXTMAIL.CMD", "EXEFAX.CMD", "EXEVOICE.CMD"}) station_.Write(name, kNoteArguments);
  // The command has finished by the time the modem is initialised again. Removing its notes keeps
  // the next pattern, which is anchored at both ends, from seeing two sets.
  const auto expect_arguments = [&](const char* pattern) {
    Initialised().Then([=, this] {
      EXPECT_THAT(station_.Read("arguments"), ContainsRegex(pattern));
      station_.Remove("arguments");
    });
  };
  // The caller's name contains the text UUCP and so starts external mail without any connect line.
  // RING is a text for outgoing calls only and must not match here.
  Initialised().Say("RING").Say("NAME = A UUCP");
  expect_arguments(R"(^\[1]\[115200]\[1]\[10080]\[0]\[/NONE]\[~NAME_=_A_UUCP]\[3]$)");
  // The backquotes and the > have to reach the command file as plain characters, with only the
  // spaces turned into underscores.
  Say("PROTOCOL: `id` >x").Say("CONNECT 9600/UUCP");
  expect_arguments(R"(^\[1]\[9600]\[1]\[10080]\[0]\[/UUCP/`id`_>x]\[N/A]\[3]$)");
  Say("FAX");
  expect_arguments(R"(^\[115200]\[1]\[0]\[0]\[/NONE]\[N/A]\[3]$)");
  Say("VOICE\\ON");
  expect_arguments(R"(^\[115200]\[1]\[0]\[0]\[\\ON]\[N/A]\[3]$)");

  EXPECT_EQ(Run("[modem]\ncaller_id = yes\nanswer_after = 2\n[fax]\nlevel = 40\n[mailer]\nvoice_level = 41\n"
                "[external_mail]\ntext = UUCP\nlevel = 42\n"
                "[external_mail]\ntext = RING\nlevel = 43\ninbound = no\noutbound = yes\n"),
            kAllStepsTaken);
  EXPECT_EQ(station_.CountInLog("Elapsed time for child process"), 4);
}

TEST_F(MainLoopTest, MailIsUnpackedBeforeACallThatFollowsAtOnce) {
  // The bundle appears while the call is being answered, when the mailer is already past its idle
  // work. By the time the session sends EMSI_REQ the message has to be in the netmail folder.
  Initialised().Say("RING").Hear("ATA").Then([this] {
    station_.Write("inbound/1.$00", test::MakePacket({{.Destination = {2, 280, 1, 0}, .Text = "Only copy"}}));
    ReceivedListWriter().Append("1.$00", "1.pkt", /*secure=*/false);
    g_pending.ReceivedMailPending = true;
  });
  RaiseCarrier().Say("CONNECT 9600/ARQ").Hear("EMSI_REQ");
  EXPECT_EQ(Run(), kAllStepsTaken);
  EXPECT_THAT(station_.Read("netmail/1.MSG"), HasSubstr("Only copy"));
}

TEST_F(MainLoopTest, AMissingCommandFileIsLoggedAndTheCallHungUp) {
  Initialised().RaiseCarrier().Say("FAX").Hear("[hang-up]").Initialised();
  EXPECT_EQ(Run("[fax]\nlevel = 40\n"), kAllStepsTaken);
  EXPECT_THAT(station_.Log(), HasSubstr("EXEFAX.CMD: File not found"));
}

TEST_F(MainLoopTest, AFullDiskEndsTheProgram) {
  test::FileFaults faults;
  // Set only after the initialisation, so the program starts with enough room and meets the full
  // disk after the call.
  Initialised().Then([&] { faults.Fail(FileOperation::kFreeSpace, "outbound", KesErrorCode::kDiskFull); });
  Say("FAX").Hear("never");
  EXPECT_EQ(Run(), ExitReason::kDiskSpace);
}

TEST_F(MainLoopTest, AWaitingMailerTouchesFilesOnlyWhenItPollsTheSemaphores) {
  test::FileFaults faults;
  size_t before = 0;
  // The waits add up to 1 + 2 + 20 = 23 seconds and stay within one poll interval of 25, so not
  // one file call may be counted in the last 20.
  Initialised().HearNo("AT", 2).Then([&] { before = faults.Calls().size(); }).HearNo("AT", 20);
  EXPECT_EQ(Run("[system]\nsemaphore_poll_seconds = 25\n"), kAllStepsTaken);
  EXPECT_EQ(faults.Calls().size(), before);
}

TEST_F(MainLoopTest, DialsWithTheNodesCommandsAndHidesTheCardPrefix) {
  PostTo("2:280/2");
  // RRING is a damaged RINGING and has to count as one. With the RINGING after it the limit of
  // three is reached, and a bare return breaks off the dialling.
  Hear("ATM0\r").Hear("ATDT5552\r").Say("RINGING").Say("RRING").HearNo("\r", 1).Then([] {
    EXPECT_THAT(test::ScreenText(), HasSubstr("Sending: ATDT<hidden>2"));
  });
  Say("RINGING").HearAfter(0, 1, "\r").Initialised();
  EXPECT_EQ(Run("[modem]\nhidden_prefix1 = 555\nringing_limit = 3\n[modem_rule]\nconditions = V34\ncommand = ATM0|\n"),
            kAllStepsTaken);
  EXPECT_THAT(station_.Log(), HasSubstr("Calling Bravo Station, 2:280/2, 2"));
  EXPECT_THAT(station_.Log(), HasSubstr("Maximum number of RINGING messages reached"));
  EXPECT_EQ(g_bundles.Table().Slot(1).Attempts, 1);
}

TEST_F(MainLoopTest, ADialThatEscEndsDoesNotCountButOneThatTimesOutOrIsCancelledDoes) {
  PostTo("2:280/2");
  // Looks at the count when the modem is ready again, then presses Space to dial at once without
  // waiting for the retry delay. The counts go from 0 after Esc to 1 after the time-out and 2
  // after the semaphore.
  const auto expect_attempts = [&](int count) {
    Initialised().Then([count] { EXPECT_EQ(g_bundles.Table().Slot(1).Attempts, count); });
    Then([] { test::InjectKeys({Key::kSpace}); }).HearAfter(0, 2, "ATDT5552\r");
  };
  Hear("ATDT5552\r").Then([] { test::InjectKeys({Key::kEsc}); });
  expect_attempts(0);
  HearAfter(119, 122, "\r\r");
  expect_attempts(1);
  Then([&] { station_.Touch("QXCANSES.0"); }).HearAfter(0, 3, "\r\r");
  expect_attempts(2);
  EXPECT_EQ(Run(), kAllStepsTaken);
  EXPECT_EQ(station_.CountInLog("Session cancelled by semaphore"), 1);
}

TEST_F(MainLoopTest, AVoiceThatAnswersOurCallIsAFailedSessionAndNoVoiceCall) {
  PostTo("2:280/2");
  // A limit of zero failed sessions finishes the bundle after this one, so no second dial may
  // follow.
  Hear("ATDT5552\r").Say("VOICE").HearNo("ATD", 30);
  EXPECT_EQ(Run("[mailer]\nvoice_level = 41\nfailed_session_limit = 0\n"), kAllStepsTaken);
  EXPECT_THAT(station_.Log(), Not(HasSubstr("EXEVOICE")));
  EXPECT_TRUE(g_bundles.Table().Slot(1).Status.Has(BundleStatus::kFinished));
}

TEST_F(MainLoopTest, AnEventThatPrioritisesCallsDialsAsSoonAsTheyAreAllowedAgain) {
  PostTo("2:280/2");
  station_.Touch("QXNOCALL.0");
  // The retry delay is 70 seconds, so a dial within 3 seconds of the removal cannot come from a
  // delay that starts there.
  Initialised().HearNo("ATD", 100).Then([&] { station_.Remove("QXNOCALL.0"); }).HearAfter(0, 3, "ATDT5552\r");
  EXPECT_EQ(Run("[default_event]\nprioritize_outbound = yes\nretry_delay_seconds = 70\n"), kAllStepsTaken);
}

TEST_F(MainLoopTest, AnUnpublishedNumberIsNotDialledEvenWithoutItsDashes) {
  g_options.NoDash = true;
  PostTo("2:280/0");
  // The preparation holds such mail, so the number has to go away after it.
  Initialised().Then([&] {
    // Run has opened the nodelist, so it is closed while its files are replaced and opened again
    // to take up the new ones.
    CloseNodelist();
    test::CompileTestNodelist(station_.Path(), {.Raw = "Zone,2,Europe,Brussels,Zed,-Unpublished-,300,\r\n"
                                                       "Host,280,Hideaway,Delft,Dan,-Unpublished-,300,CM\r\n"});
    OpenNodelist();
  });
  // The log shows that the call was begun, yet no dial command may reach the modem.
  HearNo("ATD", 100);
  EXPECT_EQ(Run(), kAllStepsTaken);
  EXPECT_THAT(station_.Log(), HasSubstr("Calling Hideaway"));
}

TEST_F(MainLoopTest, DoesNotDialANoDialNodeOrOneThatAnotherTaskHolds) {
  PostTo("2:280/2");
  PostTo("2:280/10");
  // The ending 01 stands for another task that holds the node; mail for it waits until the file is
  // gone.
  Initialised().Then([&] { EXPECT_TRUE(KesTouchFile(NodeSessionSemaphoreName({2, 280, 2, 0}) + "01")); });
  HearNo("ATD", 200).Then([&] { EXPECT_TRUE(KesDeleteFile(NodeSessionSemaphoreName({2, 280, 2, 0}) + "01")); });
  Hear("ATDT5552\r");
  EXPECT_EQ(Run("[modem_rule]\nconditions = 2:280/10\nno_dial = yes\n"), kAllStepsTaken);
  EXPECT_THAT(station_.Log(), HasSubstr("Session with remote in progress (2:280/2)"));
  // Over more than 200 seconds the refusal is logged once and not at every attempt.
  EXPECT_EQ(station_.CountInLog("System configured as NoDial, aborted"), 1);
}

}  // namespace
}  // namespace qx
