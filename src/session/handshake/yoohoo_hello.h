// The hello packet of the YooHoo handshake (FTS-0006).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/text/bytes.h"
#include "foundation/text/net_address.h"
#include "platform/flags.h"

namespace qx {

enum class HelloCapability : uint16_t {
  kDietIfna = 0x0001,
  kZedZip = 0x0004,  // plain Zmodem
  kZedZap = 0x0008,
  kDomain = 0x4000,  // the name field also holds a domain
  kFileRequests = 0x8000,
};
QX_FLAGS(HelloCapability);

struct YooHooHello {
  static constexpr size_t kSize = 128;

  // The domain shares the field of the system name, which is cut to make room.
  Bytes Encode() const;

  // Takes any bytes. The texts come back free of control characters and, but for the password, trimmed.
  static YooHooHello Decode(ByteSpan bytes);

  uint16_t ProductCode = 0;
  uint16_t MajorVersion = 0;
  uint16_t MinorVersion = 0;
  std::string SystemName;
  std::string Domain;  // without "@"
  std::string Sysop;
  NetAddress Address;
  std::string Password;
  Flags<HelloCapability> Capabilities;
};

}  // namespace qx
