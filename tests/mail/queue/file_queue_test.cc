/*
 * Checks the file queue down to its bytes: opening and locking, reading and appending records,
 * choosing what is due for the connected system, and waiting while another holds the queue.
 * Records lie one behind the other after a header of 1024 bytes, and their position in the file is
 * their identity: appending returns it and status changes use it. The fixture adds entries through
 * the folder and reads them through its own queue_, so both work on the same file. All waiting
 * runs on the fake clock.
 */
#include "mail/queue/file_queue.h"

#include <gmock/gmock.h>

#include "foundation/status/call_state.h"
#include "foundation/status/event_state.h"
#include "foundation/time/now.h"
#include "mail/queue/queue_access.h"
#include "platform/host_path.h"
#include "support/fake_clock.h"
#include "support/file_faults.h"
#include "support/mail_folder.h"
#include "support/operator.h"

namespace qx {
namespace {

using enum FileQueueStatus;
using Access = FileQueue::Access;
using OpenResult = FileQueue::OpenResult;
using std::string_literals::operator""s;
using testing::ElementsAre;

constexpr NetAddress kRemote{2, 280, 20, 0};
constexpr std::string_view kQueue = "SYS/FILQUEUE.QX";
constexpr std::string_view kLockFile = "SYS/FILQUEUE.LCK";

class FileQueueTest : public testing::Test {
 protected:
  // Returns the position of the new record in the file, by which the tests change it or cut it
  // off.
  int32_t Add(const std::string& name, Flags<FileQueueStatus> status = kFile, UnixTime time = 0) {
    return folder_.Enqueue({.Status = status, .ModifierTime = time, .FileName = name, .Address = kRemote});
  }

  void Open() { ASSERT_EQ(queue_.Open(Access::kShared), OpenResult::kOpen); }

  // Starts again from the first record at each call and puts a space behind each name, the last
  // one too.
  std::string Due(FileQueue::Pass pass = FileQueue::Pass::kFirst) {
    std::string names;
    queue_.Seek(FileQueue::kFirstRecord);
    while (const auto entry = queue_.NextDueForRemote(pass)) names += entry->FileName + " ";
    return names;
  }

