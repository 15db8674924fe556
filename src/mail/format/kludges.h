// Kludge lines: the lines of a message text that begin with ^A and carry what the header has no room for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/text/net_address.h"
#include "platform/flags.h"

namespace qx {

inline constexpr char kKludgeMark = '\001';

inline constexpr std::string_view kMsgIdPrefix = "\001MSGID:";
inline constexpr std::string_view kIntlPrefix = "\001INTL ";
inline constexpr std::string_view kFmptPrefix = "\001FMPT ";
inline constexpr std::string_view kToptPrefix = "\001TOPT ";
inline constexpr std::string_view kFlagsPrefix = "\001FLAGS ";
inline constexpr std::string_view kTfaPrefix = "\001TFA: ";  // the sender's name for a file stored under another
inline constexpr std::string_view kPidPrefix = "\001PID: ";
inline constexpr std::string_view kViaPrefix = "\001Via ";

// The keywords of a FLAGS line. PVT, HLD and CRA are kept as message attributes instead, which frees the first bit to
// mark the index entry of a poll.
enum class KludgeFlag : uint32_t {
  kPvt = 1U << 0,
  kPoll = kPvt,
  kHld = 1U << 1,
  kCra = 1U << 2,
  kImm = 1U << 3,  // immediate: ignores the restrictions of the event
  kXma = 1U << 4,
  kKillSent = 1U << 5,     // K/S
  kArchiveSent = 1U << 6,  // A/S
  kDir = 1U << 7,          // direct: never routed
  kZon = 1U << 8,
  kHub = 1U << 9,
  kHir = 1U << 10,
  kCov = 1U << 11,
  kSig = 1U << 12,
  kLet = 1U << 13,
  kFil = 1U << 14,
  kFrq = 1U << 15,
  kSnt = 1U << 16,
  kRcv = 1U << 17,
  kKfs = 1U << 18,  // delete the attached files once sent
  kTfs = 1U << 19,  // truncate them once sent
  kLok = 1U << 20,  // locked: not to be sent
  kRrq = 1U << 21,
  kCfm = 1U << 22,
  kFax = 1U << 23,  // the cover message of a received fax
  kFpu = 1U << 24,
  kTfa = 1U << 25,  // the text holds a TFA line
  kNpd = 1U << 26,
  kPgm = 1U << 27,
  kHcc = 1U << 28,
  kRfc = 1U << 29,
  kDnp = 1U << 30,
};
QX_FLAGS(KludgeFlag);

// The flag that a word of a FLAGS line stands for; keywords are upper case.
std::optional<KludgeFlag> FlagsKludgeKeyword(std::string_view word);

// The INTL line between two systems, with its CR. It never names points.
std::string MakeIntlLine(const NetAddress& destination, const NetAddress& origin);

// The FMPT and TOPT lines, with their CR; empty for an address that is not a point.
std::string MakeFmptLine(const NetAddress& origin);
std::string MakeToptLine(const NetAddress& destination);

}  // namespace qx
