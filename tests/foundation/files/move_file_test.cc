/*
 * Checks how a free file name is found by counting up the extension, and how a file is moved
 * without replacing another. A move is a rename at first; copying and trying further names happen
 * when the options allow them. Injected faults force the copy and then break it.
 */
#include "foundation/files/move_file.h"

#include <gmock/gmock.h>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace qx::test {
namespace {

using testing::ElementsAre;

TEST(MakeUniqueNameTest, CountsTheExtension) {
  // The number grows from the right and overwrites letters as it needs room: TX9 becomes T10, and
  // T99 becomes 100. A missing extension starts at 001, a longer one is first cut to three
  // characters, and 999 wraps to 000. A dot in a directory is no extension.
  const std::pair<const char*, const char*> decimal[] = {
      {"README", "README.001"}, {"NAME.", "NAME.001"},    {"A.B", "A.B01"},   {"FILE.HTML", "FILE.HT1"},
      {"FILE.TX9", "FILE.T10"}, {"FILE.T99", "FILE.100"}, {"F.999", "F.000"}, {"A.B\\C", "A.B\\C.001"},
  };
  for (const auto& [name, next] : decimal) EXPECT_EQ(MakeUniqueName(name), next);

  // Here just the last character moves, through 0 to 9 and A to Z and back to 0, in the case of
  // the name. Any other character leaves the name unchanged.
  const std::pair<const char*, const char*> bundle[] = {
      {"A.MO0", "A.MO1"}, {"A.MO9", "A.MOA"}, {"a.mo9", "a.moa"},
      {"A.MOY", "A.MOZ"}, {"A.MOZ", "A.MO0"}, {"A.MO_", "A.MO_"},
  };
  for (const auto& [name, next] : bundle) EXPECT_EQ(MakeUniqueName(name, NameCounter::kBundle), next);
}

TEST(MoveOrCopyFileTest, NeverReplacesAndStaysInItsDirectory) {
  const TempDir dir;
  const std::string source = dir.Write("A.PKT", "new");
  const std::string target = dir.Write("A.BAD", "old");
  dir.Write("A.BA1", "older");

  EXPECT_FALSE(MoveOrCopyFile(source, dir.MakeDir("SUB") + "A.BAD", {}));
  EXPECT_EQ(LastKesError, KesErrorCode::kNotSameDevice);
  EXPECT_FALSE(MoveOrCopyFile(source, target, {.CopyAllowed = true}));
  EXPECT_EQ(dir.Read("A.BAD"), "old");

  // A.BAD leads to A.BA1, which is taken as well, and so to A.BA2.
  EXPECT_EQ(MoveOrCopyFile(source, target, {.MakeUnique = true}).Target, dir.Path("A.BA2"));
  EXPECT_THAT(dir.List(), ElementsAre("A.BA1", "A.BA2", "A.BAD", "SUB"));
}

TEST(MoveOrCopyFileTest, RunsOutOfNames) {
  const TempDir dir;
  // Makes B.000 to B.998. The move gives up after those 999 names, before it gets to B.999.
  for (int i = 1000; i < 1999; ++i) dir.Write("B." + std::to_string(i).substr(1), "");
  const MoveResult result = MoveOrCopyFile(dir.Write("A", ""), dir.Path("B.000"), {.MakeUnique = true});
  EXPECT_TRUE(!result && result.TooManyNames);
}

TEST(MoveOrCopyFileTest, CopiesWhenItCannotRenameAndLosesNothingWhenThatFails) {
  const TempDir dir;
  const std::string contents(100'000, 'x');
  const std::string source = dir.Write("A", contents);
  const std::optional<UnixTime> time = KesGetFileTime(source);
  for (const FileOperation operation : {FileOperation::kWrite, FileOperation::kSync}) {
    FileFaults faults;
    faults.Fail(FileOperation::kRename, "", KesErrorCode::kInvalidFunction);
    faults.Fail(operation, "", KesErrorCode::kDiskFull);
    EXPECT_FALSE(MoveOrCopyFile(source, dir.Path("B"), {.CopyAllowed = true}));
    EXPECT_EQ(LastKesError, KesErrorCode::kDiskFull);
    // The unfinished B has been removed and the source is still there, whether the write or the
    // final sync failed.
    EXPECT_THAT(dir.List(), ElementsAre("A"));
  }

  FileFaults faults;
  faults.Fail(FileOperation::kRename, "", KesErrorCode::kInvalidFunction);
  EXPECT_FALSE(MoveOrCopyFile(source, dir.Path("B"), {}));
  EXPECT_TRUE(MoveOrCopyFile(source, dir.Path("B"), {.CopyAllowed = true}));
  EXPECT_THAT(dir.List(), ElementsAre("B"));
  EXPECT_EQ(dir.Read("B"), contents);
  EXPECT_EQ(KesGetFileTime(dir.Path("B")), time);
}

}  // namespace
}  // namespace qx::test
