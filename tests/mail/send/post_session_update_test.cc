/*
 * Checks what is written back to messages, bundles, queue entries and attached files once a mail
 * session is over. A test puts mail and queue entries on a station, prepares and connects, marks
 * the send list as if a transfer had run, and ends the session; then it looks at what is left on
 * disk and what is still bundled. That order matters, since preparation packs the mail which the
 * update later settles. The last two tests run the update in a child process that is killed, or
 * given a failing file operation, at one point after another.
 */
#include "mail/send/post_session_update.h"

#include <gmock/gmock.h>

#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/files/paths.h"
#include "foundation/status/call_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/text/numbers.h"
#include "foundation/time/now.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/preparation.h"
#include "mail/store/netmail_index.h"
#include "support/child_process.h"
#include "support/fake_clock.h"
#include "support/file_faults.h"
#include "support/outbound_station.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Status = FileQueueStatus;

// The sets build on each other: kKill and kAttach mail is local crash mail too.
constexpr Flags<MsgAttribute> kCrash = MsgAttribute::kLocal | MsgAttribute::kCrash;
constexpr Flags<MsgAttribute> kKill = kCrash | MsgAttribute::kKillSent;
constexpr Flags<MsgAttribute> kAttach = kCrash | MsgAttribute::kFileAttached;

class PostSessionTest : public testing::Test, protected test::OutboundStation {
 protected:
  // Gives back the path, ready for a subject or a queue entry. The fixed content lets a test tell
  // an untouched file from a truncated one.
  std::string File(const std::string& name) const { return Write("files/" + name, "data"); }
  bool IsSent(uint32_t number) const { return MessageHeader(number).Attribute.Has(MsgAttribute::kSent); }
  // A finished entry keeps its place in the queue and is flagged kDel, so the position that
  // Enqueue returned still finds it.
  static bool IsFinished(int32_t position) { return QueueStatus(position).Has(Status::kDel); }

  // Runs a call up to the point where the session would end; the caller may still change things
  // before EndSession. Files matching unreadable lead to locked mail, those matching not_reached
  // leave their mail waiting. A failed assertion leaves only this helper, not the calling test.
  static void SendTo(std::string_view system, std::initializer_list<std::string_view> unreadable = {},
                     std::initializer_list<std::string_view> not_reached = {}) {
    RescanAndPrepare();
    ASSERT_TRUE(Connect({system}));
    PretendToSend(unreadable, not_reached);
  }

  // Stands in for the real clock, so that DateArrived can be compared with SnapshotNow() exactly.
  test::FakeClock clock_;
};

// The chain is 1, 2, 3, and only 2 is to be killed once sent. With 2 gone, 1 must point forward to
// 3 and 3 back to 1, or both would name a deleted message. Message 4 is for another system and
// must not be touched.
TEST_F(PostSessionTest, SentMessagesAreMarkedOrDeletedAndReplyChainsBridged) {
  WriteMessage(1, {.To = "290/7", .Attribute = kCrash, .NextReply = 2});
  WriteMessage(2, {.To = "290/7", .Attribute = kKill, .ReplyTo = 1, .NextReply = 3});
  WriteMessage(3, {.To = "290/7", .Attribute = kCrash, .ReplyTo = 2});
  WriteMessage(4, {"280/5", kKill});
  SendTo("290/7");
  EndSession();

  EXPECT_TRUE(IsSent(1) && !HasMessage(2) && IsSent(3) && HasMessage(4));
  EXPECT_EQ(MessageHeader(1).NextReply, 3);
  EXPECT_EQ(MessageHeader(3).ReplyTo, 1);
  EXPECT_EQ(MessageHeader(1).DateArrived, PackDateStamp(SnapshotNow()));
  EXPECT_TRUE(g_bundles.Table().Slot(1).Status.Has(BundleStatus::kAllSent));
  // Messages 1 and 3 still lie in the folder, so a second preparation shows that sent mail is not
  // bundled again.
  PrepareOutboundMail();
  EXPECT_THAT(Bundled("290/7"), IsEmpty());
}

