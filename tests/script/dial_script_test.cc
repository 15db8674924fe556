// Whole scripts on a replaced clock, with the test as modem and remote.
#include "script/dial_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_file.h"
#include "foundation/process/program.h"
#include "foundation/status/call_state.h"
#include "foundation/status/call_statistics.h"
#include "foundation/text/checksums.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "line/port/port.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/call_list.h"
#include "platform/host_path.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/system_setup.h"
#include "startup/semaphores.h"
#include "support/fake_clock.h"
#include "support/operator.h"
#include "support/outbound_station.h"
#include "support/test_line.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

using enum ScriptResult;
using testing::HasSubstr;
using testing::Not;

// Runs a script to its end within one call on a single thread. Whenever the script sleeps, the
// fake clock calls PlayRemote, which moves time on, collects what was sent and plays the next
// Reply. A reply can therefore arrive only while the script is waiting.
class ScriptTest : public testing::Test {
 protected:
  // Once the script has sent `Cue`, and `AfterMs` more have passed.
  struct Reply {
    // An empty cue is found at once, so that reply depends on AfterMs alone.
    std::string Cue;
    std::string Text;
    int AfterMs = 0;
    std::optional<bool> Carrier = std::nullopt;
  };

  ScriptTest() {
    g_system.DialPrefix = "ATD";
    g_mailer.Modem.DialTexts.front() = "T";
    g_mailer.Modem.DialSuffix = "|";
    g_call.RemoteAkas = {{test::Addr("280/5")}};
    g_call.RemoteAddressText = "2:280/5";
    ComRaiseDtr();
    // Drops the log lines of the setup, so that a test can compare the log as a whole.
    station_.TakeLog();
    // Relative names in the scripts, such as "out" or "file", now lead to the work directory,
    // which tests inspect as "work/...".
    EXPECT_TRUE(ChangeDirectory(station_.MakeDir("work")));
    SaveCurrentDirectory();
    clock_.OnSleep([this] { PlayRemote(); });
  }
  ~ScriptTest() override {
    // Members declared after clock_ are destroyed before it, so a sleep during the teardown must
    // no longer reach PlayRemote.
    clock_.OnSleep([] {});
  }

  ScriptResult Run(const std::string& text, std::deque<Reply> replies = {}) {
    EXPECT_TRUE(WriteWholeFile(SystemFile("TEST.SCR"), AsBytes(text)));
    // Each run starts on hook with nothing received and nothing sent, so several runs can share
    // one test.
    line_.SetCarrier(false);
    ComPurgeInput();
    sent_.clear();
    cue_from_ = 0;
    replies_ = std::move(replies);
    // The name has no extension and is in lower case; the script has to be found as TEST.SCR all
    // the same.
    call_.FileName = SystemFile("test");
    const int64_t start = clock_.ElapsedMs();
    outcome_ = RunDialScript(call_);
    seconds_ = (clock_.ElapsedMs() - start) / 1000;
    // Picks up what the script sent after its last sleep, which PlayRemote did not see.
    sent_ += line_.Received();
    // A reply left over means that the script ended before it had sent the cue, which the result
    // alone might not show.
    EXPECT_TRUE(replies_.empty()) << text;
    return outcome_.Result;
  }

  // A message waits for the called system.
  void PrepareMail() {
    // Puts one message for 2:280/5 through rescan and selection, then ties the call to the chosen
    // bundle, which is what lets a session result reach the message.
    station_.WriteMessage(1, {.To = "280/5", .Kludge = "DIR"});
    test::OutboundStation::RescanAndPrepare();
    ASSERT_TRUE(SelectBundleToCall());
    call_.BundleSlot = CallBundleSlot();
  }
  bool MessageSent() const { return station_.MessageHeader(1).Attribute.Has(MsgAttribute::kSent); }

  test::OutboundStation station_;
  test::TestLine line_{test::TestLine::Start::kOnHook};
  test::FakeClock clock_;
  ScriptCall call_{.SystemName = "Far Away", .AddressText = "2:280/5", .SysNum = "555 1", .Speed = 2400};
  ScriptOutcome outcome_;
  std::string sent_;
  // As it was during the last wait.
  std::string screen_;
  int64_t seconds_ = 0;

