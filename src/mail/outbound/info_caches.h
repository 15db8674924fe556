// QXMSGINF.QX$ and QXBDLINF.QX$ carry the NetMail index and the bundle table from an orderly exit to the next start.
// Their time stamps tie them to the route file, the event file and the rescan semaphores as they were then.
#pragma once

#include <string>

namespace qx {

std::string MsgCachePath();
std::string BundleCachePath();

// Writes both caches, or leaves none: when there is nothing to send, with FORCERESCAN, and on failure.
void SaveInfoCaches();

// Reads the caches and deletes them, for they are good only once. When they are missing, damaged or stale, the index,
// the table and the outbound directory are left empty.
[[nodiscard]] bool LoadInfoCaches();

}  // namespace qx
