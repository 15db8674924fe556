#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text/net_address.h"

namespace qx {

// A PHONE line: the number to dial in place of the listed one.
struct PhoneOverride {
  NetAddress Address;
  std::string Phone;
};

// What QXNODE.CTL tells the later phases of a compile.
struct ControlSettings {
  std::vector<uint16_t> Zones;   // The zones to compile; empty for all.
  uint16_t PrivateListZone = 0;  // Until the list names a zone itself.
  NetAddress PointListBoss;      // Until the list names a boss itself.
  std::vector<PhoneOverride> PhoneOverrides;
  bool ShiftPhoneDigits = false;
};

}  // namespace qx