 private:
  void PlayRemote() {
    // Adds time to every sleep, so that even a script that waits for nothing comes to its time
    // limit.
    clock_.AdvanceMs(20);
    screen_ = test::ScreenText();
    sent_ += line_.Received();
    // Plays the modem's part: when DTR drops, it hangs up.
    if (!line_.Lines().Dtr) line_.SetCarrier(false);
    if (replies_.empty()) return;
    const Reply& reply = replies_.front();
    const size_t cue = sent_.find(reply.Cue, cue_from_);
    if (cue == std::string::npos) return;
    // Set once, when the cue is first seen. The cue is found again on each later sleep and would
    // otherwise keep pushing the deadline back.
    if (!reply_due_.IsOn()) reply_due_ = SetDeadline(reply.AfterMs / kMsPerTenth);
    if (!DeadlinePassed(reply_due_)) return;
    // The next search starts behind this cue, so the same text cannot set off two replies.
    cue_from_ = cue + reply.Cue.size();
    reply_due_ = kDeadlineOff;
    if (reply.Carrier) line_.SetCarrier(*reply.Carrier);
    line_.Send(reply.Text);
    // Comes last, because reply refers to the element that is removed here.
    replies_.pop_front();
  }

  std::deque<Reply> replies_;
  size_t cue_from_ = 0;
  Deadline reply_due_;
};

TEST_F(ScriptTest, TheFlowOfControlAndWhatItSends) {
  // In the fourth row retrycount 3 allows a first pass and three retries, so b goes out four times
  // before the script fails. In the second row sendnoxlat passes v|~ and the variable on as
  // written. A variable without a value, like LASTSTR before anything is received, also stays as
  // written.
  const struct {
    std::string Script;
    std::string Sent;
    ScriptResult Result = kSuccess;
  } cases[] = {
      {"; nothing\n\n", ""},
      {"SEND A<SEMICOLON>vv|\nsendnoxlat v|~$[TASK]<CR>\nsession\nsend B", "A;v\rv|~$[TASK]\r"},
      {"dial $[SysNum ]\nsend $[DIALNUM],$[SYSADDR],$[TASK],$[LASTSTR]", "ATDT555 1\r555 1,2:280/5,0,$[LASTSTR]"},
      {":a\nsend a\n>C\n:b\nretrycount 3\nsend b\n:c\n>b\n", "abbbb", kFailed},
      {"retrycount 0\nclearcount\nretrycount 0\nsend a\nfail\nsend b", "a", kFailed},
      {">x\ncase\na :x\nendcase\nsend a\n:x send b", "b"},
      {":2:280/5.0\n:spin\nbogus\nsend a\n>spin\nendnode\n:2:280/5\nsend b\nendnode\nsend c", "bc"},
      {"send\nsend a\nwait\nifbad send b\nsend c", "ac"},
      {"timerset 1\ncase\n@default send a\nnever send b\nendcase\nsend c", "ac"},
      {"timerset 1\ncase\n@default cls fail\nendcase\nsend a", "a"},
      {"timerset 1\ncase\nnever send a\nendcase\nsend b", "", kFailed},
      {"timerset 5\nprovoke a|\nsend b", "a\ra\ra\rb"},
      {"semaphore a.x b.x\ndeletefile a.x gone\nifexist a.* No\nifnotexist b.* No\nifnotexist a.x Yes\n:no fail\n:yes",
       ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.Script), c.Result) << c.Script;
    EXPECT_EQ(sent_, c.Sent) << c.Script;
  }
  EXPECT_THAT(station_.Log(), HasSubstr("TEST.SCR: RETRYCOUNT (3) exceded, aborted"));
}

