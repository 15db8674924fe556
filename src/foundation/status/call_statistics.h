// The counters of today's and the previous day's calls. Sessions and transfers add to them; mail/history keeps them in
// LASTCALL.QX.
#pragma once

#include <cstdint>

namespace qx {

struct DayStatistics {
  uint16_t InboundMailCalls = 0;
  uint16_t OutboundMailCalls = 0;
  uint16_t NonMailCalls = 0;
  uint16_t FilesReceived = 0;
  uint16_t FilesSent = 0;
  uint16_t CompletedSessions = 0;
  uint16_t FailedSessions = 0;
  uint16_t FileRequests = 0;
  uint32_t Date = 0;  // a packed date and time; 0: none
  uint32_t BytesReceived = 0;
  uint32_t BytesSent = 0;
};

struct CallStatistics {
  DayStatistics Today;
  DayStatistics PreviousDay;
};
// Written by: mail/history, mail/send, session/call, session/request, transfer/support.
inline CallStatistics g_statistics;

}  // namespace qx
