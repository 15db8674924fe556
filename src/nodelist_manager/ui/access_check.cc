/*
 * Decides which supervisor is at work before the manager goes on. With no supervisor a timed
 * notice appears and access is denied; otherwise the first one either is taken at once or, having
 * a password, leads to the user picker.
 */
#include "nodelist_manager/ui/access_check.h"

#include "foundation/dialogs/message_box.h"
#include "foundation/input/key_wait.h"
#include "platform/keyboard.h"
#include "startup/config/system_setup.h"
#include "startup/user_picker.h"

namespace qx {
namespace {

// 300 tenths are 30 seconds.
constexpr int kNoticeTenths = 300;

// Unlike the program's other boxes, this one closes by itself.
void ReportMissingSupervisor() {
  const std::unique_ptr<Window> notice = OpenPopupMessage("At least one user with Supervisor access is required!");
  SetCursorShape(CursorShape::kHidden);
  const SavedKeyWait saved;
  SetKeyTimeout(HasKeyboard() ? kNoticeTenths : 0);
  WaitKey();
}

}  // namespace

bool CheckSupervisorAccess() {
  const std::vector<size_t> supervisors = UsersToList(ListedUsers::kSupervisors);
  // Has to come first, since front() needs a list that is not empty.
  if (supervisors.empty()) {
    ReportMissingSupervisor();
    return false;
  }
  if (g_system.ConfiguredUsers[supervisors.front()].PasswordCrc != ConfiguredUser::kNoPassword) {
    return PickUser(supervisors);
  }
  g_current_user = supervisors.front();
  return true;
}

}  // namespace qx
