// The outside programs that answer requests. They run while the line stays up, and what they name is queued without
// the checks of the RequestGate. One that cannot be started, or fails, is only logged: the result is false when the
// mailer could not write the remote information file, read the results or queue them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session/request/request_line.h"
#include "session/request/request_support.h"

namespace qx {

// A processor is configured. It then gets every request but those for services.
bool RequestProcessorInUse();

// Runs it over a file of request lines, and queues the files that it lists in QXREQLST.TMP.
[[nodiscard]] bool RunRequestProcessor(std::string_view list_name, KeepAlive& keep_alive);

// `words` are the program and what follows it in its alias line. Those that begin with "^" are no arguments: they
// name the files to send afterwards.
[[nodiscard]] bool RunService(const std::vector<std::string>& words, const FileRequest& request, KeepAlive& keep_alive);

}  // namespace qx
