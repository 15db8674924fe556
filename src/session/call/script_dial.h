// Calling the system of the active bundle through its dial script.
#pragma once

#include <optional>
#include <string>

#include "line/nodelist/node_record.h"

namespace qx {

bool BundleHasScript();

// The script's file name. None when there is none, or when the bundle has lost it, which is logged.
std::optional<std::string> ScriptOfBundle();

// Runs the script and counts the attempt. True when it has left a connection for a session; otherwise the line has
// been hung up. Ends the program when the script asks for that.
bool PlaceScriptCall(const std::string& script_name, const NodeRecord& node, const std::string& prepared_phone);

}  // namespace qx
