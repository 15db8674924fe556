// Works out from the records of EVENT.QX which events run at a given moment. No file and no global is touched.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>

#include "foundation/status/event_state.h"
#include "foundation/time/date_time.h"

namespace qx {

inline constexpr int kSecondsPerWeek = kDaysPerWeek * kSecondsPerDay;

struct ScheduleRequest {
  UnixTime Now = 0;
  bool SkipMissedExits = false;         // an exit event whose time is over counts as done
  std::optional<int> EndedEventNumber;  // this event, and those that started within it, do not run
};

struct ComputedSchedule {
  EventSchedule Schedule;
  bool TableFull = false;  // more events run at once than the table holds; the schedule is of no use
  // The exit events that now count as run: their numbers, and the LastRunDate to store.
  std::map<int, uint16_t> DoneExits;
};

// `records` begins with record 0. A due exit event displaces all others.
ComputedSchedule ComputeEventSchedule(std::span<const EventRecord> records, const ScheduleRequest& request);

// Record `number` with its modifier applied to its start time.
EventRecord EffectiveEventRecord(std::span<const EventRecord> records, int number);

}  // namespace qx