TEST_F(ScriptTest, AMistakeIsShownAndLoggedAndEndsTheRun) {
  const std::pair<std::string, std::string> cases[] = {
      {"Bogus", "Unknown script command: bogus"},
      {":1x", "Invalid script label: 1x"},
      {">nowhere", "Script label not found: nowhere"},
      {"case", "CASE without ENDCASE ()"},
      {"nodedial 280/5", "Invalid address, or address not found (280/5)"},
      {"nodedial 2:280/102", "Invalid phone number \"-Unpublished-\" (2:280/102)"},
      {"upload Z", "UPLOAD requires protocol and one or more files"},
      {"upload Q file", "UPLOAD requires protocol and one or more files"},
      {"download Q .", "DOWNLOAD requires protocol and path for received files"},
      {"uploadmail", "UPLOADMAIL requires protocol"},
      {"uploadmailskipok uploadmailskipok", "UPLOADMAILSKIPOK previously used"},
      {"deletefile", "DELETEFILE requires at least one filename"},
      {"semaphore none/x", "NONE/X: "},
      {"ifexist a", "IFEXIST requires a filemask and a label"},
      {"iferrorlevel 513 x", "IFERRORLEVEL requires an errorlevel (0-512) and a label"},
      {"exec", "EXEC requires at least one parameter"},
  };
  for (const auto& [line, error] : cases) {
    // The send on the second line must not happen: a mistake ends the script at once, and the log
    // holds just the error and the failure.
    EXPECT_EQ(Run(line + "\nsend a"), kError) << line;
    EXPECT_EQ(sent_, "") << line;
    // Uses the screen of the last wait, the pause in which the error can still be read.
    EXPECT_THAT(screen_, HasSubstr("SCRIPT ERROR: " + error));
    EXPECT_THAT(station_.TakeLog(), testing::ElementsAre(HasSubstr(error), "? TEST.SCR: Script failed"));
  }
  EXPECT_EQ(Run("send a\n\n sned b"), kError);
  EXPECT_THAT(station_.Log(), HasSubstr("  TEST.SCR line 3: Unknown script command: sned\r\n"));
  EXPECT_EQ(RunDialScript({.FileName = SystemFile("none")}).Result, kError);
  EXPECT_THAT(station_.Log(), HasSubstr("Unable to open script " + HostPath(SystemFile("NONE.SCR")) + ": "));
}

TEST_F(ScriptTest, AScriptInACircleEndsWhenItHearsNothingForThreeTimeOuts) {
  // The limit is three times the time-out: 120 s when the script sets none, so 360 s, and 6 s
  // after timerset 2.
  const std::pair<std::string, int64_t> cases[] = {
      {":a\n>b\n:b\n>a", 3 * 120},
      {"timerset 2\n:a\nwait 1\n>a", 3 * 2},
      {"timerset 2\ncase\n@default >a\nendcase\n:a\nsend x\ncase\n@default >a\nendcase", 3 * 2},
  };
  for (const auto& [script, seconds] : cases) {
    EXPECT_EQ(Run(script), kFailed) << script;
    EXPECT_EQ(seconds_, seconds + 2) << script;  // and the pause to read why
    EXPECT_THAT(
        station_.TakeLog(),
        testing::ElementsAre(testing::MatchesRegex("! TEST\\.SCR line [0-9]: Nothing heard from the line within "
                                                   "the time limit \\([0-9]+ s\\)"),
                             "? TEST.SCR: Script failed"));
  }
  // What the remote says keeps it going, until a wait fails.
  EXPECT_EQ(Run("timerset 2\n:a\nwaitfor ok\n>a", std::deque<Reply>(5, {.Text = "ok", .AfterMs = 1500})), kFailed);
  EXPECT_GT(seconds_, 3 * 2 + 2);
}

TEST_F(ScriptTest, AScriptGivesWayToAnExitOrFreezeSemaphore) {
  for (const char* semaphore : {"QXXIT0.7", "QXXITANY.3", "QXFREEZE.0"}) {
    ASSERT_TRUE(KesTouchFile(SharedSemaphore(semaphore)));
    EXPECT_EQ(Run(":a\n>a"), kAborted) << semaphore;
    // A semaphore left behind would also stop the next round and hide whether its own name works.
    EXPECT_TRUE(KesDeleteFile(SharedSemaphore(semaphore)));
    EXPECT_THAT(station_.TakeLog(), testing::ElementsAre("? TEST.SCR: Script aborted"));
  }
}

