#pragma once

#include <string>

#include "nodelist_manager/manager_state.h"

namespace qx {

// Reads the environment, the options and the configuration, and makes sure that no other copy runs. From here on every
// end of the program gives the screen back, removes the semaphore, and shows and logs how it ended.
void StartNodeManager();

// The orderly end, with the errorlevel and the message of g_manager.
[[noreturn]] void EndNodeManager();
[[noreturn]] void StopNodeManager(ManagerResult result, std::string message);

}  // namespace qx
