/*
 * Tests scripts that arrive as messages to the mailer itself and are run when the netmail folder
 * is scanned. Each test stores one request as message 1, starts processing through
 * ScanNetmailFolder or ProcessServerRequests, and then looks at the log, the stamp in the stored
 * header and the files left behind. The order that matters throughout is that a request is stamped
 * as received on disk before its first command runs.
 */
#include <gmock/gmock.h>

#include "foundation/files/file_ops.h"
#include "foundation/text/strings.h"
#include "mail/store/folder_scan.h"
#include "mail/store/netmail_folder.h"
#include "mail/store/server_requests.h"
#include "platform/host_path.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/mail_folder.h"
#include "support/test_nodelist.h"

namespace qx {
namespace {

using testing::Contains;
using testing::ElementsAre;

class ServerRequestsTest : public testing::Test {
 protected:
  // The password is set in capitals while Receive sends it in small letters between blanks by
  // default, so the tests that run commands also show that neither case nor outer blanks matter.
  // The addressee in Receive is varied in the same way.
  ServerRequestsTest() { g_mailer.ServerPassword = ServerPasswordCheck::Of("SECRET"); }

  void Receive(const std::string& script, const std::string& password = " secret ") {
    folder_.WriteMessage(1, {.Origin = {2, 280, 20, 0},
                             .Destination = test::kOwnAddress,
                             .Attribute = {},
                             .To = " qxServer",
                             .Subject = password,
                             .Text = script});
  }

  // Reads the header from the folder and not from the index, because only the stamp on disk
  // outlives the process.
  bool Stamped() const { return folder_.MessageHeader(1).Attribute.Has(MsgAttribute::kReceived); }

  test::MailFolder folder_;
};

TEST_F(ServerRequestsTest, RunsTheCommandsOfAScript) {
  // The lone % and the kludge line leave no trace in the log, and bad commands are reported
  // without ending the script. Nothing after %END is run, so "no" is not logged.
  Receive(
      "\1PID: x\r%log one; two\r%\r%Bogus\r%DEBUG maybe\r%CHD\r%SEMAPHORE c:\\flags\\go.now\r%KILLMSG\r%debug "
      "on\r%END\r%LOG no\r");
  ScanNetmailFolder();
  // The log shows the order of work: the stamp comes before the first command, and %KILLMSG only
  // marks the message, which goes after the script has ended. Of the path given to %SEMAPHORE just
  // the file name is used, in our own semaphore directory.
  EXPECT_THAT(
      folder_.TakeLog(),
      ElementsAre("  Processing NetMail folder", "& Msg 1: Processing QXSERVER request from 2:280/20 to 2:280/10",
                  "  " + HostPath(MsgFilePath(1)) + ": Stamped as Rcvd", "& one; two", "? %BOGUS: Unknown command",
                  "? %DEBUG: Command requires one parameter (ON/OFF)", "? %CHD: Command requires one parameter",
                  "& " + HostPath(g_directories.Semaphore) + "GO.NOW: updated/created",
                  "& %KILLMSG: Request message will be removed", "& Debug mode enabled", "& \"%END\"",
                  "& " + HostPath(MsgFilePath(1)) + ": Removed"));
  EXPECT_TRUE(folder_.Exists("SYS/GO.NOW"));
  EXPECT_FALSE(folder_.Exists("MSG/1.MSG"));
  EXPECT_FALSE(folder_.Exists("SYS/QXSERVER.00"));
}

TEST_F(ServerRequestsTest, RunsProgramsInTheChosenDirectory) {
  test::OpenTestNodelist(folder_.Path("SYS/"));
  SaveCurrentDirectory();
  const std::string start = CurrentDirectoryPath();
  const std::string job = folder_.Write("job.cmd", "echo $1 > result; exit 3\n");
  // The job writes to a relative path, so its result lands in WORK only if %CHD took effect. The
  // parameter must keep its case, and the mailer must be back in its starting directory
  // afterwards.
  Receive("%CHD " + folder_.MakeDir("WORK") + "\r" + job + " Word\rnosuchprogram\r");
  ScanNetmailFolder();
  EXPECT_EQ(folder_.Read("WORK/result"), "Word\n");
  EXPECT_EQ(CurrentDirectoryPath(), start);
  EXPECT_THAT(folder_.TakeLog(),
              testing::IsSupersetOf({"& " + job + ": Errorlevel=3", std::string("? NOSUCHPROGRAM: File not found")}));
}

TEST_F(ServerRequestsTest, AWrongPasswordRunsNothing) {
  // This password begins with the right one, so a comparison of the first letters alone would let
  // it pass. The refused request is stamped all the same.
  Receive("%SEMAPHORE GO.NOW\r%KILLMSG\r", "secret2");
  ScanNetmailFolder();
  EXPECT_THAT(folder_.TakeLog(), Contains("? Incorrect password, request ignored"));
  EXPECT_TRUE(Stamped());
  EXPECT_FALSE(folder_.Exists("SYS/GO.NOW"));
}

TEST_F(ServerRequestsTest, ARequestThatKillsTheMailerIsNotRunAgain) {
  // The script kills its parent process, which is why the scan runs in a child here. The stamp
  // must already be on disk at that moment, or the next start would run the same script again.
  Receive(folder_.Write("stop.cmd", "kill -9 $PPID\n") + "\r");
  test::ChildProcess mailer([] {
    ScanNetmailFolder();
    return 0;
  });
  EXPECT_EQ(mailer.Wait(), 128 + 9);
  EXPECT_TRUE(Stamped());
}

TEST_F(ServerRequestsTest, NothingRunsUnlessTheStampIsWritten) {
  Receive("%SEMAPHORE GO.NOW\r");
  test::FileFaults faults;
  faults.Fail(FileOperation::kWrite, "1.MSG", KesErrorCode::kWriteError);
  ScanNetmailFolder();
  EXPECT_FALSE(folder_.Exists("SYS/GO.NOW"));
}

TEST_F(ServerRequestsTest, LeavesRequestsToATaskThatIsAtThem) {
  Receive("%SEMAPHORE GO.NOW\r");
  // A file of this kind with another task's number shows that this task is busy with requests. We
  // then neither touch the message nor leave a file of our own.
  folder_.Write("SYS/QXSERVER.01", "");
  ScanNetmailFolder();
  EXPECT_FALSE(Stamped());
  EXPECT_FALSE(folder_.Exists("SYS/QXSERVER.00"));

  // Once that task has stamped it, our index is behind the times.
  folder_.Remove("SYS/QXSERVER.01");
  ProcessServerRequests();
  // With GO.NOW removed between the two calls, a file found at the end could only come from the
  // second one.
  folder_.Remove("SYS/GO.NOW");
  ProcessServerRequests();
  EXPECT_TRUE(Stamped());
  EXPECT_FALSE(folder_.Exists("SYS/GO.NOW"));
}

}  // namespace
}  // namespace qx