TEST_F(ScriptTest, WaitsEndWithTheirTextTheirTimeOrTheCarrier) {
  const std::string wait = "timerset 10s\nsend ?\nwaitfor \"CONNECT\"|BUSY|\nsend $[LASTSTR]";
  // CONNECT arrives in two pieces 200 ms apart and still counts as one text. LASTSTR then holds
  // the current line up to the end of the match, without the noise before it or the 2400 after it.
  EXPECT_EQ(Run(wait, {{"?", "noise\r\n> CONN"}, {"", "ECT 2400", 200}}), kSuccess);
  EXPECT_EQ(sent_, "?> CONNECT");
  // BUSY is the second text of the waitfor and makes it fail at once, long before the 10 s are
  // over.
  EXPECT_EQ(Run(wait, {{"?", "BUSY"}}), kFailed);
  EXPECT_LT(seconds_, 5);
  // A gap of 700 ms breaks the text in two. The wait runs for its full 10 s, and the pause after a
  // failure adds 2 more.
  EXPECT_EQ(Run(wait, {{"?", "CONN"}, {"", "ECT", 700}}), kFailed);
  EXPECT_EQ(seconds_, 12);

  const std::string branch =
      "send ?\nwaitfor hi\ncase\n@nocarrier send lost\na send 1\n\"b c\" >two\nendcase session\n:two send 2";
  // The "b c" has already come in with "hi" when case starts, so what follows a match must stay
  // available to the next wait.
  EXPECT_EQ(Run(branch, {{"?", "hi b c", 0, true}}), kSuccess);
  EXPECT_EQ(sent_, "?2");
  // The carrier goes after 3 s without any text, and the @nocarrier branch has to notice that by
  // itself.
  EXPECT_EQ(Run(branch, {{"?", "hi", 0, true}, {"", "", 3000, false}}), kSuccess);
  EXPECT_EQ(sent_, "?lost");

  EXPECT_EQ(Run("provoke a\nwait 300\nwait 65537\nwait 2x", {{"aa", "!"}}), kSuccess);
  EXPECT_EQ(sent_, "aa");
  EXPECT_EQ(seconds_, 6);
  EXPECT_EQ(Run("sendbreak\nsendbreak\nlongbreak"), kSuccess);
  EXPECT_THAT(seconds_, testing::AnyOf(4, 5));
}

TEST_F(ScriptTest, EscAbortsEveryWaitAndAnEndlessLoop) {
  // The last script never waits for the line, so the jump itself must also look at the keyboard.
  for (const std::string text : {"wait 200", "waitfor x", "case\n@default fail\nendcase", "provoke x", ":a >a"}) {
    test::InjectKeys({Key::kEsc});
    EXPECT_EQ(Run(text), kAborted) << text;
    EXPECT_LT(seconds_, 4);
    EXPECT_THAT(screen_, HasSubstr("Script aborted"));
  }
}

TEST_F(ScriptTest, TheWindowReportsSettingsAndTracesTheLine) {
  const std::string before = test::ScreenText();
  // A locked rate would keep setport from changing it. The call is made at 2400, and the 9600
  // asked for ends up as that.
  g_port.ComRateLocked = false;
  Run("display gone\ncls\nsetport 9600 8 1 none\nsetport 57600\ntimerset 70000\nlinespeed 50\nquiet on\nclearcount\n"
      "display at $[SYSADDR]\nquiet off\ndebug on\nretrycount x\nsend a|\nwaitfor z<CR>\nwait 2",
      {{"a\r", "\x1By z\r", 0, true}});
  for (const char* text :
       {" Script (TEST.SCR) ", "Far Away", "WAIT", "RETRIES=1    CD  00:00:0", "port to: 2400 8 1 NONE",
        "port to: -1 -1 -1 -1", "Timeout set to: 3000 s", "speed set to:  (50)", "at 2:280/5", "QUIET OFF",
        "Sending: \"a|\"", "Waiting for: \"z<CR>\"", "<ESC>y z<CR>"}) {
    EXPECT_THAT(screen_, HasSubstr(text));
  }
  // The text "gone" was wiped by cls, and quiet on suppressed the message of clearcount.
  EXPECT_THAT(screen_, Not(testing::AnyOf(HasSubstr("gone"), HasSubstr("cleared"))));
  EXPECT_EQ(g_port.ComCurrentRate, 2400);
  // The window must give back the screen that it covered.
  EXPECT_EQ(test::ScreenText(), before);
}

