/*
 * Checks the sending side of a session with a real Zmodem receiver at the other end. The fixture
 * runs rz as a child process and a thread carries bytes between it and the test line, so the tests
 * can look at what arrived in "far", at the log and at what remains on the station. EndSession
 * then shows how the outcome reaches the queue and the mail. The last tests need no receiver and
 * cover the cost of a call and the end of the line.
 */
#include "mail/send/session_send.h"

#include <gmock/gmock.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <thread>

#include "foundation/files/find.h"
#include "foundation/status/call_state.h"
#include "foundation/status/session_window.h"
#include "foundation/text/strings.h"
#include "line/port/port.h"
#include "mail/send/session_accounting.h"
#include "support/child_process.h"
#include "support/fake_clock.h"
#include "support/file_faults.h"
#include "support/outbound_station.h"
#include "support/test_line.h"

namespace qx {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using Status = FileQueueStatus;

constexpr Flags<MsgAttribute> kCrash = MsgAttribute::kLocal | MsgAttribute::kCrash;

class SessionSendTest : public testing::Test, protected test::OutboundStation {
 protected:
  // Sets the session up as an outbound EMSI call with Zmodem before a test connects; the window
  // opened here is closed by the destructor.
  SessionSendTest() {
    g_session.Type = SessionType::kEmsi;
    g_session.Protocol = SessionProtocol::kZmodem;
    OpenSessionWindow("", SessionWindowMode::kOutbound);
  }
  ~SessionSendTest() override { CloseSessionWindow(); }

  // Sends the batch to rz, which stores in "far".
  bool SendBatch() {
    // A socket pair carries data both ways, so one end can serve rz as standard input and output
    // at once.
    std::array<int, 2> ends{};
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()), 0);
    const test::ChildProcess receiver(
        [&ends] {
          dup2(ends[1], STDIN_FILENO);
          dup2(ends[1], STDOUT_FILENO);
          // Returns only if rz could not be started; otherwise rz has replaced the child's
          // program.
          return execlp("rz", "rz", "-q", nullptr);
        },
        {.Directory = MakeDir("far")});
    // Declared after the receiver and thus destroyed first: its destructor requests the stop and
    // joins the thread while the sockets and the child object still exist.
    const std::jthread cable([&](const std::stop_token& stop) {
      std::array<char, 4096> buffer{};
      while (!stop.stop_requested()) {
        const std::string sent = line_.Read(1);
        // MSG_NOSIGNAL keeps the test alive when rz has already gone, and MSG_DONTWAIT below keeps
        // the loop from hanging in recv, where it would not notice the stop request.
        send(ends[0], sent.data(), sent.size(), MSG_NOSIGNAL);
        const ssize_t count = recv(ends[0], buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (count > 0) line_.Write({buffer.data(), static_cast<size_t>(count)});
      }
    });
    return SendSessionFiles(SessionBatch::kMain);
  }

  // The names of the files that went out, in their order.
  std::vector<std::string> SentLines() const {
    // Keeps the complete log lines, so callers search in them for a name.
    std::vector<std::string> lines = SplitWords(Log(), "\r\n");
    std::erase_if(lines, [](const std::string& line) { return !Contains(line, "  Sent"); });
    return lines;
  }

  test::TestLine line_;
};

TEST_F(SessionSendTest, RequestsGoFirstAndFilesAreDisposedOfAsTheyGo) {
  WriteMessage(1, {"290/7", kCrash | MsgAttribute::kFileRequest, "FILES"});
  Write("files/job.spl", "spooled");
  const int32_t missing = Enqueue("290/7", Status::kFile, Path("files/missing"));
  Enqueue("290/7", Status::kFile | Status::kTfsNow, Write("files/cut", "data"));
  Enqueue("290/7", Status::kSpool, Path("files/*.spl"));
  RescanAndPrepare();
  ASSERT_TRUE(Connect({"290/7"}));
  // Queued after Connect has built the list, yet it must still go out in the same batch.
  Enqueue("290/7", Status::kFile, Write("files/late", "data"));

  ASSERT_TRUE(SendBatch());
  // The request file is named after the address in hexadecimal: net 290 is 0122, node 7 is 0007.
  // This listing is in order of name, so the sequence of sending is read from the log instead,
  // where the packet comes second, after the requests.
  EXPECT_THAT(List("far"), ElementsAre(MatchesRegex(".{8}\\.pkt"), "01220007.req", "cut", "job.spl", "late"));
  ASSERT_THAT(SentLines(), testing::SizeIs(5));
  EXPECT_THAT(SentLines()[1], HasSubstr(".PKT"));
  // Checked before EndSession: the spool file is deleted, "cut" emptied and the packet and request
  // list removed while the batch runs.
  EXPECT_THAT(List("files"), ElementsAre("cut", "late"));
  EXPECT_EQ(Read("files/cut"), "");
  EXPECT_TRUE(g_session.OwnRequestsSent);
  EXPECT_FALSE(KesFileMatchExists(Path("OUT/*.PKT")) || KesFileMatchExists(Path("OUT/*.^00")));
  EndSession();
  // The missing file locks its entry, and kDel is not set.
  EXPECT_EQ(QueueStatus(missing), Status::kFile | Status::kSent | Status::kLock);
}

