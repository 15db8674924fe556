// Profiles and keyboard macro sets.
#include <filesystem>

#include "foundation/input/keyboard.h"
#include "foundation/text/strings.h"
#include "startup/config/system_setup.h"
#include "support/file_faults.h"
#include "terminal/store/macro_screens.h"
#include "terminal/store/macro_sets.h"
#include "terminal/store/profile_manager.h"
#include "terminal/terminal_fixture.h"

namespace qx::test {
namespace {

using enum Key;

std::string ProfileRecord(std::string_view name, std::string_view password = {}, char options = 0) {
  return PadRight(name, 50, '\0') + PadRight(password, 20, '\0') + options + std::string(23, '\0');
}

// A set whose only macro is the one with this index.
std::string MacroRecord(size_t index, std::string_view text) {
  return PadRight(std::string(31 * index, '\0') + static_cast<char>(text.size()) + std::string(text), 744, '\0');
}

class ManagersTest : public TerminalTest {
 protected:
  ManagersTest() {
    g_terminal_config.DefaultProfile.Name = "Ann Archer";
    g_terminal_config.DefaultProfile.Password = "usual";
    g_terminal_config.Macros[0] = "built in";
  }

  bool IsPrivate(std::string_view name) const {
    using std::filesystem::perms;
    return std::filesystem::status(directory_.Path(name)).permissions() == (perms::owner_read | perms::owner_write);
  }
};

TEST_F(ManagersTest, TheFirstProfileCreatesTheFileAndCanBeChosen) {
  operator_.Sees("Profile set: Default").Press(kEnter).Press(kRight).Press(kF5);
  operator_.Press(kF4).Sees("Use qxsetup to modify default profile").Press(kEsc);
  operator_.Press(kF10).Press(kDown, 2).Type("\rnineteen characters").Sees(std::string(19, '\xFE')).Press(kEnter);
  operator_.Press(kEnd).Press(kEnter).Press(kF10).Sees("Profile set: Default");
  operator_.Press(kLeft).Sees("Screen Clearing       Yes").Press(kEnter);
  ManageProfiles();
  EXPECT_EQ(directory_.Read("TERMPROF.QX"), ProfileRecord("Ann Archer", "nineteen characters", '\x80'));
  EXPECT_TRUE(IsPrivate("TERMPROF.QX"));
  EXPECT_EQ(g_terminal.CurrentProfile, 1);
  EXPECT_EQ(g_terminal.ProfilePassword, "nineteen charact");
}

TEST_F(ManagersTest, ProfilesAreFoundEditedInPlaceAndAddedOverAPartialRecord) {
  directory_.Write("TERMPROF.QX", ProfileRecord("one") + ProfileRecord("two") + "torn");
  operator_.Sees("two").Press(kRight).Sees("Ann Archer");
  operator_.Press(kF5).Type("0\r").Press(kF5).Type("3\r").Sees("Ann Archer").Press(kF5).Type("1\r");
  operator_.Press(kF4).Type("\runo\r").Press(kF10).Press(kF4).Press(kF9).Press(kEsc).Sees("uno");
  operator_.Press(kIns).Type("\rthree\r").Press(kF10).Press(kAltQ);
  EXPECT_EQ(RunProfileManager(2), std::nullopt);
  EXPECT_EQ(directory_.Read("TERMPROF.QX"), ProfileRecord("uno") + ProfileRecord("two") + ProfileRecord("three"));
  EXPECT_EQ(ErrorBeeps(), 1);
  EXPECT_EQ(PeekKeyWord(), kAltQ);
}

TEST_F(ManagersTest, RemovingAFileMakesTheDefaultActiveButAFailureKeepsTheWindow) {
  directory_.Write("TERMPROF.QX", ProfileRecord("one", "secret"));
  directory_.Write("TERMKEYS.QX", MacroRecord(0, "stored"));
  {
    FileFaults faults;
    faults.Fail(FileOperation::kDelete, "TERMPROF", KesErrorCode::kAccessDenied);
    operator_.Press(kDel).Type("c").Press(kDel).Type("o").Sees("Access denied").Press(kEsc).Press(kEnd).Press(kEnter);
    ManageProfiles();
  }
  LoadMacroSet(0);
  ASSERT_EQ(g_terminal.ProfilePassword + g_terminal.MacroSet[0], "secretstored");

  operator_.Press(kDel).Sees("Remove all profile definitions?").Type("o");
  operator_.Press(kDel).Sees("Remove all macro definitions?").Type("o");
  ManageProfiles();
  ManageMacroSets();
  EXPECT_FALSE(directory_.Exists("TERMPROF.QX") || directory_.Exists("TERMKEYS.QX"));
  EXPECT_EQ(g_terminal.ProfilePassword + g_terminal.MacroSet[0], "usualbuilt in");
  EXPECT_EQ(g_terminal.MacroSetNumber, kBuiltInMacroSet);
}

TEST_F(ManagersTest, MacroSetsAreEditedInTwoColumnsAndCountFromZero) {
  operator_.Sees("Macro set: None").Press(kF4).Press(kF10).Sees(KesErrorText(KesErrorCode::kFileNotOpen)).Press(kEsc);
  // Without F11 and F12, up from the first row leads to F10.
  operator_.Press(kIns).Type("dropped").Press(kF9).Press(kUp).Press(kTab).Type("a").Press(kCtrlP).Press(kCtrlC);
  operator_.Press(kF10).Sees("Macro set: 0").Press(kF10).Press(kF6).Press(kF10);
  operator_.Press(kF5).Type("2\r").Sees("does not exist").Press(kEsc).Press(kLeft).Press(kEnter);
  ManageMacroSets();
  EXPECT_EQ(directory_.Read("TERMKEYS.QX"), MacroRecord(21, "a\x03") + MacroRecord(0, "built in"));
  EXPECT_TRUE(IsPrivate("TERMKEYS.QX"));
  EXPECT_EQ(g_terminal.MacroSetNumber, 1);
  EXPECT_EQ(g_terminal.MacroSet[0], "built in");
}

TEST_F(ManagersTest, OnlyAWholeRecordReplacesTheActiveSet) {
  directory_.Write("TERMKEYS.QX", std::string(744, '\xFF') + MacroRecord(0, "torn").substr(0, 100));
  LoadMacroSet(0);
  operator_.Sees(KesErrorText(KesErrorCode::kReadError)).Press(kEsc);
  operator_.Sees("The specified keyboard macro set does not exist").Press(kEsc);
  LoadMacroSet(1);
  LoadMacroSet(2);
  EXPECT_EQ(g_terminal.MacroSetNumber, 0);
  EXPECT_THAT(g_terminal.MacroSet, testing::Each(std::string(30, '\xFF')));
}

TEST_F(ManagersTest, TheKeyListSendsTheChosenMacroWithEscapesButWithoutExpansion) {
  g_terminal.ProfilePassword = "pw";
  g_terminal.MacroSet[1] = "$[YYYY]~P|";
  g_terminal.MacroSet[4] = "five";
  g_terminal.MacroSet[10] = "eleven";
  g_terminal.MacroSet[13] = "ctrl two";
  const auto pick = [&](std::initializer_list<Key> keys) {
    for (const Key key : keys) operator_.Press(key);
    PickAndSendMacro();
    return line_.Received();
  };
  EXPECT_EQ(pick({kEnter}), "$[YYYY]pw\r");
  EXPECT_EQ(pick({kRight, kEnter}), "ctrl two");
  EXPECT_EQ(pick({kEnd, kEnter}), "five");
  EXPECT_EQ(pick({kShiftF1, kShiftF11, kCtrlF2}), "ctrl two");
  EXPECT_EQ(pick({kEsc}), "");
  g_system.DisplayOptions.Set(DisplayOption::kEnhancedKeyboard);
  EXPECT_EQ(pick({kShiftF11}), "eleven");
}

}  // namespace
}  // namespace qx::test