TEST_F(ScriptTest, ThePhoneTextCanNameTheScriptAndABusyLineRunsNone) {
  ASSERT_TRUE(WriteWholeFile(SystemFile("LOGIN.SCR"), AsBytes("setport 9600\nnodedial 2:280/5\nsend $[SYSNUM]")));
  call_.PhoneSpec = "\x01../login*55512*";
  // TEST.SCR would fail, so success proves that the script named in the phone text ran instead.
  // Its "../" is dropped and LOGIN.SCR is found in the system directory.
  EXPECT_EQ(Run("fail"), kSuccess);
  EXPECT_EQ(outcome_.FileName, "LOGIN.SCR");
  EXPECT_EQ(g_port.ComCurrentRate, 1200);
  EXPECT_THAT(sent_, testing::MatchesRegex("ATDT[-0-9]+\r[-0-9]+"));

  line_.SetCarrier(true);
  // With a carrier already present the line belongs to another call, so the script ends before it
  // sends anything.
  EXPECT_EQ(RunDialScript(call_).Result, kAborted);
  EXPECT_EQ(line_.Received(), "");
}

TEST_F(ScriptTest, ExecKeepsTheCallAndItsExitCodeDrivesTheScript) {
  station_.Write("work/Run.cmd", "exit $1\n");
  // The exit code 7 passes over the test for 8 and meets the one for 7, so iferrorlevel compares
  // with "at least" or "equal", not with "at most".
  EXPECT_EQ(Run("send ?\nwaitfor hi\nexec Run.cmd 7\niferrorlevel 8 bad\niferrorlevel 7 good\n:bad fail\n"
                ":good send $[LASTERRORLEVEL],\nexec nothing\nsend $[LASTERRORLEVEL]\nlog + still logging",
                {{"?", "hi", 0, true}}),
            kSuccess);
  EXPECT_EQ(sent_, "?7,4256");
  EXPECT_TRUE(ComCarrier());
  // Running a program must not touch DTR, since PlayRemote would answer a drop by taking the
  // carrier away.
  EXPECT_EQ(line_.Lines().DtrDrops, 0);
  EXPECT_THAT(station_.Log(), HasSubstr("still logging"));

  EXPECT_EQ(Run("send ?\nwaitfor hi\ndisconnect", {{"?", "hi", 0, true}}), kSuccess);
  EXPECT_FALSE(ComCarrier());
  // The carrier has gone because DTR was low during a wait; afterwards DTR must be up again for
  // the next call.
  EXPECT_TRUE(line_.Lines().Dtr);
}

TEST_F(ScriptTest, TextFromOutsideIsNeverInterpreted) {
  station_.Write("work/args.cmd", "printf '[%s]' \"$@\"\n");
  // Mixes characters that mean something to the shell, to the modem text and to variable
  // expansion. The final # lets the waitfor take in the whole of it.
  const std::string hostile = "x;touch${IFS}P|$(id) v~<CR>'\" $[PATH]$[LASTSTR] #";
  call_.SysNum = "1 `touch P`";
  const auto run = [this](const std::string& received, const std::string& lines) {
    return Run("send ?\nwaitfor #\n" + lines, {{"?", received}});
  };
  EXPECT_EQ(
      run(hostile, "send $[LASTSTR]|\nexec args.cmd a$[LASTSTR] $[SYSNUM] > out\ndial $[LASTSTR]\nsend $[DIALNUM]"),
      kSuccess);
  // Just the | typed in the script and the one in DialSuffix turn into carriage returns. Those
  // inside the received text go out unchanged.
  EXPECT_EQ(sent_, "?" + hostile + "\rATDT" + hostile + "\r" + hostile);
  EXPECT_EQ(line_.Lines().DtrDrops, 0);
  EXPECT_EQ(station_.Read("work/out"), "[a" + hostile + "][1 `touch P`]");
  // A file named P would show that the shell had carried out part of an argument.
  EXPECT_THAT(station_.List("work"), testing::ElementsAre("args.cmd", "out"));

  // The received name is "out #", one name with a blank in it. Splitting it would delete the file
  // "out".
  EXPECT_EQ(run("out #", "deletefile $[LASTSTR]"), kSuccess);
  EXPECT_TRUE(station_.Exists("work/out"));
  for (const std::string name : {"../up#", "a\\b#", "..#", "*#"}) {
    EXPECT_EQ(run(name, "semaphore $[LASTSTR]"), kError) << name;
  }
}

