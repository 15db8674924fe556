#include "terminal/state/active_profile.h"

#include "terminal/terminal_fixture.h"

namespace qx::test {
namespace {

using ActiveProfileTest = TerminalTest;

TEST_F(ActiveProfileTest, AProfileThatCannotBeReadGivesTheDefault) {
  g_terminal_config.DefaultProfile = {.Name = "Default", .Password = "usual"};
  std::array<uint8_t, TerminalProfile::kSize> record{};
  TerminalProfile{.Name = "Second", .Password = "nineteen characters"}.Encode(record);
  directory_.Write(kProfileFileName, std::string(record.size(), '\0') + std::string(AsText(record)) + "cut");

  LoadTerminalProfile(2);
  EXPECT_EQ(g_terminal.CurrentProfile, 2);
  EXPECT_EQ(g_terminal.ProfileRecord.Name, "Second");
  EXPECT_EQ(g_terminal.ProfilePassword, "nineteen charact");

  operator_.Sees("TERMPROF.QX").Press(Key::kEsc);
  LoadTerminalProfile(3);
  EXPECT_EQ(g_terminal.CurrentProfile, kDefaultProfile);
  EXPECT_EQ(g_terminal.ProfilePassword, "usual");
}

}  // namespace
}  // namespace qx::test
