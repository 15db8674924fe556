// INBOUND.HIS and OUTBOUND.HIS: a header and one record for each mail session. Failures are logged, and the program
// goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/net_address.h"
#include "foundation/time/date_time.h"

namespace qx {

enum class CallDirection : uint8_t { kInbound, kOutbound };

inline constexpr std::string_view kUnlistedSystemName = "-Unlisted-";

// In the header, Time is that of the oldest record and Address the main address.
struct MailHistoryRecord {
  static constexpr size_t kSize = 102;

  void Encode(std::span<uint8_t, kSize> bytes) const;
  static MailHistoryRecord Decode(std::span<const uint8_t, kSize> bytes);

  // Every part of Time is within its range.
  bool Valid() const;

  DateTimeRec Time{};  // the end of the session
  NetAddress Address{};
  std::string SystemName{};
  std::string Location{};
  bool DoneForEvent = false;  // an event that sends to systems once only need not call again
  uint16_t Seconds = 0;
  uint32_t BytesReceived = 0;
  uint32_t BytesSent = 0;
  uint16_t Cost = 0;
};

std::string MailHistoryFileName(CallDirection direction);

// Appends `record` with the current time, and packs both files when this one holds records that are too old.
void AppendMailHistory(CallDirection direction, MailHistoryRecord record);

// Drops the invalid records, and those older than the configured number of days, from both files.
void PackMailHistory();

// The systems that have been called to completion since the current event began.
class CalledThisEvent {
 public:
  // Reads OUTBOUND.HIS. A file that cannot be read ends the program, because the systems would be called again.
  static CalledThisEvent Load();

  bool Contains(const NetAddress& address) const;

 private:
  std::vector<NetAddress> addresses_;
};

}  // namespace qx