// The packet file is removed although it was not sent, while the message, itself kill-sent,
// survives.
TEST_F(PostSessionTest, PacketThatDidNotGoLeavesItsMailForTheNextCall) {
  WriteMessage(1, {"290/7", kKill});
  SendTo("290/7", {}, {".PKT"});
  EndSession();
  EXPECT_TRUE(HasMessage(1));
  EXPECT_FALSE(KesFileMatchExists(Path("OUT/*.PKT")));

  // There is no RescanAndPrepare here: what EndSession left behind must be enough for the next
  // call to offer the mail again.
  ASSERT_TRUE(Connect({"290/7"}));
  PretendToSend();
  EndSession();
  EXPECT_FALSE(HasMessage(1));
}

// 280/101 has no mail, so the call offers nothing but an empty packet. Its name, read as a
// hexadecimal number, equals the file number of bundle 2. Were bundles settled by that number
// alone, the kill-sent message 2 would be lost undelivered.
TEST_F(PostSessionTest, EmptyFts1PacketDoesNotSettleTheBundleWhoseNumberItBears) {
  WriteMessage(1, {"290/7", kKill});
  WriteMessage(2, {"280/5", kKill});
  g_session.Type = SessionType::kFts1;
  SendTo("280/101");
  EXPECT_TRUE(g_send_list->SendListOnlyEmptyPacket());
  // Without this coincidence of numbers the test would prove nothing, hence the assertion.
  ASSERT_EQ(HexToLong(FileNamePart(SendListEntries()[0].FileName)), g_bundles.Table().FileNumber(2));
  EndSession();
  EXPECT_TRUE(HasMessage(2));
  EXPECT_THAT(Bundled("280/5"), ElementsAre(2));
}

// Message 1 is overwritten after it was packed. Its number is the same but its content is not, so
// it must neither be deleted nor stay bundled for 290/7; it is routed by its new address. Message
// 2 went out unchanged and is deleted as usual.
TEST_F(PostSessionTest, MessageReplacedDuringTheCallIsKeptAndRoutedAfresh) {
  WriteMessage(1, {"290/7", kKill});
  WriteMessage(2, {"290/7", kKill});
  SendTo("290/7");
  WriteMessage(1, {"280/5", kKill, "Renumbered"});
  EndSession();
  EXPECT_TRUE(HasMessage(1) && !HasMessage(2));
  EXPECT_THAT(Bundled("280/5"), ElementsAre(1));
  EXPECT_THAT(Bundled("290/7"), IsEmpty());
}

// The message file is missing when the packet is built and returns with the same content before
// the update. Comparing the message cannot reveal this, so the update has to know which messages
// really went into the packet.
TEST_F(PostSessionTest, MessageThatWasAwayWhilePackingIsNotTakenForSent) {
  WriteMessage(1, {"290/7", kKill});
  RescanAndPrepare();
  Remove("MSG/1.MSG");
  ASSERT_TRUE(Connect({"290/7"}));
  PretendToSend();
  WriteMessage(1, {"290/7", kKill});
  EndSession();
  EXPECT_TRUE(HasMessage(1));
  EXPECT_THAT(Bundled("290/7"), ElementsAre(1));
}

// Emptying the index before the update removes the entry for message 1, yet the message must be
// marked and its bundle record cancelled all the same.
TEST_F(PostSessionTest, RecordWithoutAnIndexEntryIsCancelledToo) {
  WriteMessage(1, {"290/7", kCrash});
  SendTo("290/7");
  g_netmail_index.Reset();
  EndSession();
  EXPECT_TRUE(IsSent(1));
  EXPECT_THAT(Bundled("290/7"), IsEmpty());
}

