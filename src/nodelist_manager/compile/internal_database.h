#pragma once

#include <span>

#include "nodelist_manager/compile/compile_run.h"
#include "nodelist_manager/compile/control_settings.h"

namespace qx {

// Brings the installed indexes and QXNODE.QXA into step: drops the records of earlier PHONE lines, indexes the other
// records again after a full compile, and makes a record for each of `overrides`. A failure is reported and aborts the
// run; it deletes QXNODE.QXA and the phone table, so that the next compile starts afresh.
[[nodiscard]] bool ReindexInternalDatabase(CompileRun& run, std::span<const PhoneOverride> overrides);

}  // namespace qx
