/*
 * Checks the functions that take DOS and Unix paths apart, shorten them, complete them and compare
 * them. The first cases work on text alone; the later ones change into a temporary directory,
 * because relative names and the spelling of existing files depend on it.
 */
#include "foundation/files/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/files/file_ops.h"
#include "foundation/files/same_path.h"
#include "foundation/text/strings.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using Case = std::pair<std::string, std::string>;

TEST(Paths, ShortNames) {
  // The directory goes first, then leading dots. Up to eight characters form the name and up to
  // three the extension, which can start with what the name had no room for: LONGFILENAME.TEXT
  // gives LONGFILE.NAM. Without a dot the surplus is dropped, and a name that is all dots leaves
  // nothing.
  const Case cases[] = {
      {"C:\\IN\\LONGFILENAME.TEXT", "LONGFILE.NAM"},
      {"readme.first.txt", "README.FIR"},
      {"NONAMEHERE", "NONAMEHE"},
      {"..hidden", "HIDDEN"},
      {"a b|c.d", "A_B_C.D"},
      {"../../etc/passwd", "PASSWD"},
      {"..", ""},
      {"a\\", ""},
  };
  for (const auto& [name, short_name] : cases) EXPECT_EQ(MakeShortFileName(name), short_name);
}

TEST(Paths, StrippingLeavesNothingOfADirectory) {
  // A name that ends in a separator comes back whole, and leading blanks survive although the path
  // after them is cut.
  const Case cases[] = {{"C:\\MY DIR\\F.TXT", "F.TXT"},
                        {"A:FILE", "FILE"},
                        {"DIR\\", "DIR\\"},
                        {"  C:\\X", "  X"},
                        {"a/b c", "b c"},
                        {"", ""}};
  for (const auto& [name, stripped] : cases) EXPECT_EQ(StripPathFromName(name), stripped);
}

TEST(Paths, Pieces) {
  EXPECT_EQ(ForceExtension("C:\\A.B\\NAME", "BAD"), "C:\\A.B\\NAME.BAD");
  EXPECT_EQ(ForceExtension("a.b.pkt", "BAD"), "a.b.BAD");
  // A path is cut in the form in which it is shown.
  EXPECT_EQ(AbbreviatePath("C:\\AAA\\BBB\\CCC\\FILE.TXT", 20), "/.../CCC/FILE.TXT");
  // The result is exactly 16 characters long, so the limit itself still fits. Text that is not a
  // path is left alone even when it is too long.
  EXPECT_EQ(AbbreviatePath("/var/spool/fido/in/FILE.TXT", 16), "/.../in/FILE.TXT");
  EXPECT_EQ(AbbreviatePath("Not a path\\at all\\really", 10), "Not a path\\at all\\really");
  EXPECT_TRUE(IsMailBundleName("C:\\OUT\\0000ffff.su9"));
  EXPECT_FALSE(IsMailBundleName("0000FF_F.MO0"));
  EXPECT_TRUE(IsNumericBaseName("123.MSG"));
  EXPECT_FALSE(IsNumericBaseName(".MSG"));
}

TEST(Paths, MasksAreCompletedFromTheCurrentDirectory) {
  const test::TempDir dir;
  dir.MakeDir("in");
  ASSERT_TRUE(ChangeDirectory(dir.Path()));
  const std::string here = UpperCaseStr(CurrentDirectoryPath());
  EXPECT_EQ(ExpandPathName("sub/file.txt"), CurrentDirectoryPath() + "\\sub\\file.txt");
  EXPECT_EQ(ExpandPathName("/tmp/"), "C:\\tmp");
  // The folder exists, so the mask covers its contents; the name file below gets the default
  // extension instead. Masks are put in capitals, whereas ExpandPathName keeps the letters as
  // typed.
  EXPECT_EQ(ExpandFileMask("in"), here + "\\IN\\*.*");
  EXPECT_EQ(ExpandFileMask("file", "C:\\WORK\\", ".PKT"), "C:\\WORK\\FILE.PKT");
  EXPECT_EQ(ExpandFileMask("/in/"), "C:\\IN\\*.*");

  const Case typed[] = {
      {"", "*.*"}, {"..", "..\\*.*"}, {"C:", "C:*.*"}, {" IN ", "IN\\*.*"}, {"in/*.pkt", "in\\*.pkt"}};
  for (const auto& [text, mask] : typed) EXPECT_EQ(NormaliseFileMask(text), mask);
}

TEST(Paths, EverySpellingOfAFileIsTheSamePath) {
  const test::TempDir dir;
  // Two files share name and contents, so only their place can tell them apart.
  const std::string file = dir.Write("Files/a.zip", "data");
  dir.Write("other/a.zip", "data");
  ASSERT_EQ(symlink("Files", dir.Path("link").c_str()), 0);
  ASSERT_TRUE(ChangeDirectory(dir.Path("other")));

  for (const std::string& directory : {"c:" + SlashToBackslash(dir.Path("files/")), UpperCaseStr(dir.Path("link\\")),
                                       dir.Path("other/..//Files/./"), std::string("..\\FILES\\")}) {
    EXPECT_TRUE(IsSamePath(directory + "A.ZIP", file)) << directory;
    EXPECT_TRUE(IsSamePath(directory, dir.Path("Files/"))) << directory;
    // A path that does not exist can still be compared: the part that exists is resolved and the
    // rest follows it.
    EXPECT_TRUE(IsSamePath(directory + "no\\such", dir.Path("Files/no/such"))) << directory;
  }
  EXPECT_FALSE(IsSamePath("a.zip", file));
  EXPECT_FALSE(IsSamePath(dir.Path("Files/b.zip"), file));
  EXPECT_EQ(CanonicalPath("/"), "C:\\");
  EXPECT_EQ(CanonicalPath("/no/such/"), "C:\\NO\\SUCH\\");
}

}  // namespace
}  // namespace qx