// Message 1 went complete, so its KFS files a and b are deleted; message 2 has TFS, so c is only
// emptied. Message 3 has an unreadable file and is locked, message 4 has one that was not reached
// and waits. Their other files, d and e, were sent but stay, because the whole message has to go
// again.
TEST_F(PostSessionTest, AttachIsSettledOnlyWithAllItsFiles) {
  WriteMessage(1, {"290/7", kAttach, File("a") + " " + File("b"), "KFS"});
  WriteMessage(2, {"290/7", kAttach, File("c"), "TFS"});
  WriteMessage(3, {"290/7", kAttach, File("d") + " " + File("bad"), "KFS"});
  WriteMessage(4, {"290/7", kAttach, File("e") + " " + File("late"), "KFS"});
  SendTo("290/7", {"/bad"}, {"/late"});
  EndSession();

  EXPECT_THAT(List("files"), ElementsAre("bad", "c", "d", "e", "late"));
  EXPECT_EQ(Read("files/c"), "");
  EXPECT_TRUE(IsSent(1) && IsSent(2) && !IsSent(3) && !IsSent(4));
  // The lock is the read-only attribute of the message file, and it also takes message 3 out of
  // the bundle checked next.
  EXPECT_TRUE(KesGetFileAttr(Path("MSG/3.MSG"))->Has(KesFileAttr::kReadOnly));
  EXPECT_THAT(Bundled("290/7"), ElementsAre(4));
  EXPECT_THAT(Log(), AllOf(HasSubstr("Removed sent file "), HasSubstr("Truncated sent file "),
                           HasSubstr("Message(s) locked due to I/O errors during session")));
}

TEST_F(PostSessionTest, FileStaysWhileAnotherMessageOrQueueEntryNeedsIt) {
  // Spells the same file with a drive, backslashes, another case and a "./" step, so that a plain
  // comparison of strings would miss the match.
  const auto respelled = [this](const std::string& name) { return "C:" + SlashToBackslash(Path("FILES/./" + name)); };
  WriteMessage(1, {"290/7", kAttach, File("by_message"), "KFS"});
  WriteMessage(2, {"280/5", kAttach, respelled("by_message"), "KFS"});
  WriteMessage(3, {"290/7", kAttach, File("by_queue"), "KFS"});
  Enqueue("280/5", Status::kFile | Status::kKfs, respelled("by_queue"));
  Enqueue("290/7", Status::kFile | Status::kKfs, respelled("queued_twice"));
  Enqueue("280/5", Status::kFile | Status::kKfs, File("queued_twice"));
  // Shares only its last name part with files/namesake. It is a different file and must not keep
  // that one from being deleted in the first session.
  WriteMessage(4, {"280/5", kAttach, Write("other/namesake", "data")});
  WriteMessage(5, {"290/7", kAttach, File("namesake"), "KFS"});
  SendTo("290/7");
  EndSession();
  EXPECT_THAT(List("files"), ElementsAre("by_message", "by_queue", "queued_twice"));
  // Once 280/5 has been served nobody needs the files any longer, and the KFS of this second
  // recipient removes them.
  SendTo("280/5");
  EndSession();
  EXPECT_THAT(List("files"), IsEmpty());
}

// Queue positions and message numbers are separate series that can meet. The entry asks for its
// file to be killed, the message does not; mixing up the two would delete "kept".
TEST_F(PostSessionTest, QueueEntryLendsNothingToTheMessageOfTheSameNumber) {
  const int32_t position = Enqueue("290/7", Status::kFile | Status::kKfs, File("queued"));
  WriteMessage(static_cast<uint32_t>(position), {"290/7", kAttach, File("kept")});
  SendTo("290/7");
  EndSession();
  EXPECT_THAT(List("files"), ElementsAre("kept"));
}

TEST_F(PostSessionTest, WithoutTheAttachListMailIsSettledAndFilesStay) {
  WriteMessage(1, {"290/7", kAttach, File("a"), "KFS"});
  const int32_t queued = Enqueue("290/7", Status::kFile | Status::kTfs, File("b"));
  SendTo("290/7");
  // This list names the files that messages need. It is removed after SendTo because the scan
  // there writes it. Without it nobody can tell who else wants a file, so none is deleted or
  // truncated, and a rescan is requested.
  Remove("OUT/QXFILINF.QX$");
  EndSession();
  EXPECT_TRUE(IsSent(1) && IsFinished(queued));
  EXPECT_EQ(Read("files/a") + Read("files/b"), "datadata");
  EXPECT_TRUE(g_pending.OutboundRescanPending);
}

