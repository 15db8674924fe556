/*
 * Turns a call to ExitWithReason into an exception: the hook throws the reason, which unwinds
 * `action` and is caught here.
 */
#include "support/catch_exit.h"

namespace qx::test {

std::optional<ExitReason> CatchExit(const std::function<void()>& action) {
  g_exit_sequence_hook.Wire([](ExitReason reason, std::string_view /*directory*/) { throw reason; });
  try {
    action();
  } catch (const ExitReason reason) {
    return reason;
  }
  return std::nullopt;
}

}  // namespace qx::test
