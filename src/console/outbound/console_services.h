#pragma once

#include <cstdint>

namespace qx {

// With one of the two actions, the screen closes as soon as that is over.
enum class ServicesStart : uint8_t { kList, kForcePoll, kSendMail };

// Lists the bundles, one for each system to call, and lets the operator change them and add polls and waiting mail.
// A rescan undoes all of that. Afterwards the mailer calls, if there is anybody to call.
void RunConsoleServices(ServicesStart start);

}  // namespace qx
