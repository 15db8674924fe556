#pragma once

namespace qx {

// Ends the program when the inbound, secure inbound or outbound directory has less than 32 KB free.
void CheckMailDiskSpace();

}  // namespace qx
