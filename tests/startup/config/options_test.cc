/*
 * Runs the option parser on words from the QXOPT variable and from the command line, and checks
 * which flags each source may set. Parse starts every run from cleared options; the lock password
 * switch is handled by a separate call afterwards.
 */
#include "startup/config/options.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/input/keyboard_lock.h"
#include "platform/process.h"
#include "toolkit/window_style.h"

namespace qx {
namespace {

class OptionsTest : public testing::Test {
 protected:
  void Parse(const char* qxopt, std::vector<std::string> arguments) {
    setenv("QXOPT", qxopt, 1);
    words_ = std::move(arguments);
    // Inserted before the pointers are taken, because insertion moves the strings. Both vectors
    // are members so that the argument pointers stay valid after Parse returns.
    words_.insert(words_.begin(), "qx2");
    pointers_.clear();
    for (std::string& word : words_) pointers_.push_back(word.data());
    SetProgramArguments(static_cast<int>(pointers_.size()), pointers_.data());
    g_options = {};
    ParseStartupOptions();
  }

  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

TEST_F(OptionsTest, EachSourceHasItsOwnWordsAndSpellings) {
  // QXOPT takes bare words parted by blanks or commas, so the two with a prefix are ignored.
  Parse(" noemsi,nozap  NODZA /NOSLO -NOINTL WINRESTORE USEICA", {});
  EXPECT_TRUE(g_options.NoEmsi && g_options.NoZap && g_options.NoDza && g_options.UseIca);
  EXPECT_FALSE(g_options.NoSlo || g_options.NoIntl || g_options.WinRestore || g_options.NoEms);

  Parse("", {"/NoEmsi", "-nozap", "NODZA", "s", "USEICA"});
  EXPECT_TRUE(g_options.NoEmsi && g_options.NoZap && g_options.NoDza && g_options.SkipMissedExits);
  EXPECT_FALSE(g_options.UseIca || g_options.NoEmsiMd5);
}

TEST_F(OptionsTest, ChildrenAreToldOnlyWhatTheyCannotReadInQxopt) {
  Parse("", {"noems", "noshadow"});
  EXPECT_EQ(g_options.ChildArguments, " /noshadow /noems");
  Parse("NOSHADOW", {"noshadow"});
  EXPECT_EQ(g_options.ChildArguments, "");
  EXPECT_FALSE(g_window_style.Shadow);
}

TEST_F(OptionsTest, TheFirstLockPasswordCountsAndAllAreHidden) {
  // Only 15 of the 20 characters count: the lock opens after the "o".
  Parse("", {"-L:Abcdefghijklmnopqrst", "/l:other"});
  ParseLockPasswordSwitch();
  EXPECT_EQ(words_[1].find("bcd"), std::string::npos);
  EXPECT_EQ(words_[2].find("other"), std::string::npos);
  for (const char c : std::string_view("Abcdefghijklmno")) {
    ASSERT_TRUE(KeyboardLocked());
    FeedKeyboardLock(static_cast<Key>(c));
  }
  EXPECT_FALSE(KeyboardLocked());
}

}  // namespace
}  // namespace qx