TEST_F(ScriptTest, AFileThatCannotBeOpenedMakesTheUploadBad) {
  KesFile held;
  // The open handle denies all sharing, so the upload cannot read the file. That sets the bad
  // state without ending the script, and the state is still there for the second ifbad.
  ASSERT_TRUE(KesFileCreate("HELD", kUpdateDenyAll, held));
  EXPECT_EQ(Run("upload X held\nifbad purgein send a\nsend b\nifbad fail"), kFailed);
  EXPECT_EQ(sent_, "ab");
}

TEST_F(ScriptTest, ADownloadIsNeverSecureAndAnUploadCountsOnce) {
  const std::string data(128, 'x');
  const uint16_t crc = Crc16Of(AsBytes(data));
  // One block as XMODEM sends it: start byte, number 1, its complement 0xFE, 128 bytes of data and
  // the CRC with its high byte first.
  const std::string block = "\x01\x01\xFE" + data + std::string{static_cast<char>(crc >> 8), static_cast<char>(crc)};
  // Set beforehand, to show that a script's download does not take over the standing of an earlier
  // session.
  g_session.SecureSession = true;
  EXPECT_EQ(Run("send ?\nwaitfor hi\ndownload X " + g_directories.Inbound + "\nifbad fail",
                {{"?", "hi", 0, true}, {"C", block}, {"\x06", "\x04"}}),
            kSuccess);
  EXPECT_THAT(station_.Read("SYS/QXRCVLST.TMP"), testing::StartsWith("U"));

  station_.Write("work/file", data);
  EXPECT_EQ(Run("send ?\nwaitfor hi\nupload X file\nifbad fail",
                {{"?", "hi", 0, true}, {"", "C", 3000}, {block, "\x06"}, {"\x04", "\x06"}}),
            kSuccess);
  // The file is counted once, although the upload passes through several steps.
  EXPECT_EQ(g_transfer_totals.SessionFilesSent, 1);
  EXPECT_EQ(g_transfer_totals.SessionBytesSent, std::ssize(data));
}

TEST_F(ScriptTest, SessionOkVouchesForTheMailUnlessItWasSkipped) {
  PrepareMail();
  // With uploadmailskipok the mail is passed over, so sessionok ends the script with success but
  // may not mark the message as sent. The final send is not reached.
  EXPECT_EQ(Run("uploadmailskipok\nuploadmail Z\nsessionok\nsend a"), kSessionOk);
  EXPECT_EQ(sent_, "");
  EXPECT_FALSE(MessageSent());
  EXPECT_TRUE(KesFileExists(g_directories.Semaphore + "QXRESCAN.NOW"));

  // Without a skipped upload, sessionok is the script's word that the mail went out, and the
  // message is marked. The count of 2 below includes the first run.
  EXPECT_EQ(Run("sessionok"), kSessionOk);
  EXPECT_TRUE(MessageSent());
  EXPECT_EQ(g_statistics.Today.CompletedSessions, 2);
  EXPECT_THAT(station_.Log(), HasSubstr("To 2:280/5, "));
}

TEST_F(ScriptTest, AnyFailureAfterUploadMailIsAFailedSession) {
  PrepareMail();
  // There is no carrier, so uploadmail goes bad and the unknown command runs. Alone that would
  // give kError, but once mail was tried the call counts as a failed session, with one attempt on
  // the bundle.
  EXPECT_EQ(Run("uploadmail Z\nifbad bogus"), kSessionFailed);
  EXPECT_FALSE(MessageSent());
  EXPECT_EQ(g_statistics.Today.FailedSessions, 1);
  EXPECT_EQ(g_bundles.Table().Slot(*call_.BundleSlot).Attempts, 1);
}

TEST_F(ScriptTest, TheTerminalHasNoMailSessionAndLearnsOfTheCarrier) {
  PrepareMail();
  g_program.TerminalModeActive = true;
  // The three mail commands must neither end the script nor touch the message, or the send and
  // waitfor after them would not run.
  EXPECT_EQ(Run("uploadmail Z\nsessionok\nsessionfail\nsend ?\nwaitfor hi", {{"?", "hi", 0, true}}), kSuccess);
  EXPECT_TRUE(outcome_.GotCarrier);
  EXPECT_FALSE(MessageSent());
}

}  // namespace
}  // namespace qx
