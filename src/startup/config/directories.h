#pragma once

#include <string>
#include <string_view>

namespace qx {

// The station's directories, in upper case and with a closing backslash. One that is not configured is empty, unless
// it has a default.
struct Directories {
  std::string System;
  std::string Semaphore;  // the system directory
  std::string Netmail;
  std::string Work;  // default: the system directory
  std::string Inbound;
  std::string SecureInbound;   // default: the inbound directory
  std::string CurrentInbound;  // where the running session puts what it receives: one of those two
  std::string Outbound;
  std::string Nodelist;  // default: the system directory
  std::string Fax;       // default: the inbound directory
};
// Written by: session/handshake, session/loop, startup/config.
inline Directories g_directories;

// The full name of a file in the system directory.
inline std::string SystemFile(std::string_view name) { return g_directories.System + std::string(name); }

inline constexpr std::string_view kRouteFileName = "ROUTE.QX";
inline constexpr std::string_view kEventFileName = "EVENT.QX";
inline constexpr std::string_view kNameMacroFileName = "NAMES.QX";
inline constexpr std::string_view kLastCallFileName = "LASTCALL.QX";
inline constexpr std::string_view kUndialableFileName = "NODIAL.QX";

}  // namespace qx