TEST_F(PostSessionTest, WithoutTheQueueMailIsSettledAndFilesStay) {
  WriteMessage(1, {"290/7", kAttach, File("a"), "KFS"});
  WriteMessage(2, {"290/7", kCrash});
  RescanAndPrepare();
  test::FileFaults faults;
  // Set only after RescanAndPrepare, so that preparation still reads the queue and the fault
  // strikes from Connect onwards.
  faults.Fail(FileOperation::kOpen, "FILQUEUE.QX", KesErrorCode::kPathNotFound);
  ASSERT_TRUE(Connect({"290/7"}));
  PretendToSend();
  EndSession();
  EXPECT_TRUE(IsSent(1) && IsSent(2));
  EXPECT_THAT(List("files"), ElementsAre("a"));
}

// A mask entry stands for several files. Both *.all files go, so that entry is finished; the one
// *.cut file is not reached, so its entry remains as the single item bundled. For 280/5 one
// unreadable match is enough to lock the entry, even though 2.bad went out.
TEST_F(PostSessionTest, MaskIsFinishedOnlyWhenEveryMatchWasSent) {
  for (const char* name : {"1.all", "2.all", "1.bad", "2.bad", "1.cut", "1.spl"}) File(name);
  const int32_t all = Enqueue("290/7", Status::kFile, Path("files/*.all"));
  const int32_t cut = Enqueue("290/7", Status::kFile, Path("files/*.cut"));
  const int32_t bad = Enqueue("280/5", Status::kFile, Path("files/*.bad"));
  const int32_t spool = Enqueue("280/5", Status::kSpool, Path("files/*.spl"));
  SendTo("290/7", {}, {"1.cut"});
  EndSession();
  EXPECT_TRUE(IsFinished(all) && !IsFinished(cut));
  EXPECT_THAT(Bundled("290/7"), testing::SizeIs(1));

  SendTo("280/5", {"1.bad", "1.spl"});
  EndSession();
  EXPECT_EQ(QueueStatus(bad), Status::kFile | Status::kLock);
  EXPECT_EQ(QueueStatus(spool), Status::kSpool | Status::kLock);
  EXPECT_THAT(Log(), HasSubstr("Queue entries locked due to I/O errors during session"));
}

// The request depends on its list file having gone out, the poll on the session ending properly.
// The first call denies both, which leaves three items: the request, the queued poll and the poll
// from the route file.
TEST_F(PostSessionTest, RequestNeedsItsListSentAndPollACleanEnd) {
  SetRoutes("QUALIFY *\r\nPOLL 2:290/7");
  const int32_t request = Enqueue("290/7", Status::kFReq, "FILES");
  const int32_t poll = Enqueue("290/7", {});
  SendTo("290/7", {}, {".^00"});
  g_transfer.ReceiveCleanEnd = false;
  EndSession();
  EXPECT_FALSE(IsFinished(request) || IsFinished(poll));
  EXPECT_THAT(Bundled("290/7"), testing::SizeIs(3));

  SendTo("290/7");
  EndSession();
  EXPECT_TRUE(IsFinished(request) && IsFinished(poll));
  // Counts the route file's poll too, which has no queue entry to look at.
  EXPECT_EQ(g_bundles.Table().CountBundles().Active, 0);
}

