/*
 * Checks that packing the file queue drops finished and expired entries and keeps the others,
 * whatever interrupts it. The tests fill a queue through Add(), call PackFileQueue() and read back
 * what is left. The fixture's helpers open or read the queue file afresh, so what they share with
 * the pack is on disk: the queue, its work copy, the semaphores and the lock file. The last tests
 * break off a pack in a child process and then pack again in the parent, which must end with
 * exactly the live entries.
 */
#include "mail/queue/queue_pack.h"

#include <gmock/gmock.h>

#include "mail/queue/file_queue.h"
#include "support/child_process.h"
#include "support/fake_clock.h"
#include "support/file_faults.h"
#include "support/mail_folder.h"

namespace qx {
namespace {

using enum FileQueueStatus;
using testing::ElementsAre;

constexpr std::string_view kQueue = "SYS/FILQUEUE.QX";
constexpr std::string_view kWorkCopy = "SYS/FILQPACK.TMP";

class QueuePackTest : public testing::Test {
 protected:
  QueuePackTest() { folder_.Write("OUT/QXFILINF.QX$", ""); }

  // Enqueues without kDel and sets the full status afterwards at the returned position, so a
  // finished entry comes about through SetStatus(). A failed ASSERT leaves this helper only, not
  // the test that called it.
  void Add(const std::string& name, Flags<FileQueueStatus> status = kFile) {
    const int32_t position =
        folder_.Enqueue({.Status = status.Without(kDel), .FileName = name, .Address = {2, 280, 20, 0}});
    FileQueue queue;
    queue.Open(FileQueue::Access::kShared);
    ASSERT_TRUE(queue.SetStatus(position, status));
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const FileQueueEntry& entry : folder_.QueueEntries()) names.push_back(entry.FileName);
    return names;
  }

  static bool PackDue() {
    FileQueue queue;
    queue.Open(FileQueue::Access::kShared);
    return queue.PackDue();
  }

  // Returns the current queue with four bytes of 0xFF at offset 36, the marker of a pack under
  // way. The length stays the same and the file is not touched; a queue shorter than 36 bytes
  // would make replace() throw.
  std::string MarkedQueue() const { return folder_.Read(kQueue).replace(36, 4, "\xFF\xFF\xFF\xFF"); }

