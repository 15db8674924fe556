// The kinds of session: which handshake ran and which transfer protocol it agreed on.
#pragma once

#include <cstdint>

namespace qx {

// The handshake of a session. The values appear in the activity monitor and the history.
enum class SessionType : int32_t {
  kNone = 0,
  kEmsi = 1,
  kFts1 = 2,
  kDietIfna = 3,  // YooHoo, then SEAlink
  kZedZap = 4,    // YooHoo, then the Zmodem family
  kEmsiMd5 = 5,
  kFax = 100,
};

// The transfer protocol that the handshake agreed on.
enum class SessionProtocol : int32_t {
  kNone = 0,
  kSeaLink = 1,
  kZedZap = 2,
  kZmodem = 3,
  kDirectZap = 4,
  kFts1 = 5,
};

constexpr bool IsEmsi(SessionType type) { return type == SessionType::kEmsi || type == SessionType::kEmsiMd5; }

constexpr bool IsXmodemFamily(SessionProtocol protocol) {
  return protocol == SessionProtocol::kSeaLink || protocol == SessionProtocol::kFts1;
}

}  // namespace qx
