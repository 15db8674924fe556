/*
 * Hands the exit to the installed hook, and halts with kInternalError's level added to
 * kReportedExit should the hook ever return.
 */
#include "startup/exit.h"

#include "foundation/process/exit.h"

namespace qx {

void ExitWithReason(ExitReason reason, std::string_view directory) {
  g_exit_sequence_hook(reason, directory);
  Halt(kReportedExit + LevelOf(ExitReason::kInternalError));
}

}  // namespace qx
