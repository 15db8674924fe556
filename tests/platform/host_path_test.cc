/*
 * Builds real directory trees and checks how a path as the program writes it, in any case and with
 * backslashes, leads to the file on the host. HostPath gives the resulting name, while ResolvePath
 * also reports the error and whether several spellings competed. The later tests change the tree
 * between two lookups, since an answer must not outlive the state of the disk.
 */
#include "platform/host_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/code_page.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

TEST(HostPath, AnUpperCasedPathFindsALowerCaseTree) {
  const test::TempDir dir;
  const std::string host = dir.Write("post/grüße/änd.msg", "x");
  // ProgramPath puts the name into the program's character set before it is upper-cased, so the
  // lookup must undo both the encoding and the case of the umlauts.
  EXPECT_EQ(HostPath(UpperCaseStr(ProgramPath(host))), host);
  // The part that exists takes the spelling on disk, and the missing last part keeps the one it
  // was given.
  EXPECT_EQ(HostPath(dir.Path("POST\\new.Txt")), dir.Path("post/new.Txt"));
}

TEST(HostPath, CrossesADirectoryThatItMayNotList) {
  constexpr uid_t kNobody = 65534;
  const test::TempDir dir;
  const std::string station = dir.MakeDir("home/sysop");
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  // Without read permission the directory cannot be listed, but names in it can still be opened.
  // The lookup has to try a spelling instead of searching for one.
  ASSERT_EQ(chmod(dir.Path("home").c_str(), 0311), 0);
  const uid_t user = geteuid();
  // Root ignores permission bits, so the test gives up that identity for the lookup. It must be
  // back before the chmod below, which only the owner or root may do.
  ASSERT_EQ(seteuid(user == 0 ? kNobody : user), 0);
  EXPECT_EQ(HostPath(dir.Path("HOME\\SYSOP\\")), station);
  ASSERT_EQ(seteuid(user), 0);
  ASSERT_EQ(chmod(dir.Path("home").c_str(), 0755), 0);
}

TEST(HostPath, SaysWhatIsMissing) {
  const test::TempDir dir;
  dir.Write("file", "");
  EXPECT_EQ(ResolvePath(dir.Path("none")).Error, KesErrorCode::kFileNotFound);
  EXPECT_EQ(ResolvePath(dir.Path("none/file")).Error, KesErrorCode::kPathNotFound);
  EXPECT_EQ(ResolvePath(dir.Path("FILE/below")).Error, KesErrorCode::kPathNotFound);
  EXPECT_EQ(ResolvePath("D:\\FILE").Error, KesErrorCode::kInvalidDrive);
  // The file exists up to the zero byte, where a C call would stop reading, so the whole string
  // has to be refused first.
  EXPECT_EQ(ResolvePath(dir.Path("file") + std::string(1, '\0') + "x").Error, KesErrorCode::kInvalidParameters);
}

TEST(HostPath, TheExactSpellingWinsAndOtherwiseTwoSpellingsAreAmbiguous) {
  const test::TempDir dir;
  dir.Write("Mail", "");
  dir.Write("mail", "");
  EXPECT_EQ(HostPath(dir.Path("mail")), dir.Path("mail"));
  EXPECT_FALSE(ResolvePath(dir.Path("mail")).Ambiguous);
  EXPECT_TRUE(ResolvePath(dir.Path("MAIL")).Ambiguous);
}

TEST(HostPath, SeesAtOnceWhatAnotherProgramChanges) {
  const test::TempDir dir;
  // Many quick rounds, because changes this close together may leave a directory with an unchanged
  // time stamp.
  for (int round = 0; round < 200; ++round) {
    ASSERT_EQ(ResolvePath(dir.Path("FLAG")).Error, KesErrorCode::kFileNotFound);
    dir.Write("flag", "");
    ASSERT_EQ(ResolvePath(dir.Path("FLAG")).Error, KesErrorCode::kNone);
    dir.Remove("flag");
  }
}

// A directory found without regard to case is kept, but must follow every change on the way to it.
TEST(HostPath, AFoundDirectoryFollowsChangesOnTheWay) {
  struct Change {
    const char* What;
    void (*Make)(const test::TempDir& dir);
    const char* Host;  // Below the directory; empty when nothing is found.
    bool Ambiguous;
  };
  const Change changes[] = {
      {"nothing", [](const test::TempDir&) {}, "post/in/x.msg", false},
      {"another spelling", [](const test::TempDir& dir) { dir.Write("Post/in/x.msg", ""); }, "Post/in/x.msg", true},
      {"the exact spelling", [](const test::TempDir& dir) { dir.Write("POST/IN/X.MSG", ""); }, "POST/IN/X.MSG", false},
      {"a new name",
       [](const test::TempDir& dir) { ASSERT_EQ(rename(dir.Path("post").c_str(), dir.Path("pOst").c_str()), 0); },
       "pOst/in/x.msg", false},
      {"the removal", [](const test::TempDir& dir) { dir.Remove("post/in/x.msg"); }, "", false},
  };
  for (const Change& change : changes) {
    const test::TempDir dir;
    dir.Write("post/in/x.msg", "");
    const std::string path = UpperCaseStr(ProgramPath(dir.Path("post/in/x.msg")));
    // This first lookup gives the directory the chance to be remembered. Without it the change
    // would come before anything could go stale.
    ASSERT_EQ(HostPath(path), dir.Path("post/in/x.msg"));
    change.Make(dir);
    const ResolvedPath resolved = ResolvePath(path);
    if (*change.Host == '\0') {
      EXPECT_EQ(resolved.Error, KesErrorCode::kFileNotFound) << change.What;
      continue;
    }
    EXPECT_EQ(resolved.Error, KesErrorCode::kNone) << change.What;
    EXPECT_EQ(resolved.Host, dir.Path(change.Host)) << change.What;
    EXPECT_EQ(resolved.Ambiguous, change.Ambiguous) << change.What;
  }
}

TEST(HostPath, Masks) {
  const struct {
    const char* Name;
    const char* Mask;
    bool Matches;
  } cases[] = {
      {"readme", "*.*", true},    {"readme", "README.*", true}, {"readme2", "README.*", false},
      {"12.msg", "*.MSG", true},  {"12.msgs", "*.MSG", false},  {"a.b.pkt", "*.PKT", true},
      {"a1.txt", "A?.TXT", true}, {"a.txt", "A?.TXT", false},   {"[a].x", "[A].*", true},
      {"a.x", "[A].*", false},
  };
  // "*.*" also takes a name without a dot, "?" needs exactly one character, and brackets stand for
  // themselves.
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.Name, c.Mask), c.Matches) << c.Name << ' ' << c.Mask;
}

}  // namespace
}  // namespace qx
