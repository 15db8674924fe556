/*
 * Turns weekly records into dated occurrences around the request's minute and sorts those that run
 * into a table. Slot 0 holds the default entry, later starts stand higher, and the last entry is
 * the current event. Each record is walked day by day; a due exit event clears the table down to
 * the default and is marked done. Without one, the ended event is cut out first, and then the ends
 * of the permissions are worked out from what is left.
 */
#include "mail/events/event_schedule.h"

#include <algorithm>

#include "platform/code_page.h"

namespace qx {
namespace {

constexpr size_t kMaxActiveEvents = 32;  // with the default entry
// A '+' shift can carry a start into the next day, and the run can reach into the day after that:
// 20:00 two days ago with +10:00 starts yesterday at 06:00, and with 24 hours still runs today at
// 05:00.
constexpr int kDaysSearchedBack = 2;
constexpr int kDaysSearchedAhead = kDaysPerWeek + 1;  // a modifier can bring the eighth day's start into the week

int SecondsOf(int hours, int minutes) { return hours * kSecondsPerHour + minutes * kSecondsPerMinute; }

UnixTime MidnightOf(UnixTime time) { return time - time % kSecondsPerDay; }

// The seconds that the record's modifier adds to its start.
int ShiftOf(const EventRecord& record, const EventRecord& defaults) {
  // With a default start of 01:30, a '-' event set for 01:00 gives 3600 - 5400 = -1800, so it
  // starts at 23:30 of the day before.
  const int offset = SecondsOf(defaults.StartHour, defaults.StartMinute);
  if (record.Modifier == '+') return offset;
  return record.Modifier == '-' ? -offset : 0;
}

// The weekday is that of the day the record is set for, before the modifier moves the start: a
// Monday event at 23:00 with +02:00 starts on Tuesday but counts as Monday's.
bool RunsOn(const EventRecord& record, UnixTime midnight) {
  using enum EventDay;
  constexpr EventDay kWeek[] = {kSunday, kMonday, kTuesday, kWednesday, kThursday, kFriday, kSaturday};
  const DateTimeRec date = UnixToDateTime(midnight);
  return record.Days.Has(kEveryDay | kWeek[DayOfWeekOf(date.Year, date.Month, date.Day)]);
}

// An empty time takes the candidate, as value_or makes the candidate compare with itself.
void KeepEarlier(std::optional<UnixTime>& time, UnixTime candidate) {
  time = std::min(time.value_or(candidate), candidate);
}

// Serves for one Build. It keeps views of the records and the request, which must outlive it, and
// table_ refers into its own result_, so a copy would work on the table of the first object.
class ScheduleBuilder {
 public:
  // Seconds are cut off because starts and durations are whole minutes. There must be a record 0:
  // its flags become those of the default entry.
  ScheduleBuilder(std::span<const EventRecord> records, const ScheduleRequest& request)
      : records_(records), request_(request), now_(request.Now - request.Now % kSecondsPerMinute) {
    table_.front().EventFlags = records.front().EventFlags;
  }

  ComputedSchedule Build() {
    for (int number = 1; number < std::ssize(records_) && !result_.TableFull; ++number) {
      if (!records_[number].EventFlags.Has(EventFlag::kInactive | EventFlag::kDeleted)) WalkDays(number);
    }
    // The exit event is marked done before it runs, and the program ends for it, so no permission
    // times are needed.
    if (ExitIsDue()) {
      MarkDone(table_.back());
    } else {
      // Must come before the two calls below, which follow the table from its last entry down.
      DropEndedEvent();
      NoteEndOfPermission(EventFlag::kAllowUsers, result_.Schedule.NoUsersTime);
      NoteEndOfPermission(EventFlag::kAllowRequests, result_.Schedule.NoRequestsTime);
    }
    return result_;
  }

 private:
  // The last entry tells enough: AddExit leaves only the default below an exit event, and
  // AddRunning adds nothing above one.
  bool ExitIsDue() const { return table_.back().IsExit(); }
  bool WithinWeek(UnixTime time) const { return time < now_ + kSecondsPerWeek; }

  // Enters the event's occurrences that run now, and its next one.
  void WalkDays(int number) {
    const EventRecord& record = records_[number];
    ScheduledEvent event{.Tag = UpCaseChar(record.Tag),
                         .Number = number,
                         .Duration = SecondsOf(record.DurationHours, record.DurationMinutes),
                         .EventFlags = record.EventFlags};
    const UnixTime last_run = PackedToUnixTime(DateStamp{.Date = record.LastRunDate}.Packed());
    // A forced exit event is still due after its duration is over, as long as its day is within
    // the days searched back.
    const bool forced = event.IsExit() && record.EventFlags.Has(EventFlag::kForced);
    // Days go from past to future, so the first start after now_ is the next occurrence and ends
    // the walk.
    for (int day = -kDaysSearchedBack; day <= kDaysSearchedAhead; ++day) {
      const UnixTime midnight = MidnightOf(now_) + UnixTime{day} * kSecondsPerDay;
      if (!RunsOn(record, midnight) || (event.IsExit() && midnight <= last_run)) continue;
      event.Start = midnight + SecondsOf(record.StartHour, record.StartMinute) + ShiftOf(record, records_.front());
      // A start equal to now_ counts as running, while an end equal to now_ counts as over.
      if (event.Start > now_) return NoteComing(event);
      if (now_ < event.End() || forced) event.IsExit() ? AddExit(event) : AddRunning(event);
    }
  }

