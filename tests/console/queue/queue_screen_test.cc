/*
 * Runs the queue screen against a real queue file and compares the statuses stored there
 * afterwards. Add puts entries in the file, the operator's keys are queued, and
 * RunStaticQueueManager plays them until the screen is left. Statuses then reads the file back in
 * stored order, which need not be the order on the screen. A rescan semaphore file tells whether
 * the screen announced a change.
 */
#include "console/queue/queue_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console/queue/queue_manager.h"
#include "console/waiting_mailer.h"
#include "startup/config/mailer_setup.h"
#include "support/child_process.h"
#include "support/file_faults.h"

namespace qx {
namespace {

using enum FileQueueStatus;
using testing::ElementsAre;

class QueueScreenTest : public test::WaitingMailerTest {
 protected:
  // Returns the entry's position in the queue, with which another process can address it. The
  // modifier time starts at 1 so that a later 0 shows as a change.
  static int32_t Add(Flags<FileQueueStatus> status, uint16_t node, const std::string& name) {
    return test::MailFolder::Enqueue(
        {.Status = status, .ModifierTime = 1, .FileName = name, .Address = {2, 280, node}});
  }

  static std::vector<Flags<FileQueueStatus>> Statuses() {
    std::vector<Flags<FileQueueStatus>> statuses;
    for (const FileQueueEntry& entry : test::MailFolder::QueueEntries()) statuses.push_back(entry.Status);
    return statuses;
  }

  // Queues a check instead of making it at once, so it sees the screen at that point of the key
  // script. It reads one character per row in column 45 from row 5 down, which is why the entries
  // have one-letter names. The names are captured by value because the check runs after this call
  // has returned.
  void ExpectOrder(const std::string& names) {
    operator_.Then([names] {
      std::string shown;
      for (size_t line = 0; line < names.size(); ++line) shown += test::ScreenCell(45, 5 + static_cast<int>(line)).Char;
      EXPECT_EQ(shown, names);
    });
  }

