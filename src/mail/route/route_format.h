// The compiled route file ROUTE.QX@: a header, then a stream of tokens up to the end of the file.
//
// A statement is a RouteToken (SCRIPT with its name, ROUTE-TO and ROUTE-FILES with their target) and a list of
// elements. A section token stands for a SCHEDULE line.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/text/bytes.h"
#include "foundation/time/date_time.h"

namespace qx {

std::string RouteBinaryPath();

struct RouteBinaryHeader {
  static constexpr size_t kSize = 520;

  Bytes Encode() const;
  static bool IsValid(ByteSpan bytes);

  UnixTime CompileTime = 0;
  UnixTime SourceTime = 0;
};

enum class RouteToken : uint8_t {
  kNoRoute = 10,
  kRouteTo = 11,
  kRouteFiles = 12,
  kDirect = 13,
  kExcept = 19,  // within a list: the rest of it is a list of exceptions
  kHold = 20,
  kHostRoute = 21,
  kHubRoute = 22,
  kQualify = 31,
  kUnhold = 32,
  kDeny = 33,
  kPoll = 34,
  kForwardTo = 40,
  kForwardFor = 41,
  kFilesTo = 42,
  kFilesFor = 43,
  kScript = 50,
  kNoScript = 51,
  kSchedule = 253,  // never written
};

constexpr bool HasTarget(RouteToken token) { return token == RouteToken::kRouteTo || token == RouteToken::kRouteFiles; }

// Section tokens count up from the first, as event tags do from theirs.
inline constexpr uint8_t kFirstSectionToken = 0xE5;
inline constexpr char kFirstSectionTag = '@';

constexpr uint8_t SectionToken(char tag) { return static_cast<uint8_t>(kFirstSectionToken + tag - kFirstSectionTag); }

// The type byte of a list element. An address pattern goes on with its words, a flag with its length and its text.
enum class RouteElementType : uint8_t {
  kAll = 0,
  kZone = 1,
  kNet = 2,
  kNodeAndPoints = 3,
  kExact = 4,
  kFlagPresent = 6,
  kFlagAbsent = 7,
};

// How many of zone, net, node and point follow the type byte.
constexpr size_t AddressWordCount(RouteElementType type) {
  return type <= RouteElementType::kExact ? static_cast<size_t>(type) : 0;
}

enum class RouteError {
  kNone = 0,
  kPollDescriptor = 2003,
  kInvalidToken = 2010,
  kInvalidBinaryFormat = 2011,
  kCannotCompile = 2013,
  kSourceFormat = 2014,
  kSourceCommand = 2015,
};

std::string RouteErrorText(RouteError error);

}  // namespace qx