  void NoteComing(const ScheduledEvent& event) {
    if (!WithinWeek(event.Start)) return;
    EventSchedule& schedule = result_.Schedule;
    // On equal starts the record with the lower number stays, since records are walked in
    // ascending order.
    if (!schedule.Next || event.Start < schedule.Next->Start) schedule.Next = event;
    if (!event.EventFlags.Has(EventFlag::kAllowUsers)) KeepEarlier(schedule.NoUsersTime, event.Start);
    if (!event.EventFlags.Has(EventFlag::kAllowRequests)) KeepEarlier(schedule.NoRequestsTime, event.Start);
  }

  void AddExit(const ScheduledEvent& event) {
    if (request_.SkipMissedExits && event.End() <= now_) return MarkDone(event);
    // Of several due exit events the earliest start wins. The others are not marked done, so they
    // are still open at the next computation.
    if (ExitIsDue() && table_.back().Start <= event.Start) return;
    table_.resize(1);
    table_.push_back(event);
  }

  void AddRunning(const ScheduledEvent& event) {
    if (ExitIsDue()) return;
    if (table_.size() == kMaxActiveEvents) {
      result_.TableFull = true;
      return;
    }
    // The search begins behind the default. An equal start goes in below the one already there, so
    // of two events starting at 10:00 the lower record number ends up higher.
    table_.insert(std::ranges::lower_bound(table_.begin() + 1, table_.end(), event.Start, {}, &ScheduledEvent::Start),
                  event);
  }

  // One run settles all missed days, so the date is that of the latest start so far. It is the day that the start was
  // set for: were it the day to which a modifier moved it, the event would run twice, or miss every other day.
  void MarkDone(const ScheduledEvent& event) {
    // Started Monday 02:00, now Wednesday 05:00: 51 hours have passed, 51 % 24 = 3, so the latest
    // start is Wednesday 02:00.
    const UnixTime latest_start = now_ - (now_ - event.Start) % kSecondsPerDay;
    const UnixTime as_set = latest_start - ShiftOf(records_[event.Number], records_.front());
    result_.DoneExits[event.Number] = PackDateStamp(UnixToDateTime(as_set)).Date;
  }

  // Entries above the found one started no earlier and go with it. Slot 0 is not tested, so the
  // default stays, and an empty EndedEventNumber matches nothing.
  void DropEndedEvent() {
    for (size_t slot = table_.size() - 1; slot > 0; --slot) {
      if (table_[slot].Number == request_.EndedEventNumber) return table_.resize(slot);
    }
  }

  // Follows the events that become current as the running ones end, to the first that lacks the permission.
  void NoteEndOfPermission(EventFlag permission, std::optional<UnixTime>& time) const {
    // If the current event ends at 11:00, one below it that ends at 10:30 is passed over, and one
    // that ends at 12:00 takes over at 11:00. If that one lacks the permission, 11:00 is kept,
    // unless a coming event set an earlier time.
    UnixTime moment = table_.back().End();
    for (auto below = table_.rbegin() + 1; below != table_.rend(); ++below) {
      if (!below->IsDefault() && below->End() <= moment) continue;
      if (!below->EventFlags.Has(permission)) {
        if (WithinWeek(moment)) KeepEarlier(time, moment);
        return;
      }
      moment = below->End();
    }
  }

  std::span<const EventRecord> records_;
  const ScheduleRequest& request_;
  UnixTime now_;
  ComputedSchedule result_;
  std::vector<ScheduledEvent>& table_ = result_.Schedule.ActiveEventTable;
};

}  // namespace

ComputedSchedule ComputeEventSchedule(std::span<const EventRecord> records, const ScheduleRequest& request) {
  return ScheduleBuilder(records, request).Build();
}

EventRecord EffectiveEventRecord(std::span<const EventRecord> records, int number) {
  EventRecord record = records[number];
  if (number == 0) return record;
  // The start wraps within one day: 23:00 with +02:30 gives 91800 % 86400 = 5400, or 01:30; 01:00
  // with -02:30 gives -5400, and adding a day makes it 22:30. Days and Modifier stay as they were,
  // so the result must not be shifted again.
  int start = (SecondsOf(record.StartHour, record.StartMinute) + ShiftOf(record, records.front())) % kSecondsPerDay;
  if (start < 0) start += kSecondsPerDay;
  record.StartHour = static_cast<uint8_t>(start / kSecondsPerHour);
  record.StartMinute = static_cast<uint8_t>(start % kSecondsPerHour / kSecondsPerMinute);
  return record;
}

}  // namespace qx
