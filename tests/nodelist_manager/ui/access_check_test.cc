/*
 * Fills the user table by hand, lets a scripted operator answer the screen and checks who gets in
 * as g_current_user.
 */
#include "nodelist_manager/ui/access_check.h"

#include "foundation/process/program.h"
#include "startup/config/system_setup.h"
#include "support/screen_checks.h"

namespace qx {
namespace {

class AccessCheckTest : public test::ConsoleTest {
 protected:
  AccessCheckTest() {
    g_program.Kind = ProgramKind::kNodelistManager;
    g_system.ConfiguredUsers[0].Name = "Guest";
  }
};

TEST_F(AccessCheckTest, WithoutASupervisorANoticeShowsForHalfAMinute) {
  operator_.Sees("At least one user with Supervisor access is required!");
  EXPECT_FALSE(CheckSupervisorAccess());
  EXPECT_EQ(clock_.ElapsedMs() / 1000, 30);
}

TEST_F(AccessCheckTest, OnlyTheFirstSupervisorsPasswordDecidesWhetherToAsk) {
  g_system.ConfiguredUsers[1] = {"Ann", 1234, UserFlag::kSupervisor};
  g_system.ConfiguredUsers[2] = {"Bob", ConfiguredUser::kNoPassword, UserFlag::kSupervisor};
  // Ann comes first and has a password, so the question appears. Down and Enter then choose Bob,
  // who is let in without typing one.
  operator_.Sees("Ann").Press(Key::kDown).Press(Key::kEnter);
  EXPECT_TRUE(CheckSupervisorAccess());
  EXPECT_EQ(g_current_user, 2U);

  g_system.ConfiguredUsers[1].PasswordCrc = ConfiguredUser::kNoPassword;
  // With no password on Ann, the first supervisor, she is taken at once and no key is needed.
  EXPECT_TRUE(CheckSupervisorAccess());
  EXPECT_EQ(g_current_user, 1U);
}

}  // namespace
}  // namespace qx
