// What the parts of the request server share.
#pragma once

#include <string>
#include <string_view>

#include "mail/send/send_list.h"

namespace qx {

// While the server works the remote hears nothing else, so it gets a NUL every four seconds. Call KeepLineAlive often.
void ArmKeepAlive();
void KeepLineAlive();

// Puts a file on the session's send list. A failure is logged.
[[nodiscard]] bool QueueForRequester(const std::string& path, const std::string& send_as = {},
                                     SendListFlags flags = {});

// The name of a list or the template, as configured, in the form in which it is opened and logged.
std::string ConfiguredFileName(std::string_view setting);

}  // namespace qx