  test::FakeClock clock_{{1997, 3, 5, 9, 0, 0}};
  test::MailFolder folder_;
  FileQueue queue_;
};

TEST_F(FileQueueTest, WritesItsFileFormat) {
  folder_.Enqueue({.EntryCreated = 1,
                   .Status = kFReq | kSecondText,
                   .ModifierTime = 2,
                   .FileName = "F",
                   .SecondText = "PW",
                   .Address = kRemote});
  std::string expected = "Tolvarend File Queue\x1A\0\0\1\x10\x36\x1D\x33\x80\xB7\x1C\x33"s;
  // The header is filled up with zeros, so the first record begins at 1024, the position used for
  // it below.
  expected.resize(1024);
  // The strings stand behind the fixed fields, each with its length in front: 8 for 2:280/20, 1
  // for F, 2 for PW. The literal is split after \x08 because a hex escape would otherwise swallow
  // the digit that follows.
  expected +=
      "\x1A\0\1\0\0\0\0\0\0\x0A\2\0\0\0\x08"
      "2:280/20\1F\2PW"s;
  EXPECT_EQ(folder_.Read(kQueue), expected);

  Open();
  // Status and time are overwritten in place; the address read back shows that the rest of the
  // record is untouched.
  ASSERT_TRUE(queue_.SetStatusTime(1024, kFReq | kUntil, 9));
  const std::optional<FileQueueEntry> entry = queue_.ReadAt(1024);
  EXPECT_EQ(entry->Status, kFReq | kUntil);
  EXPECT_EQ(entry->ModifierTime, 9);
  EXPECT_EQ(entry->Address, kRemote);
}

TEST_F(FileQueueTest, OpenTellsItsFailuresApart) {
  // The lock file alone keeps others out, even when it is empty.
  folder_.Write(kLockFile, "");
  EXPECT_EQ(queue_.Open(Access::kShared), OpenResult::kInUse);
  folder_.Remove(kLockFile);
  ASSERT_EQ(queue_.Open(Access::kExclusive), OpenResult::kOpen);
  EXPECT_EQ(FileQueue().Open(Access::kShared), OpenResult::kInUse);
  EXPECT_FALSE(queue_.PackDue());
  // From 9:00 this reaches midnight, and packing falls due with the new day.
  clock_.AdvanceSeconds(15 * 3600);
  Open();
  EXPECT_TRUE(queue_.PackDue());
  folder_.Write(kQueue, folder_.Read(kQueue).replace(22, 1, "\1"));
  EXPECT_EQ(queue_.Open(Access::kShared), OpenResult::kInvalidHeader);
}

TEST_F(FileQueueTest, ATornLastRecordIsTheEndUntilAnAppendCutsItOff) {
  Add("A");
  const int32_t second = Add("A rather long name");
  const std::string whole = folder_.Read(kQueue);
  // Cuts the second record within its length, within its fixed fields and one byte before its end.
  for (const size_t size : {second + size_t{1}, second + size_t{9}, whole.size() - 1}) {
    folder_.Write(kQueue, whole.substr(0, size));
    Open();
    EXPECT_TRUE(queue_.ReadNext({}));
    // An unfinished record is an end without failure, since an interrupted append leaves just that
    // behind.
    EXPECT_FALSE(queue_.ReadNext({}) || queue_.Failed());
    EXPECT_EQ(Add("B"), second);
    // The reader stayed where the torn record began, so it finds the new entry there without
    // seeking.
    EXPECT_EQ(queue_.ReadNext({}).value().FileName, "B");
    EXPECT_EQ(folder_.QueueEntries().size(), 2U);
  }
}

TEST_F(FileQueueTest, ADamagedRecordFailsTheRead) {
  Add("A");
  const std::string whole = folder_.Read(kQueue);
  // The first change gives the record a length of 16, too short for its strings. The second makes
  // the name 3 bytes long where only one is present: it follows 15 bytes of fixed fields and 8 of
  // address, hence 23.
  for (const auto& [offset, byte] : {std::pair(1024, "\x10"), std::pair(1024 + 23, "\x03")}) {
    folder_.Write(kQueue, std::string(whole).replace(offset, 1, byte));
    Open();
    EXPECT_FALSE(queue_.ReadNext({}));
    EXPECT_EQ(queue_.LastError(), KesErrorCode::kInvalidFormat);
    // No entry sends B, but a queue that cannot be read to the end must answer yes, or a file
    // still needed might be deleted.
    EXPECT_TRUE(queue_.FileStillQueued("B", 0));
  }

  // No reader would ever get as far as an entry behind a record of unknown length.
  folder_.Write(kQueue, std::string(whole).replace(1024, 1, "\x10"));
  Open();
  FileQueueEntry poll{.Address = {2, 280, 20, 0}};
  EXPECT_FALSE(queue_.Append(poll));
  EXPECT_EQ(folder_.Read(kQueue).size(), whole.size());
}

TEST_F(FileQueueTest, AnEntryIsNotFinishedBeforeItsReplacementIsOnDisk) {
  const int32_t old_position = Add("A");
  Open();
  FileQueueEntry replacement{.Status = kFile, .FileName = "A", .Address = {2, 280, 21, 0}};
  ASSERT_TRUE(queue_.Append(replacement));
  test::FileFaults faults;
  // The append itself has worked and only bringing it to disk fails. Were the old entry marked as
  // done now, a crash could lose both.
  faults.Fail(FileOperation::kSync, kQueue, KesErrorCode::kWriteError);
  EXPECT_FALSE(queue_.SetStatus(old_position, kFile | kDel));
  EXPECT_EQ(queue_.ReadAt(old_position).value().Status, kFile);
}

TEST_F(FileQueueTest, ARefusedAppendLeavesTheFileAlone) {
  Add("A");
  const std::string before = folder_.Read(kQueue);
  // Opens the queue anew for each attempt, so no error is carried over from the one before.
  const auto refusal = [this](FileQueueEntry entry) {
    Open();
    EXPECT_FALSE(queue_.Append(entry));
    return queue_.LastError();
  };
  EXPECT_EQ(refusal({.Status = kDel}), KesErrorCode::kInvalidFormat);
  // A file needs a name, and kSecondText needs the text it promises.
  EXPECT_EQ(refusal({.Status = kFile}), KesErrorCode::kInvalidFormat);
  EXPECT_EQ(refusal({.Status = kFile | kSecondText, .FileName = "A"}), KesErrorCode::kInvalidFormat);
  EXPECT_EQ(folder_.Read(kQueue), before);
  folder_.Write(kQueue, std::string(before).replace(36, 4, "\xFF\xFF\xFF\xFF"));
  // The entry itself is acceptable, as the different error shows: the changed header bytes are
  // what forbids the append.
  EXPECT_EQ(refusal({.Address = kRemote}), KesErrorCode::kAccessDenied);
}

TEST_F(FileQueueTest, SelectsWhatIsDueForTheRemote) {
  const UnixTime now = UnixTimeNow();
  // The first address is denied, so its entry is skipped although the remote presents it.
  g_call.RemoteAkas = {{.Address = {1, 1, 1, 0}, .Denied = true}, {.Address = kRemote}};
  folder_.Enqueue({.Status = kFile, .FileName = "denied", .Address = {1, 1, 1, 0}});
  Add("locked", kFile | kLock);
  // The time limits include the moment itself: now is due under both kAfter and kUntil, one second
  // past it on the wrong side is not.
  Add("early", kFile | kAfter, now + 1);
  Add("late", kFile | kUntil, now - 1);
  Add("after", kFile | kAfter, now);
  Add("until", kFile | kUntil, now);
  Add("hold", kFile | kHold);
  Add("ours", kFile | kOurCallsOnly);
  Add("request", kFReq);
  Add("arc", kFile | kArcmail);
  Add("imm", kFile | kArcmail | kImm);
  Add("spool", kSpool);
  Open();
  EXPECT_EQ(Due(), "after until hold arc imm spool ");
  EXPECT_EQ(queue_.ScanEnd(), folder_.Read(kQueue).size());
  // As the caller we leave the held file and send the one kept for our own calls. The refusal of
  // arcmail drops arc but not imm.
  g_call.WeCalled = g_session.RemoteTakesRequests = g_session.NoArcmailForRemote = true;
  EXPECT_EQ(Due(), "after until ours request imm spool ");
  g_events.Record.EventFlags = EventFlag::kNoNonMailAttaches;
  queue_.MarkSessionChange();
  // The event now stops plain files, the request and the spool entry as well; only the immediate
  // arcmail is left.
  EXPECT_EQ(Due(FileQueue::Pass::kDuringSession), "imm ");
}

TEST_F(FileQueueTest, KnowsWhetherAnotherEntryStillSendsAFile) {
  const int32_t own = Add("C:\\A");
  Add("C:\\A", kFReq);
  // Its time is 0, so the entry has expired. A request for the file and a wildcard do not count
  // either.
  Add("C:\\A", kFile | kUntil);
  Add("C:\\*");
  Open();
  EXPECT_FALSE(queue_.FileStillQueued("C:\\A", own));
  // Upper and lower case and both kinds of slash are equal here. A locked or held entry still
  // needs the file later.
  Add("c:/a", kFile | kLock | kHold);
  EXPECT_TRUE(queue_.FileStillQueued("C:\\A", own));
}

TEST_F(FileQueueTest, AWaitingOpenEndsWithTheHolderTheTimeOrAltQ) {
  FileQueue holder;
  ASSERT_EQ(holder.Open(Access::kExclusive), OpenResult::kOpen);
  EXPECT_EQ(OpenFileQueueWaiting(queue_, {}, StatusMode::kActivity), QueueWaitResult::kFailed);
  EXPECT_THAT(folder_.TakeLog(), ElementsAre("? " + HostPath(FileQueuePath()) + ": Fatal timeout waiting for access"));

  test::InjectKeys({Key::kAltQ});
  EXPECT_EQ(OpenFileQueueWaiting(queue_, QueueWaitOption::kCancellable, StatusMode::kActivity),
            QueueWaitResult::kCancelled);
  // The holder lives in the same thread, so it can let go only from within the sleep of the
  // waiting call.
  clock_.OnSleep([&] {
    if (clock_.ElapsedMs() > 20000) holder.Close();
  });
  EXPECT_EQ(OpenFileQueueWaiting(queue_, QueueWaitOption::kLongWait, StatusMode::kActivity), QueueWaitResult::kOpen);
}

TEST_F(FileQueueTest, AStaleLockIsTakenOverButALiveOneIsNot) {
  FileQueueLock holder;
  ASSERT_TRUE(holder.Acquire());
  // Each sleep renews the lock, so it never grows stale and the second one gives up after 90
  // seconds.
  clock_.OnSleep([&] { holder.Refresh(); });
  EXPECT_FALSE(FileQueueLock().Acquire());
  EXPECT_EQ(clock_.ElapsedMs() / 1000, 90);
  EXPECT_TRUE(folder_.Exists(kLockFile));

  test::InjectKeys({Key::kEsc});
  EXPECT_FALSE(FileQueueLock().Acquire());
  // Without renewal the lock is taken over 60 seconds later, 150 in all; Esc ended the attempt
  // before without waiting.
  clock_.OnSleep({});
  EXPECT_TRUE(FileQueueLock().Acquire());
  EXPECT_EQ(clock_.ElapsedMs() / 1000, 150);
  // The temporary lock ends with its statement and removes the file it had taken over.
  EXPECT_FALSE(folder_.Exists(kLockFile));
}

}  // namespace
}  // namespace qx
