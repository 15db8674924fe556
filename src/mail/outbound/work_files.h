// Names of the outbound's work files, and their removal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/text/net_address.h"

namespace qx {

inline constexpr std::string_view kBundleExtension = ".QXB";
inline constexpr std::string_view kPacketExtension = ".PKT";

// The bundle or packet with that number in the outbound directory.
std::string WorkFilePath(uint32_t number, std::string_view extension);

// The directory and eight hexadecimal digits, from a counter that starts at the second of the day. No extension.
std::string MakeUniqueFileName(std::string_view directory);

// The flag file that tells other tasks of a session with this address, without the task's two hexadecimal digits.
std::string NodeSessionSemaphoreName(const NetAddress& address);

// Creates this task's flag files for the first `count` addresses of the remote.
void CreateNodeSessionSemaphores(size_t count);

// Deletes every bundle and every packet in the outbound directory.
void DeleteOutboundWorkFiles();

// Deletes this task's request files in both inbound directories and in the outbound directory.
void DeleteTaskRequestFiles();

}  // namespace qx
