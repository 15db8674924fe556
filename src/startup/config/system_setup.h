// The system-wide settings of SETUP.QX: users, addresses, domains, display and fax.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/text/net_address.h"
#include "platform/flags.h"
#include "startup/config/directories.h"

namespace qx {

enum class DisplayOption : uint32_t {
  kScreenBlanker = 0x0004,
  kEnhancedKeyboard = 0x0008,  // the keyboard has F11 and F12
  kMonochrome = 0x0020,
  kMonthDayYear = 0x0040,
  kDayMonthYear = 0x0080,
  kYearMonthDay = 0x0100,
  k12HourTime = 0x0200,
  k24HourTime = 0x0400,
  kBrightBackgrounds = 0x0800,  // nothing blinks
  kBlinking = 0x1000,
};
QX_FLAGS(DisplayOption);

enum class FaxOption : uint32_t {
  kPrintReceivedFaxes = 0x40,
};
QX_FLAGS(FaxOption);

enum class UserFlag : uint32_t {
  kSupervisor = 0x001,
};
QX_FLAGS(UserFlag);

struct ConfiguredUser {
  static constexpr uint32_t kNoPassword = 0xFFFFFFFF;

  std::string Name;                    // empty: entry not used
  uint32_t PasswordCrc = kNoPassword;  // Crc32Of the password in upper case
  Flags<UserFlag> Rights;
};

// Which own address to present to the systems of a zone or net.
struct AkaZoneRule {
  uint16_t Zone = 0;  // 0: rule not used
  uint16_t Net = 0;   // 0: any net of the zone
  uint16_t AkaIndex = 0;
};

struct ZoneDomainEntry {
  uint16_t Zone = 0;
  std::string Domain;
};

// The system-wide settings. In a SetupFile they are as stored; in g_system they are complete and their macros are
// expanded, except in the user names and the identity texts. The directories are in g_directories.
struct SystemSetup {
  static constexpr size_t kAkaCount = 31;

  std::array<NetAddress, kAkaCount> AkaTable{};  // entry 0 is the main address; an empty entry has net 0
  std::array<AkaZoneRule, 20> AkaZoneRules;
  std::array<ZoneDomainEntry, 20> ZoneDomainTable;
  std::array<ConfiguredUser, 10> ConfiguredUsers;

  std::string SystemName;
  std::string Location;
  std::string Phone;
  std::string NodelistFlags;
  int32_t MaxLineSpeed = 0;
  uint16_t CountryCode = 0;  // the own country's dialling code
  std::string BbsName;

  Flags<DisplayOption> DisplayOptions;
  uint8_t ScreenBlankerSeconds = 0;
  uint8_t SemaphorePollSeconds = 0;

  int16_t FaxUser = 0;  // an index into ConfiguredUsers
  Flags<FaxOption> FaxOptions;
  std::string FaxPrintCommand;

  // Not stored; the loader derives them.
  std::string SysopName;
  std::string FaxRecipientName;
  std::string DialPrefix;  // the modem's dial command, ready to send

  const NetAddress& MainAddress() const { return AkaTable[0]; }
  int SemaphorePollTenths() const { return SemaphorePollSeconds * 10; }
  bool Has(DisplayOption option) const { return DisplayOptions.Has(option); }
};

// Written by: session/fax, startup/config.
inline SystemSetup g_system;

// Who is at the keyboard: an index into g_system.ConfiguredUsers. The terminal's user check changes it.
// Written by: nodelist_manager/ui, startup.
inline size_t g_current_user = 0;

}  // namespace qx