// Kills the update at its first file operation, then at the second and so on, until a child gets
// through and returns 0. At each point a missing file implies that its message is already deleted
// or marked sent; the reverse order could leave a message waiting for a file that is gone.
TEST_F(PostSessionTest, NoKillLeavesAMessageWaitingWithoutItsFile) {
  for (int number = 0, status = -1; status != 0; ++number) {
    SCOPED_TRACE(number);
    WriteMessage(1, {"290/7", kAttach | kKill, File("one"), "KFS"});
    WriteMessage(2, {"290/7", kAttach, File("two"), "KFS"});
    SendTo("290/7");
    status = test::ChildProcess([number] {
               test::FileFaults faults;
               faults.DieAtNumber(number);
               PostSessionUpdate(AfterUpdate::kExit);
               return 0;
             }).Wait();
    // The child worked on its own copy of memory, so the send list of this process is still open
    // and has to be closed before the next round.
    DisposeSendList();
    EXPECT_TRUE(Exists("files/one") || !HasMessage(1));
    EXPECT_TRUE(Exists("files/two") || IsSent(2));
  }
  EXPECT_THAT(List("files"), IsEmpty());
}

// Whatever fails, all that was not delivered is still there and is offered in a later session.
TEST(PostSessionFaultTest, NoFailingFileOperationLosesAnything) {
  using Station = test::OutboundStation;
  test::FakeClock clock;
  // Each round builds a fresh station and lets one file operation fail, the next one along each
  // time, until the number lies beyond the last operation.
  for (int failing = 0;; ++failing) {
    SCOPED_TRACE(failing);
    const Station station;
    const auto file = [&](const std::string& name) { return station.Write("files/" + name, "data"); };
    station.WriteMessage(1, {.To = "290/7", .Attribute = kKill, .NextReply = 5});
    // "shared" and "twice" go to 290/7 with orders to delete or truncate them, while 280/5 still
    // waits for the same files.
    station.WriteMessage(2, {"290/7", kAttach, file("shared"), "KFS"});
    station.WriteMessage(3, {"290/7", kAttach | kKill, file("went") + " " + file("late"), "KFS"});
    station.WriteMessage(4, {"280/5", kAttach, file("shared")});
    station.WriteMessage(5, {.To = "280/5", .Attribute = kKill, .ReplyTo = 1});
    Station::Enqueue("290/7", Status::kFile | Status::kTfs, file("twice"));
    Station::Enqueue("280/5", Status::kFile, file("twice"));
    Station::Enqueue("290/7", Status::kFile | Status::kKfs, file("queued_late"));
    Station::RescanAndPrepare();
    ASSERT_TRUE(Station::Connect({"290/7"}));
    Station::PretendToSend({}, {"late"});
    // In a process of its own, because a nodelist that cannot be opened again ends the program.
    constexpr int kNothingFailed = 99;
    constexpr int kNoNodelist = 1;
    constexpr int kNodelistUnreadable = 137;
    test::ChildProcess update([failing] {
      test::FileFaults faults;
      faults.FailNumber(failing);
      PostSessionUpdate(AfterUpdate::kExit);
      // Tells a fault that did not strike from an update that coped with one; only the former ends
      // the loop.
      return faults.Struck() ? 0 : kNothingFailed;
    });
    const int status = update.Wait();
    ASSERT_THAT(status, testing::AnyOf(0, kNothingFailed, kNoNodelist, kNodelistUnreadable));
    if (status == kNothingFailed) {
      // Guards against a loop that ends early and so passes without having tested much.
      EXPECT_GT(failing, 20);
      break;
    }
    DisposeSendList();

    // The faults lived in the child, so this scan runs undisturbed and sees just what the update
    // left on disk.
    Station::RescanAndPrepare();
    EXPECT_THAT(Station::Bundled("290/7"), testing::Contains(3));
    // A superset, because a failed update may also leave delivered mail waiting: sending twice is
    // allowed, losing is not.
    EXPECT_THAT(Station::Bundled("280/5"), testing::IsSupersetOf({4, 5}));
    ASSERT_TRUE(Station::Connect({"290/7", "280/5"}));
    std::vector<std::string> offered;
    for (const SendListEntry& entry : Station::SendListEntries()) {
      const std::string name = FileNamePart(entry.FileName);
      // The content is compared as well, since a truncated file would still be offered by name.
      if (station.Read("files/" + name) == "data") offered.push_back(name);
    }
    EXPECT_THAT(offered, testing::IsSupersetOf({"shared", "went", "late", "twice", "queued_late"}));
  }
}

}  // namespace
}  // namespace qx
