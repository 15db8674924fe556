#pragma once

#include "foundation/text/net_address.h"

namespace qx {

// Chooses the own address to present to a system in the zone and net of `remote`, and fills g_call.Local from it and
// the configuration. Zone 0 stands for the zone and net of the main address. The password is left empty.
void BuildLocalIdentity(const NetAddress& remote);

}  // namespace qx
