// The compiler's control file QXNODE.CTL, and the sources it stages.
#pragma once

#include <optional>

#include "nodelist_manager/compile/compile_run.h"
#include "nodelist_manager/compile/control_settings.h"
#include "nodelist_manager/compile/staged_files.h"

namespace qx {

inline constexpr std::string_view kControlFileName = "QXNODE.CTL";

// Reads QXNODE.CTL: stages the phone table and, in a full compile, the private list and the point list made of the
// files it names. None when the run has been aborted.
std::optional<ControlSettings> ReadControlFile(CompileRun& run, StagedFiles& staged);

}  // namespace qx
