#pragma once

// The login profile in force, g_terminal.ProfileRecord.

#include <cstdint>
#include <string_view>

namespace qx {

inline constexpr std::string_view kProfileFileName = "TERMPROF.QX";

// Makes a profile the current one, with its number and its password: `kDefaultProfile`, or a record of TERMPROF.QX
// counted from 1. One that cannot be read gives an error box and the default profile.
void LoadTerminalProfile(uint16_t number);

// Sets `ProfilePassword` to the current profile's.
void ResetProfilePassword();

}  // namespace qx
