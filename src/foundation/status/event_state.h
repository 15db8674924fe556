// The event in force and the one to come. The scheduler in mail/events computes them; they live this low because the
// clock, the flag words and the exit read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/flags.h"

namespace qx {

enum class EventFlag : uint32_t {
  kAllowUsers = 0x00001,
  kExitOnMail = 0x00002,
  kHighPriorityOnly = 0x00004,
  kAllowRequests = 0x00008,
  kPickupMail = 0x00010,   // we ask for the mail that waits for us
  kAllowPickup = 0x00020,  // callers get the mail that waits for them
  kPrioritizeOutbound = 0x00040,
  kInboundOnly = 0x00080,
  kForced = 0x00100,  // an exit event stays due after its time is over, until it has run
  kEndWhenNoMail = 0x00200,
  kCmOnly = 0x00400,
  kNonCmOnly = 0x00800,
  kOnceOnly = 0x01000,
  kPickupRequests = 0x02000,
  kNoSendRequests = 0x04000,
  kNoNonMailAttaches = 0x08000,
  kNoAnswer = 0x10000,
  kDelayFirstCall = 0x20000,
  kNoMailAttaches = 0x40000,
  kInactive = 0x40000000,
  kDeleted = 0x80000000,
};
QX_FLAGS(EventFlag);

enum class EventDay : uint8_t {
  kMonday = 0x01,
  kTuesday = 0x02,
  kWednesday = 0x04,
  kThursday = 0x08,
  kFriday = 0x10,
  kSaturday = 0x20,
  kSunday = 0x40,
  kEveryDay = 0x80,
};
QX_FLAGS(EventDay);

inline constexpr char kDefaultEventTag = '@';  // in force while no event runs
inline constexpr char kExitEventTag = 'X';
inline constexpr size_t kMaxEventRecords = 256;

// A record of EVENT.QX. Record 0 is no event: it holds the default flags, and its start time is the offset that the
// modifiers "+" and "-" of the others apply.
struct EventRecord {
  static constexpr size_t kSize = 22;
  static constexpr uint16_t kNoCostLimit = 0xFFFF;

  void Encode(std::span<uint8_t, kSize> bytes) const;
  static EventRecord Decode(std::span<const uint8_t, kSize> bytes);

  char Tag = kDefaultEventTag;
  Flags<EventDay> Days;
  char Modifier = ' ';
  uint8_t StartHour = 0;
  uint8_t StartMinute = 0;
  uint8_t DurationHours = 0;
  uint8_t DurationMinutes = 0;
  uint8_t Errorlevel = 0;  // 0: the configured one
  Flags<EventFlag> EventFlags;
  uint16_t MaxCost = kNoCostLimit;
  uint16_t LastRunDate = 0;  // of an exit event: the date half of a packed time; the mailer writes it
  uint8_t Reserved = 0;
  uint16_t RetryDelay = 0;  // in seconds; 0: the configured one
  uint16_t MinCost = 0;
  uint8_t BusyRetries = 0;  // 0: the configured number
};

// One occurrence of an event. Times are local seconds since 1970.
struct ScheduledEvent {
  bool IsDefault() const { return Number == 0; }
  bool IsExit() const { return Tag == kExitEventTag; }
  int64_t End() const { return Start + Duration; }

  char Tag = kDefaultEventTag;  // in upper case
  int Number = 0;               // of its record in EVENT.QX
  int64_t Start = 0;
  int32_t Duration = 0;
  Flags<EventFlag> EventFlags;
};

struct EventSchedule {
  // The default entry, then the running occurrences by their start. The last one is the current event.
  std::vector<ScheduledEvent> ActiveEventTable{ScheduledEvent{}};
  // The earliest occurrence within a week.
  std::optional<ScheduledEvent> Next;
  // When users, and file requests, stop being allowed; none when not within a week.
  std::optional<int64_t> NoUsersTime;
  std::optional<int64_t> NoRequestsTime;
};

struct EventState {
  const ScheduledEvent& Current() const { return Schedule.ActiveEventTable.back(); }
  bool Has(EventFlag flag) const { return Record.EventFlags.Has(flag); }

  EventSchedule Schedule;
  // The current event's record, its modifier applied. The console changes flags in it.
  EventRecord Record;
  // A running event that the next computation is to leave out, because it has nothing more to do.
  std::optional<int> EndedEventNumber;
  // The scheduler has started an event in this run.
  bool Started = false;
};
// Written by: console/menu, mail/events, mail/outbound.
inline EventState g_events;

}  // namespace qx