  test::FakeClock clock_;
  test::MailFolder folder_;
};

TEST_F(QueuePackTest, DropsFinishedExpiredAndTornEntries) {
  Add("finished", kFile | kDel);
  Add("live");
  Add("expired", kFile | kUntil);
  Add("", kUntil);
  Add("no expiry", kFile | kUntil | kNoExpiry);
  // The lock keeps this entry although it has expired; the pack only takes kOperatorDeleted off
  // it.
  Add("locked", kFile | kUntil | kLock | kOperatorDeleted);
  // One byte behind the last entry is too little for an entry. The size check below shows that the
  // pack cuts it off.
  folder_.Write(kQueue, folder_.Read(kQueue) + "\x30");
  clock_.AdvanceSeconds(kSecondsPerDay);
  PackFileQueue();

  EXPECT_THAT(Names(), ElementsAre("live", "no expiry", "locked"));
  const FileQueueEntry last = folder_.QueueEntries().back();
  EXPECT_EQ(last.Status, kFile | kUntil | kLock);
  // An entry takes two bytes more than its Length, so the file must end right behind the last one.
  EXPECT_EQ(folder_.Read(kQueue).size(), last.Position + 2U + last.Length);
  EXPECT_THAT(folder_.TakeLog(),
              ElementsAre("  Removed expired entry (expired) to 2:280/20", "  Removed expired entry to 2:280/20"));
  EXPECT_FALSE(PackDue());
  for (const std::string_view name : {"SYS/FILQPACK.TMP", "SYS/FILQUEUE.LCK", "SYS/QXQPACK.0"})
    EXPECT_FALSE(folder_.Exists(name));
}

TEST_F(QueuePackTest, DisposesOfTheFilesOfExpiredEntries) {
  Add("finished", kFile | kDel);
  Add(folder_.Write("F/KILL", "x"), kFile | kUntil | kKfs);
  // The live entry added next names the same file, so the expiry of this one must not delete it as
  // it deletes F/KILL.
  Add(folder_.Write("F/NEEDED", "x"), kFile | kUntil | kKfs);
  Add(folder_.Path("F/NEEDED"));
  Add(folder_.Write("F/CUT", "x"), kFile | kUntil | kTfsNow);
  folder_.Write("F/A.NOW", "x");
  Add(folder_.Path("F/*.NOW"), kFile | kUntil | kKfsNow);
  PackFileQueue();
  EXPECT_THAT(folder_.List("F"), ElementsAre("CUT", "NEEDED"));
  EXPECT_EQ(folder_.Read("F/CUT"), "");
  // The live entry and two others are still there after the first pack, though the files are
  // already dealt with. The second pack leaves the live one alone.
  EXPECT_EQ(Names().size(), 3U);
  PackFileQueue();
  EXPECT_THAT(Names(), ElementsAre(folder_.Path("F/NEEDED")));
}

TEST_F(QueuePackTest, GivesWayToSessionsAndOtherPacksAndKeepsAForeignLock) {
  Add("finished", kFile | kDel);
  // Either semaphore must stop the pack by itself. One check after the loop is enough, because a
  // pack in either round would have dropped the finished entry.
  for (const std::string_view semaphore : {"SYS/QXINSESS.1", "SYS/QXQPACK.1"}) {
    folder_.Write(semaphore, "");
    PackFileQueue();
    folder_.Remove(semaphore);
  }
  EXPECT_EQ(Names().size(), 1U);
  // A lock file that already exists does not hold up the pack, but it must survive it, since this
  // pack did not create it.
  folder_.Write("SYS/FILQUEUE.LCK", "");
  PackFileQueue();
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(folder_.Exists("SYS/FILQUEUE.LCK"));
}

TEST_F(QueuePackTest, RecoversFromItsWorkCopyOrDoesWithout) {
  Add("finished", kFile | kDel);
  Add("A");
  const std::string marked = MarkedQueue();
  folder_.Write(kWorkCopy, marked);
  // A marked queue cut short beside a whole work copy is put back from the copy. That call does
  // not pack as well, so the finished entry is still there.
  folder_.Write(kQueue, marked.substr(0, 1030));
  EXPECT_TRUE(PackDue());
  PackFileQueue();
  EXPECT_THAT(Names(), ElementsAre("finished", "A"));
  EXPECT_FALSE(PackDue() || folder_.Exists(kWorkCopy));

  // The marker without a work copy means that the queue itself is still whole, so it is packed as
  // usual and the marker goes.
  folder_.Write(kQueue, marked);
  PackFileQueue();
  EXPECT_THAT(Names(), ElementsAre("A"));
  EXPECT_FALSE(PackDue());
}

TEST_F(QueuePackTest, CutsTheQueueOnlyWhenCopyAndMarkerAreOnDisk) {
  using enum FileOperation;
  Add("A");
  test::FileFaults faults;
  PackFileQueue();
  std::vector<std::pair<FileOperation, bool>> order;  // true for the queue itself
  for (const auto& [operation, path] : faults.Calls()) {
    const bool decisive = operation == kSync || operation == kTruncate || operation == kDelete;
    if (decisive && (path.ends_with(kQueue) || path.ends_with(kWorkCopy)))
      order.emplace_back(operation, path.ends_with(kQueue));
  }
  // The copy must be on disk before the queue is marked, and the marker before the queue is cut.
  // The copy goes last, after the new queue is synced; deleted earlier, a crash could leave no
  // complete queue at all.
  EXPECT_THAT(order, ElementsAre(std::pair(kSync, false), std::pair(kSync, true), std::pair(kTruncate, true),
                                 std::pair(kSync, true), std::pair(kSync, true), std::pair(kDelete, false)));
}

TEST_F(QueuePackTest, NoFailingFileOperationLosesAnEntry) {
  Add("finished", kFile | kDel);
  std::vector<std::string> live;
  for (int i = 0; i < 250; ++i) Add(live.emplace_back(std::to_string(i) + std::string(240, 'x')));  // several buffers
  const std::string before = folder_.Read(kQueue);
  // The exit status of a run that ended before the chosen operation came up. It ends the loop, so
  // it must differ from 0 and 2, the statuses of a struck run.
  constexpr int kNotStruck = 100;

  for (const std::string& start : {before, MarkedQueue()}) {
    for (int number = 0, status = 0; status != kNotStruck; ++number) {
      SCOPED_TRACE(number);
      folder_.Write(kQueue, start);
      // The fault is set in the child only, so the parent's pack afterwards runs undisturbed on
      // whatever the child left.
      status = test::ChildProcess([number] {
                 test::FileFaults faults;
                 faults.FailNumber(number);
                 PackFileQueue();
                 return faults.Struck() ? 0 : kNotStruck;
               }).Wait();
      ASSERT_THAT(status, testing::AnyOf(0, 2, kNotStruck));
      PackFileQueue();  // the next start
      ASSERT_EQ(Names(), live);
    }
  }
}

TEST_F(QueuePackTest, NoKillAndNoFullDiskLosesAnEntry) {
  Add("finished", kFile | kDel);
  std::vector<std::string> live;
  for (int i = 0; i < 100; ++i) Add(live.emplace_back(std::to_string(i) + std::string(240, 'x')));
  const std::string before = folder_.Read(kQueue);

  // From the marker on, nothing more can be written to the queue.
  test::ChildProcess([] {
    test::FileFaults faults;
    faults.Fail(FileOperation::kWrite, "FILQUEUE.QX", KesErrorCode::kDiskFull);
    PackFileQueue();
    return 0;
  }).Wait();
  PackFileQueue();  // the next start
  ASSERT_EQ(Names(), live);

  // Also the recovery of a pack whose work copy never came to be.
  for (const std::string& start : {before, MarkedQueue()}) {
    // The child dies at a later operation in each round, until one gets through the whole pack and
    // returns 0.
    for (int number = 0, status = -1; status != 0; ++number) {
      SCOPED_TRACE(number);
      folder_.Write(kQueue, start);
      // A leftover copy would let the marked queue be restored from it, and the case without a
      // copy would go untested.
      if (folder_.Exists(kWorkCopy)) folder_.Remove(kWorkCopy);
      status = test::ChildProcess([number] {
                 test::FileFaults faults;
                 faults.DieAtNumber(number);
                 PackFileQueue();
                 return 0;
               }).Wait();
      PackFileQueue();
      ASSERT_EQ(Names(), live);
    }
  }
}

}  // namespace
}  // namespace qx
