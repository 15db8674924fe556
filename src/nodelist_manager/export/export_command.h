// The verb "export": the nodelist database as a text file.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "nodelist_manager/export/export_request.h"

namespace qx {

// Reads the command line "export Mode OutputFile IncludeGroups ExcludeGroups Options". When that is wrong, the exit
// message and the errorlevel of g_manager say why.
std::optional<ExportRequest> ParseExportParameters(std::span<const std::string> parameters);

// Writes the file behind a progress window, until it is complete or the operator presses Esc. A failure goes to the
// exit message and the errorlevel of g_manager.
void RunExport(const ExportRequest& request);

}  // namespace qx
