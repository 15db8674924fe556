// The contents of an EMSI_DAT packet, and their text. Nothing here knows of a session or of the port.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/net_address.h"
#include "platform/clock.h"
#include "session/handshake/emsi_packet.h"

namespace qx {

// The IDENT extension.
struct EmsiIdent {
  std::string SystemName;
  std::string Location;
  std::string Sysop;
  std::string Phone;
  std::string Speed;
  std::string NodelistFlags;
};

struct EmsiData {
  // None when the text would be longer than a packet may be.
  std::optional<std::string> Encode() const;

  // Takes any bytes. The texts come back trimmed and free of control characters, the codes in upper case.
  static EmsiData Decode(std::string_view text);

  std::vector<std::string> Addresses;  // as written, perhaps with a domain
  std::string Password;                // or the MD5 response
  std::string LinkCodes;
  std::string CompatibilityCodes;
  std::string ProductCode;
  std::string ProductName;
  std::string Version;
  std::string MailerTag;

  std::optional<std::string> Md5Challenge;  // present when Password is an MD5 response
  std::optional<EmsiIdent> Ident;
  UnixTime Time = 0;              // TRX#; 0 when it is missing or invalid
  std::string TzUtc;              // empty when missing, "????" when invalid
  bool ZmodemRealEscape = false;  // QXZRE
  bool SiblingProduct = false;    // QXVPKREV: a program that expects to be shown our main address; never sent
};

// One word of the address list, its domain aside. An incomplete address has zone 0 or net 0.
std::optional<NetAddress> ParseEmsiAddress(std::string_view word);

}  // namespace qx
