#pragma once

#include <string>

#include "session/request/request_gate.h"
#include "session/request/request_support.h"

namespace qx {

// Tries each line of a request file against the alias lists, then the directory lists or the request processor, and
// completes the report. False after an error, which is logged, with which the session cannot go on.
[[nodiscard]] bool ServeRequestFile(const std::string& path, RequestGate& gate, KeepAlive& keep_alive);

}  // namespace qx