// With requests refused and no mail to pack, not one file reaches the other side. The poll is
// still finished, since the session itself took place, while the request stays bundled for another
// call.
TEST_F(SessionSendTest, EmptyPacketAndRefusedRequestsStayHome) {
  Enqueue("290/7", Status::kFReq, "FILES");
  const int32_t poll = Enqueue("290/7", {});
  RescanAndPrepare();
  ASSERT_TRUE(Connect({"290/7"}));
  g_session.RemoteTakesRequests = false;
  ASSERT_TRUE(SendBatch());
  EXPECT_THAT(List("far"), testing::IsEmpty());
  EndSession();
  EXPECT_TRUE(QueueStatus(poll).Has(Status::kDel));
  EXPECT_THAT(Bundled("290/7"), testing::SizeIs(1));
}

// A spool file normally vanishes after sending. If it cannot be opened or deleted, its mask goes
// on matching it, and a batch that looks at the queue again could offer it without end; the count
// of 1 rules that out.
TEST_F(SessionSendTest, SpoolFileThatStaysIsOfferedOnce) {
  Write("files/job.spl", "spooled");
  Enqueue("290/7", Status::kSpool, Path("files/*.spl"));
  for (const FileOperation operation : {FileOperation::kOpen, FileOperation::kDelete}) {
    ASSERT_TRUE(Connect({"290/7"}));
    test::FileFaults faults;
    faults.Fail(operation, "job.spl", KesErrorCode::kPathNotFound);
    EXPECT_TRUE(SendBatch());
    EXPECT_EQ(g_send_list->Count(), 1);
    // Used instead of EndSession, so that the queue entry is not settled and serves the second
    // round too. The purge then drops bytes left over from this rz.
    DisposeSendList();
    ComPurgeInput();
  }
}

// After its file has gone the entry is back to plain kSpool, neither finished nor locked, ready
// for a new file of that name.
TEST_F(SessionSendTest, SpoolEntryWithoutAMaskWaitsForItsNextFile) {
  const int32_t spool = Enqueue("290/7", Status::kSpool, Write("files/job.spl", "spooled"));
  RescanAndPrepare();
  ASSERT_TRUE(Connect({"290/7"}));
  ASSERT_TRUE(SendBatch());
  EndSession();
  EXPECT_THAT(List("far"), ElementsAre("job.spl"));
  EXPECT_EQ(QueueStatus(spool), Status::kSpool);
}

// A read error in the middle of a file ends the batch, so the second entry is not tried and keeps
// its status unchanged.
TEST_F(SessionSendTest, ReadErrorStopsTheBatchAndLocksTheEntry) {
  const int32_t bad = Enqueue("290/7", Status::kFile, Write("files/bad", "data"));
  const int32_t next = Enqueue("290/7", Status::kFile, Write("files/next", "data"));
  RescanAndPrepare();
  ASSERT_TRUE(Connect({"290/7"}));
  test::FileFaults faults;
  faults.Fail(FileOperation::kRead, "files/bad", KesErrorCode::kReadError);
  EXPECT_FALSE(SendBatch());
  EndSession();
  EXPECT_TRUE(QueueStatus(bad).Has(Status::kLock));
  EXPECT_EQ(QueueStatus(next), Status::kFile);
}

// The carrier is gone before the first file, so no receiver is needed and the batch is called
// directly. The kill-sent message must survive and stay bundled.
TEST_F(SessionSendTest, LostCarrierLeavesTheMailUnsent) {
  const test::FakeClock clock;
  WriteMessage(1, {"290/7", kCrash | MsgAttribute::kKillSent});
  RescanAndPrepare();
  ASSERT_TRUE(Connect({"290/7"}));
  line_.SetCarrier(false);
  EXPECT_FALSE(SendSessionFiles(SessionBatch::kMain));
  EndSession();
  EXPECT_THAT(Log(), HasSubstr("Unable to send "));
  EXPECT_THAT(Bundled("290/7"), ElementsAre(1));
}

// 61 seconds are two minutes begun, 2 * 10 = 20. The inbound call of 3725 seconds, logged as
// 1:02:05, costs nothing at the same rate. With a rate of 0x8000 one minute gives 0, not 32768.
TEST_F(SessionSendTest, CostCountsEveryMinuteBegunOfOurOwnCalls) {
  g_call.RemoteAkas = {{test::Addr("290/7")}};
  g_call.CostPerMinute = 10;
  EXPECT_EQ(LogSessionCost(CallDirection::kOutbound, 61, 1500), 20);
  EXPECT_EQ(LogSessionCost(CallDirection::kInbound, 3725, 0), 0);
  g_call.CostPerMinute = 0x8000;
  EXPECT_EQ(LogSessionCost(CallDirection::kOutbound, 60, 0), 0);
  EXPECT_THAT(Log(), AllOf(HasSubstr("To 2:290/7, 1:01, 20 (1500 CPS)\r"), HasSubstr("From 2:290/7, 1:02:05, 0\r")));
}

TEST_F(SessionSendTest, RemoteThatKeepsSendingIsCutOff) {
  test::FakeClock clock;
  // Each sleep brings more noise and moves the clock on by 100 ms, so the line does not fall quiet
  // by itself. Past 5000 ms the carrier is dropped as well, and the function has to return before
  // 10000 ms.
  clock.OnSleep([&] {
    line_.Send("noise");
    clock.AdvanceMs(100);
    if (clock.ElapsedMs() > 5000) line_.SetCarrier(false);
  });
  FinishSessionLine();
  EXPECT_THAT(clock.ElapsedMs(), testing::AllOf(testing::Ge(5000), testing::Lt(10000)));
}

}  // namespace
}  // namespace qx
