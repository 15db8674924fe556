/*
 * Plays an operator at the user list and checks who gets in. Keys and expected screen texts are
 * queued before PickUser runs, and g_current_user shows the outcome, changing only on success.
 */
#include "startup/user_picker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/input/key_wait.h"
#include "foundation/text/checksums.h"
#include "startup/config/system_setup.h"
#include "support/screen_checks.h"

namespace qx::test {
namespace {

class UserPickerTest : public ConsoleTest {
 protected:
  UserPickerTest() {
    g_system.ConfiguredUsers[0] = {.Name = "Ann", .PasswordCrc = Crc32Of(AsBytes("ONE"))};
    g_system.ConfiguredUsers[1] = {.Name = "Guest"};
    // $TASK$ stands for the task number, 0 here, in the listed name and in a typed password. Slots
    // 2 and 3 stay empty, so list position and user index differ.
    g_system.ConfiguredUsers[4] = {"Task $TASK$", Crc32Of(AsBytes("KEY0")), UserFlag::kSupervisor};
  }

  static bool Pick() { return PickUser(UsersToList(ListedUsers::kAll)); }
};

TEST_F(UserPickerTest, OnlyTheRightPasswordLetsAUserIn) {
  EXPECT_THAT(UsersToList(ListedUsers::kSupervisors), testing::ElementsAre(4));
  g_dialog_profile.EditShellKeyEnabled = true;
  g_os_shell_hotkey.Wire([] { ADD_FAILURE() << "a shell without a password"; });
  operator_.Sees("Task 0").Press(Key::kAltZ).Press(Key::kEnter).Press(Key::kAltZ);
  operator_.Type("\rkey0").Sees("Password: \xFE\xFE\xFE\xFE").Type("\r").Sees("Password:").Press(Key::kEsc);
  operator_.Press(Key::kEnd).Type("\rkey$task$\r");
  EXPECT_TRUE(Pick());
  EXPECT_EQ(g_current_user, 4);

  // The list opens on the current user, 4, so one step up is Guest, who has no password to type.
  operator_.Press(Key::kUp).Press(Key::kEnter);
  EXPECT_TRUE(Pick());
  EXPECT_EQ(g_current_user, 1);
}

TEST_F(UserPickerTest, GivingUpChangesNothing) {
  g_current_user = 4;
  operator_.Press(Key::kHome).Press(Key::kEnter).Press(Key::kAltQ);
  EXPECT_FALSE(Pick());
  // With no further keys queued, the password prompt can end only by this timeout.
  SetKeyTimeout(450);
  operator_.Press(Key::kHome).Press(Key::kEnter);
  EXPECT_FALSE(Pick());
  EXPECT_EQ(g_current_user, 4);
}

}  // namespace
}  // namespace qx::test
