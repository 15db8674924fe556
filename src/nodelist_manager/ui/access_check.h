#pragma once

namespace qx {

// Lets a supervisor prove who they are; that one becomes g_current_user. When the first supervisor has no password,
// nothing is asked.
bool CheckSupervisorAccess();

}  // namespace qx
