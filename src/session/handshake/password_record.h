// The session password file PASSWORD.QX: these records back to back, without a header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/text/net_address.h"
#include "platform/flags.h"

namespace qx {

inline constexpr std::string_view kPasswordFileName = "PASSWORD.QX";

enum class PasswordFlag : uint32_t {
  kActive = 0x01,      // a record without it is ignored
  kTimeSource = 0x02,  // our clock may be set from this system's
  kNoRequests = 0x04,
  kNoMail = 0x08,  // its calls are refused
  // What not to offer when we call it.
  kNoEmsi = 0x10,
  kNoFts1 = 0x20,
  kNoZedZap = 0x40,
  kNoYooHoo = 0x80,
};
QX_FLAGS(PasswordFlag);

struct SessionPasswordRecord {
  static constexpr size_t kSize = 18;
  static constexpr size_t kMaxPassword = 8;

  void Encode(std::span<uint8_t, kSize> bytes) const;
  static SessionPasswordRecord Decode(std::span<const uint8_t, kSize> bytes);

  NetAddress Address;
  std::string Password;  // empty when the record only carries options
  Flags<PasswordFlag> Options;
};

}  // namespace qx