  bool RescanRequested() const { return folder_.Exists("SYS/QXRESCAN.NOW"); }
};

TEST_F(QueueScreenTest, AStatusIsAddedToMarkedEntriesAndOnlyPlainFilesAreErased) {
  Add(kFile | kHold, 2, "A");
  Add(kFile | kTfs | kAfter, 2, "B");
  Add(kSpool, 2, "C");
  Add(kFile | kLock, 3, "D");
  Add(kFReq | kOperatorDeleted, 2, "E");
  operator_.Sees("File        After  2:280/2                 B").Press(Key::kF4).Press(Key::kEnter);
  // E is already deleted and not listed, hence 4 entries. A, B and C go to 2:280/2 and are marked;
  // D goes elsewhere.
  operator_.Sees("Total entries: 4  Locked entries: 1  Selected entries: 3").Press(Key::kF8).Type("ce");
  operator_.Press(Key::kEnter).Press(Key::kF5, 2).Press(Key::kCtrlPgDn).Click(25, ScreenRows() - 1);
  operator_.Sees("Locked entries: 0  Selected entries: 0").Press(Key::kEsc);
  RunStaticQueueManager();
  // All three marked entries get kCrash, which pushes out A's kHold. Erasing reaches A alone,
  // since B already has kTfs and C is a spool. D has merely lost its lock.
  EXPECT_THAT(Statuses(), ElementsAre(kFile | kCrash | kKfs, kFile | kTfs | kAfter | kCrash, kSpool | kCrash, kFile,
                                      kFReq | kOperatorDeleted));
  EXPECT_TRUE(RescanRequested());
}

TEST_F(QueueScreenTest, DeletingMakesAFileExpireAndFinishesASpool) {
  Add(kFile, 2, "A");
  Add(kFile | kLock | kAfter | kKfs, 2, "B");
  Add(kSpool | kUntil | kNoExpiry, 2, "C");
  operator_.Press(Key::kDown).Press(Key::kSpace, 2).Press(Key::kDel).Press(Key::kEnter).Sees("Spool DEL");
  operator_.Press(Key::kEnter).Sees("an entry marked for deletion").Press(Key::kEsc);
  // A deleted entry gets no copy under a new address.
  operator_.Press(Key::kF6).Type("2:280/1").Press(Key::kEnter, 2).Press(Key::kEsc);
  RunStaticQueueManager();
  // B becomes a kUntil entry whose time is 0, so it has already expired, and it loses kLock and
  // kAfter. C is simply flagged as finished. Three statuses also show that the redirection added
  // no copy.
  EXPECT_THAT(Statuses(), ElementsAre(kFile, kFile | kKfs | kUntil | kOperatorDeleted, kSpool | kDeletedInQueue));
  EXPECT_EQ(folder_.QueueEntries()[1].ModifierTime, 0);
}

TEST_F(QueueScreenTest, AChangeIsRefusedWhenAnotherProcessHasChangedOneOfItsEntries) {
  Add(kFile | kHold, 2, "A");
  const int32_t position = Add(kFile | kHold, 2, "B");
  std::string file;
  operator_.Press(Key::kF5).Then([&] {
    // Changes B after the screen has read the queue, so the screen's picture of it is out of date.
    test::ChildProcess other([position] {
      FileQueue queue;
      queue.Open(FileQueue::Access::kShared);
      return queue.SetStatus(position, kFile | kLock) ? 0 : 1;
    });
    EXPECT_EQ(other.Wait(), 0);
    // Taken after the other process has finished, so it includes that change. An identical file at
    // the end proves that A, which nobody else touched, was not written either.
    file = folder_.Read("SYS/FILQUEUE.QX");
  });
  operator_.Press(Key::kF7).Sees("requested changes not peformed").Type("o");
  operator_.Press(Key::kF6).Type("2:280/1").Press(Key::kEnter, 2).Sees("not peformed").Type("o").Press(Key::kEsc);
  RunStaticQueueManager();
  EXPECT_EQ(folder_.Read("SYS/FILQUEUE.QX"), file);
  EXPECT_FALSE(RescanRequested());
}

TEST_F(QueueScreenTest, RedirectingKeepsTheSortOrderAndTheMarks) {
  g_mailer.ExtraOptions = ExtraOption::kSortQueueByDestination;
  Add(kFile, 10, "B");
  Add(kFile | kLock | kUntil, 1, "C");
  Add(kFile, 2, "A");
  // Nodes sort as numbers: 1, 2, 10 gives C, A, B, where text order would put 10 before 2.
  ExpectOrder("CAB");
  operator_.Press(Key::kSpace).Press(Key::kF6).Type("2:280/11").Press(Key::kEnter).Sees("address: 2:280/11)").Type("o");
  // C now goes to node 11 and moves to the end.
  ExpectOrder("ABC");
  operator_.Sees("(Sorting: Destination)").Press(Key::kF9, 2);
  // After two presses of F9 the order is that of the file: B, A, and C's copy, which was appended.
  ExpectOrder("BAC");
  operator_.Press(Key::kCtrlDown).Press(Key::kEnter).Sees("Site: Behind The Hub").Sees("Flags: Lock File");
  operator_.Press(Key::kEsc, 2);
  RunStaticQueueManager();
  // The old entry of C is marked kDel and drops kLock and kUntil; the appended copy carries them
  // on.
  EXPECT_THAT(Statuses(), ElementsAre(kFile, kFile | kDel, kFile, kFile | kLock | kUntil));
}

TEST_F(QueueScreenTest, AnEntryWhoseCopyCannotBeWrittenStays) {
  Add(kFile, 2, "A");
  test::FileFaults faults;
  faults.Fail(FileOperation::kWrite, "FILQUEUE.QX", KesErrorCode::kWriteError);
  operator_.Press(Key::kF6).Type("2:280/1").Press(Key::kEnter, 2).Sees("Write error").Press(Key::kEsc, 2);
  RunStaticQueueManager();
  // Exactly one write was tried: once the copy fails, the original must not be marked as deleted,
  // or the file would be lost from the queue.
  EXPECT_EQ(std::ranges::count_if(faults.Calls(),
                                  [](const test::FileFaults::Call& call) {
                                    return call.Operation == FileOperation::kWrite && call.Path.ends_with(".QX");
                                  }),
            1);
  EXPECT_THAT(Statuses(), ElementsAre(kFile));
}

TEST_F(QueueScreenTest, AnEmptyQueueIsNotListedAndAnOverlongOneInPart) {
  operator_.Sees("There are no active entries in the queue").Type("c");
  RunStaticQueueManager();

  // An empty queue's file still supplies what has to come before the records.
  std::string file = folder_.Read("SYS/FILQUEUE.QX");
  const Bytes record = FileQueueEntry{.Status = kFile, .AddressText = "2:280/2", .FileName = "A"}.Encode();
  // The bound is inclusive, which makes the queue one entry longer than the limit.
  for (size_t count = 0; count <= StaticQueueManager::kMaxEntries; ++count) file += AsText(record);
  folder_.Write("SYS/FILQUEUE.QX", file);
  operator_.Sees("Partial queue read").Type("o").Sees("Total entries: 61440").Press(Key::kEsc);
  RunStaticQueueManager();
}

}  // namespace
}  // namespace qx
