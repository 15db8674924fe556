/*
 * Saves over files in a temporary directory and checks their text, their permission bits and what
 * else is left beside them. The second test makes the save fail at its first file operation, then
 * at the next, and goes on until a save meets no fault.
 */
#include "nodelist_manager/editor/save_file.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "foundation/files/kes_error.h"
#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using testing::ElementsAre;

TEST(SaveFileTest, KeepsSpellingAndPermissionsAndTheOldTextAsBackup) {
  const test::TempDir dir;
  const std::string path = dir.Write("names.qx", "old");
  dir.Write("names.bak", "older");
  // A file that already has this name must come through with its text, whatever the save writes
  // beside its target.
  dir.Write("names.$00", "somebody else's");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);

  ASSERT_TRUE(SaveWithBackup(dir.Path("NAMES.QX"), "new"));
  EXPECT_EQ(dir.Read("names.qx") + dir.Read("names.bak") + dir.Read("names.$00"), "newoldsomebody else's");
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640U);

  ASSERT_TRUE(SaveWithBackup(dir.Path("NAMES.BAK"), "edited"));
  EXPECT_EQ(dir.Read("names.bak"), "edited");
  EXPECT_THAT(dir.List(), ElementsAre("names.$00", "names.bak", "names.qx"));
}

TEST(SaveFileTest, WhicheverOperationFailsTheOriginalStaysInPlace) {
  for (const std::string name : {"names.qx", "names.bak"}) {
    for (int number = 0;; ++number) {
      SCOPED_TRACE(name + ' ' + std::to_string(number));
      const test::TempDir dir;
      dir.Write(name, "old");
      test::FileFaults faults;
      faults.FailNumber(number, KesErrorCode::kDiskFull);
      if (SaveWithBackup(dir.Path(name), "new")) {
        EXPECT_EQ(dir.Read(name), "new");
        // A fault can strike and the save still succeed, so success alone does not end the loop.
        // It ends once number lies beyond the last operation of the save.
        if (!faults.Struck()) break;
        continue;
      }
      ASSERT_TRUE(faults.Struck());
      EXPECT_EQ(LastKesError, KesErrorCode::kDiskFull);
      EXPECT_EQ(dir.Read(name), "old");
      EXPECT_THAT(dir.List(), ElementsAre(name));
    }
  }
}

}  // namespace
}  // namespace qx
