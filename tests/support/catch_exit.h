#pragma once

#include <functional>
#include <optional>

#include "startup/exit.h"

namespace qx::test {

// Runs `action`. When that calls ExitWithReason, the action is abandoned and the reason returned.
std::optional<ExitReason> CatchExit(const std::function<void()>& action);

}  // namespace qx::test
