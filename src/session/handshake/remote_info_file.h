// QXREMINF.TMP, which tells request processors and services who the remote is: its identity, the number of its
// addresses and a table of 100 of them. It holds the password received, so only its owner may read it.
#pragma once

#include <string>

namespace qx {

// Writes the file unless this session has done so already. A failure is logged.
bool WriteRemoteInfoFile();

// Empty unless this session wrote the file.
std::string RemoteInfoFileName();

// Deletes the file if this session wrote it.
void EraseRemoteInfoFile();

}  // namespace qx
