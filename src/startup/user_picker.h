#pragma once

// Who is at the keyboard: the choice among the configured users, and the proof by password.

#include <cstddef>
#include <vector>

namespace qx {

enum class ListedUsers : bool { kAll, kSupervisors };

// The indexes in g_system.ConfiguredUsers of the users who have a name.
std::vector<size_t> UsersToList(ListedUsers which);

// Shows the list of `users`, which must not be empty, until one is chosen who has no password or whose password is
// typed; that one becomes g_current_user. False after Esc, Alt-Q or the caller's key time-out.
bool PickUser(const std::vector<size_t>& users);

// Asks until the password is right or the operator gives up. No shell can be opened meanwhile.
bool AskUserPassword(size_t user);

}  // namespace qx
