/*
 * Runs the file functions against a real temporary directory and checks both their result and the
 * error they leave in LastKesError. The names follow DOS habits on a file system that tells upper
 * from lower case, so many cases turn on two spellings of one name. Sharing is tried between
 * handles and between processes, and waits run on a fake clock. The fixture's single handle is
 * reused from one step to the next.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>

#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/files/kes_file.h"
#include "foundation/input/keyboard.h"
#include "foundation/input/keyboard_lock.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/operator.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using enum KesErrorCode;

// The argument is evaluated first, so LastKesError already belongs to the call under test. It is
// read on failure alone, because a success may leave an older error in it.
KesErrorCode Outcome(bool succeeded) { return succeeded ? kNone : LastKesError; }

class Files : public testing::Test {
 protected:
  test::TempDir dir_;
  KesFile file_;
};

TEST_F(Files, AnotherProcessHoldsAFileUntilItLetsGo) {
  const std::string name = dir_.Write("held", "mail");
  test::ChildProcess holder([&] {
    KesFile held;
    // The marker file tells the parent that the lock is held; without it the checks could run
    // before the child has opened anything. If the open fails, no marker appears and the wait
    // below fails.
    if (KesFileOpen(name, kReadDenyWrite, held)) dir_.Write("holding", "");
    return pause();
  });
  ASSERT_TRUE(test::WaitUntil([&] { return dir_.Exists("holding"); }));

  EXPECT_EQ(Outcome(KesFileCreate(name, kWriteDenyWrite, file_)), kSharingViolation);
  EXPECT_EQ(Outcome(KesDeleteFile(name)), kSharingViolation);
  EXPECT_EQ(Outcome(KesRenameFile(name, dir_.Path("other"))), kSharingViolation);
  EXPECT_EQ(dir_.Read("held"), "mail");

  test::FakeClock clock;
  EXPECT_EQ(Outcome(OpenSharedFile(name, kUpdateDenyWrite, 0, file_)), kSharingViolation);
  // A wait of 0 does not mean "do not wait": it gives up after 60 seconds, whereas 30 further down
  // means 30 tenths.
  EXPECT_EQ(clock.ElapsedMs(), 60'000);
  // The holder dies during the first sleep, and Wait makes sure that it is gone before the next
  // attempt to open.
  clock.OnSleep([&] {
    holder.Signal(SIGKILL);
    holder.Wait();
  });
  EXPECT_TRUE(OpenSharedFile(name, kUpdateDenyWrite, 0, file_));
}

TEST_F(Files, ShareModesClashInBothDirections) {
  const std::string name = dir_.Write("f", "");
  // A second open fails if it wants what the first denies, and also if it denies what the first
  // already does. A writer that denies writing admits a plain reader, but not a reader that denies
  // writing, since the first is itself a writer.
  const struct {
    OpenMode First;
    OpenMode Second;
    bool Allowed;
  } cases[] = {
      {kUpdateDenyNone, kUpdateDenyNone, true}, {kReadDenyWrite, kReadDenyWrite, true},
      {kWriteDenyWrite, kReadDenyNone, true},   {kWriteDenyWrite, kReadDenyWrite, false},
      {kReadDenyWrite, kUpdateDenyNone, false}, {kUpdateDenyAll, kReadDenyNone, false},
      {kReadDenyNone, kReadDenyAll, false},
  };
  for (const auto& c : cases) {
    KesFile second;
    // Opening again must let go of what file_ held in the round before: the last case would fail
    // here if the earlier deny-all were still in force.
    ASSERT_TRUE(KesFileOpen(name, c.First, file_));
    EXPECT_EQ(KesFileOpen(name, c.Second, second), c.Allowed) << std::hex << c.First.bits() << ' ' << c.Second.bits();
  }
}

TEST_F(Files, AltQEndsTheWaitForASharedFileUnlessTheKeyboardIsLocked) {
  const test::FakeClock clock;
  KesFile holder;
  ASSERT_TRUE(KesFileCreate(dir_.Path("f"), kUpdateDenyAll, holder));
  test::InjectKeys({Key::kAltQ});
  EXPECT_FALSE(OpenSharedFile(dir_.Path("f"), kReadDenyNone, 30, file_));
  EXPECT_EQ(clock.ElapsedMs(), 0);
  EXPECT_EQ(PollKey(), Key::kAltQ);

  // Alt-Q is still waiting, because a poll takes nothing. With the keyboard locked it no longer
  // counts, and the wait runs its full 3 seconds.
  SetKeyboardLockPassword("secret");
  EXPECT_FALSE(OpenSharedFile(dir_.Path("f"), kReadDenyNone, 30, file_));
  EXPECT_EQ(clock.ElapsedMs(), 3000);
}

TEST_F(Files, NothingIsOverwrittenByAccident) {
  const std::string a = dir_.Write("a.pkt", "a");
  dir_.Write("b.pkt", "b");
  dir_.Write("B.pkt", "B");
  // The target exists as a.pkt, so a name that differs only in case must count as taken. B.PKT is
  // harder: it fits both b.pkt and B.pkt but neither exactly, and is refused rather than settled
  // by a guess.
  EXPECT_EQ(Outcome(KesRenameFile(dir_.Path("b.pkt"), dir_.Path("A.PKT"))), kAccessDenied);
  EXPECT_EQ(Outcome(KesFileCreateNew(dir_.Path("A.PKT"), kWriteDenyWrite, file_)), kFileExists);
  EXPECT_EQ(Outcome(KesFileCreate(dir_.Path("B.PKT"), kWriteDenyWrite, file_)), kAccessDenied);
  EXPECT_EQ(Outcome(KesDeleteFile(dir_.Path("B.PKT"))), kAccessDenied);
  EXPECT_EQ(Outcome(KesDeleteFile(dir_.Path("*.pkt"))), kWildcardsNotAllowed);
  EXPECT_EQ(Outcome(KesFileCreate(dir_.Path("*.pkt"), kWriteDenyWrite, file_)), kWildcardsNotAllowed);

  ASSERT_TRUE(KesSetFileAttr(a, KesFileAttr::kReadOnly));
  EXPECT_EQ(Outcome(KesFileCreate(a, kWriteDenyWrite, file_)), kAccessDenied);
  EXPECT_EQ(Outcome(KesDeleteFile(a)), kAccessDenied);
  EXPECT_EQ(dir_.Read("a.pkt") + dir_.Read("b.pkt") + dir_.Read("B.pkt"), "abB");

  // Unlike the single delete, this takes a mask. Both spellings of b go, while the read-only a.pkt
  // stays.
  KesDeleteMatching(dir_.Path("*.PKT"));
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"a.pkt"});
}

// Such a file has no name until it is whole, so that neither a failure nor a kill leaves part of it behind.
TEST_F(Files, AnUnnamedFileAppearsOnlyWhenPublishedAndNeverOverAnother) {
  dir_.Write("Taken.msg", "old");
  ASSERT_TRUE(KesFileCreateUnnamed(dir_.Path("1.MSG.TMP"), kUpdateDenyWrite, file_));
  ASSERT_TRUE(KesFileWriteAll(file_, "new"));
  EXPECT_TRUE(dir_.List() == std::vector<std::string>{"Taken.msg"});
  // A refused publish leaves the file open and its contents intact, so the same handle can try
  // another name, as it does below.
  EXPECT_EQ(Outcome(KesFilePublish(file_, dir_.Path("TAKEN.MSG"))), kAccessDenied);
  // Another program's, made while this one was being written.
  dir_.Write("Late.msg", "other");
  EXPECT_EQ(Outcome(KesFilePublish(file_, dir_.Path("LATE.MSG"))), kAccessDenied);
  ASSERT_TRUE(KesFilePublish(file_, dir_.Path("1.MSG")));
  EXPECT_EQ(Outcome(KesFilePublish(file_, dir_.Path("2.MSG"))), kInvalidFunction);
  ASSERT_TRUE(KesFileClose(file_));
  EXPECT_EQ(dir_.Read("1.MSG") + dir_.Read("Taken.msg"), "newold");

  ASSERT_TRUE(KesFileCreateUnnamed(dir_.Path("3.MSG.TMP"), kUpdateDenyWrite, file_));
  ASSERT_TRUE(KesFileWriteAll(file_, "lost"));
  // Closing without publishing drops the contents: no 3.MSG turns up in the final listing.
  ASSERT_TRUE(KesFileClose(file_));
  test::ChildProcess killed([&] {
    KesFile unfinished;
    if (KesFileCreateUnnamed(dir_.Path("4.MSG.TMP"), kUpdateDenyWrite, unfinished)) std::raise(SIGKILL);
    return 0;
  });
  killed.Wait();
  EXPECT_TRUE((dir_.List() == std::vector<std::string>{"1.MSG", "Late.msg", "Taken.msg"}));
}

TEST_F(Files, AnUnnamedFileFindsItsFolderAfterThatIsMadeAnew) {
  const std::string folder = dir_.MakeDir("Box");
  ASSERT_TRUE(KesFileCreateUnnamed(folder + "1.TMP", kUpdateDenyWrite, file_));
  ASSERT_TRUE(KesFilePublish(file_, folder + "1.MSG"));
  ASSERT_TRUE(KesFileClose(file_));
  // Gone, and back in other letters: only a new look finds it.
  ASSERT_EQ(rename(folder.c_str(), dir_.Path("Old").c_str()), 0);
  dir_.MakeDir("BOX");
  ASSERT_TRUE(KesFileCreateUnnamed(folder + "2.TMP", kUpdateDenyWrite, file_));
  ASSERT_TRUE(KesFilePublish(file_, folder + "2.MSG"));
  ASSERT_TRUE(KesFileClose(file_));
  // Had the second file followed the folder it first knew, 2.MSG would now lie in Old beside
  // 1.MSG.
  EXPECT_TRUE(KesFileExists(dir_.Path("Old/1.MSG")) && KesFileExists(dir_.Path("BOX/2.MSG")));
}

TEST_F(Files, FailuresHaveTheirNumberAndText) {
  EXPECT_FALSE(KesFileOpen(dir_.Path("none"), kReadDenyNone, file_));
  // The text is built from LastKesError, so it has to be asked for before another call can change
  // that.
  EXPECT_EQ(FileErrorText("none"), "none: File not found");
  EXPECT_EQ(Outcome(KesFileSeek(file_, 0) >= 0), kFileNotOpen);
  EXPECT_EQ(Outcome(KesFileOpen(dir_.Path(), kReadDenyNone, file_)), kAccessDenied);

  Bytes buffer(8);
  ASSERT_TRUE(KesFileOpen(dir_.Write("short", "abc"), kReadDenyNone, file_));
  // A short read returns its count and sets an error as well: 8 bytes were asked for and 3 exist.
  EXPECT_EQ(KesFileRead(file_, buffer), 3);
  EXPECT_EQ(LastKesError, kReadError);
  EXPECT_EQ(Outcome(KesFileSeek(file_, -1) >= 0), kSeekError);
  EXPECT_EQ(KesErrorText(kTooManyOpenFiles), "Too many open files (FHC=1)");
  EXPECT_EQ(KesErrorText(MapOsReturnCode(9999)), "Unknown error (RC=65535, OSRC=9999)");

  EXPECT_EQ(Outcome(WriteWholeFile("/dev/full", buffer)), kDiskFull);
  test::FileFaults faults;
  // Some write errors show up only when the file is closed, so a failed close has to fail the
  // whole write.
  faults.Fail(FileOperation::kClose, "late", kWriteError);
  EXPECT_EQ(Outcome(WriteWholeFile(dir_.Path("late"), buffer)), kWriteError);
}

TEST_F(Files, HugeFilesFailAndPipesDoNotBlock) {
  const std::string huge = dir_.Write("huge", "");
  // Extends the file without writing its data, to one byte over the limit.
  ASSERT_EQ(truncate(huge.c_str(), kMaxFileSize + 1), 0);
  EXPECT_EQ(Outcome(KesFileOpen(huge, kReadDenyNone, file_)), kRequestTooLarge);
  EXPECT_EQ(KesGetFileSize(huge), std::nullopt);

  // Opening a pipe for reading normally blocks until a writer comes, and there is none here.
  ASSERT_EQ(mkfifo(dir_.Path("pipe").c_str(), 0600), 0);
  ASSERT_TRUE(KesFileOpen(dir_.Path("pipe"), kReadDenyNone, file_));
  EXPECT_TRUE(KesFileIsDevice(file_));
}

TEST_F(Files, ATimeReadsBackAsSetInAnyZone) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  ASSERT_TRUE(KesFileCreate(dir_.Path("f"), kWriteDenyWrite, file_));
  // Winter, summer, an hour that is skipped, and one that comes twice.
  for (const DateTimeRec& date : {DateTimeRec{2026, 1, 5, 12, 0, 2}, DateTimeRec{2026, 7, 5, 12},
                                  DateTimeRec{2026, 3, 29, 2, 30}, DateTimeRec{2026, 10, 25, 2, 30}}) {
    ASSERT_TRUE(KesFileSetTime(file_, DateTimeToUnix(date)));
    EXPECT_EQ(KesGetFileTime(dir_.Path("f")), DateTimeToUnix(date)) << date.Month;
  }
  struct stat status {};
  ASSERT_TRUE(KesFileSetTime(file_, DateTimeToUnix({2026, 7, 5, 12})));
  ASSERT_EQ(stat(dir_.Path("f").c_str(), &status), 0);
  // The program's times hold local clock time, while the file system keeps UTC. Noon in July is
  // two hours ahead of UTC under this rule, so the stored value equals 10:00 taken without a zone.
  EXPECT_EQ(status.st_mtime, DateTimeToUnix({2026, 7, 5, 10}));
}

TEST_F(Files, EveryTouchShowsAndKeepsTheContents) {
  const std::string name = dir_.Write("flag", "kept");
  for (int i = 0; i < 3; ++i) {
    const auto before = KesGetFileTime(name);
    ASSERT_TRUE(KesTouchFile(name));
    // The touches follow at once, so setting the present time would not be enough: the stamp has
    // to move past the old one even within the same second.
    EXPECT_GT(KesGetFileTime(name), before);
  }
  EXPECT_EQ(dir_.Read("flag"), "kept");
}

TEST_F(Files, PasswordFilesArePrivate) {
  struct stat status {};
  ASSERT_TRUE(WriteWholeFile(dir_.Path("p"), {}, kWriteDenyWrite | KesOpenMode::kPrivate));
  ASSERT_EQ(stat(dir_.Path("p").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600);
}

TEST_F(Files, ASearchIsSortedAndFiltered) {
  // The last name is one file whose name contains a backslash. Read as a path it would lead out of
  // the directory, so no search may return it.
  for (const char* name : {"b.msg", "A.MSG", ".hidden.msg", "c", "..\\outside.msg"}) dir_.Write(name, "");
  dir_.MakeDir("dir.msg");
  const auto names = [&](std::string_view mask, Flags<KesFileAttr> filter) {
    std::string found;
    for (const KesFindResult& result : FindFiles(dir_.Path(mask), filter)) found += result.Name + ' ';
    return found;
  };
  EXPECT_EQ(names("*.MSG", kFindAllFiles), ".hidden.msg A.MSG b.msg ");
  EXPECT_EQ(names("*.*", kFindPlainFiles), "A.MSG b.msg c ");
  EXPECT_EQ(names("C.*", kFindPlainFiles), "c ");
  EXPECT_EQ(names("*", KesFileAttr::kMustBeDirectory), "dir.msg ");
  // A directory that fits the mask is no match, and a missing directory gives a different error
  // from a mask that finds nothing.
  EXPECT_EQ(Outcome(KesFileMatchExists(dir_.Path("DIR.*"))), kFileNotFound);
  EXPECT_EQ(Outcome(KesFileMatchExists(dir_.Path("none/*.*"))), kPathNotFound);
}

}  // namespace
}  // namespace qx
