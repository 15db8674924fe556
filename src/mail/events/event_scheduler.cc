/*
 * Reads the event file, has the schedule computed from it, writes back the run dates of exit
 * events and puts the result in g_events. Starting the current event then either ends the program,
 * for an exit event, or sets the flags, addresses and screen that depend on the event. Ending an
 * event early only takes it off the table and reads the record of the one below; the schedule is
 * not computed again. A file that cannot be opened, read or written ends the program.
 */
#include "mail/events/event_scheduler.h"

#include <algorithm>

#include "foundation/files/kes_error.h"
#include "foundation/files/kes_file.h"
#include "foundation/status/call_state.h"
#include "foundation/status/file_error.h"
#include "foundation/status/human_callers.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/main_screen.h"
#include "foundation/time/now.h"
#include "line/nodelist/own_address.h"
#include "line/watch/external_semaphores.h"
#include "mail/events/event_display.h"
#include "mail/events/event_schedule.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"
#include "startup/exit.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

constexpr int kOpenWaitTenths = 100;

[[noreturn]] void ExitOnEventFile(KesErrorCode error) {
  ShowFileError(SystemFile(kEventFileName), error);
  ExitWithReason(ExitReason::kExternalError);
}

// Leaves the file open.
std::vector<EventRecord> ReadEventFile(OpenMode mode, KesFile& file) {
  if (!OpenSharedFile(SystemFile(kEventFileName), mode, kOpenWaitTenths, file)) ExitOnEventFile(LastKesError);
  Bytes bytes(kMaxEventRecords * EventRecord::kSize);
  const int64_t count = KesFileRead(file, bytes);
  if (count < 0) ExitOnEventFile(LastKesError);
  // An empty file is refused because record 0 must exist, and a size that is no multiple of the
  // record size because its last record would be incomplete.
  if (count == 0 || count % EventRecord::kSize != 0) ExitOnEventFile(KesErrorCode::kInvalidFormat);
  std::vector<EventRecord> records;
  for (ByteSpan rest = ByteSpan(bytes).first(count); !rest.empty(); rest = rest.subspan(EventRecord::kSize)) {
    records.push_back(EventRecord::Decode(rest.first<EventRecord::kSize>()));
  }
  return records;
}

// The dates are on disk before the program exits for the event, or its restart would exit again.
void StoreRunDates(KesFile& file, std::vector<EventRecord>& records, const std::map<int, uint16_t>& dates) {
  for (const auto& [number, date] : dates) {
    records[number].LastRunDate = date;
    std::array<uint8_t, EventRecord::kSize> bytes{};
    records[number].Encode(bytes);
    // Each record is written whole at its number times the record size, and flushed before the
    // next.
    if (!KesFileWriteAt(file, number * std::ssize(bytes), bytes) || !KesFileFlush(file)) ExitOnEventFile(LastKesError);
  }
}

void ComputeSchedule() {
  KesFile file;
  // One open spans reading and writing, with writes by others denied, so the records written back
  // are still those on disk.
  std::vector<EventRecord> records = ReadEventFile(kUpdateDenyWrite, file);
  const ComputedSchedule computed =
      ComputeEventSchedule(records, {.Now = UnixTimeNow(),
                                     .SkipMissedExits = std::exchange(g_options.SkipMissedExits, false),
                                     .EndedEventNumber = std::exchange(g_events.EndedEventNumber, std::nullopt)});
  // Comes before the check for a full table, so that exit events already settled stay settled even
  // if the program ends there.
  StoreRunDates(file, records, computed.DoneExits);
  if (computed.TableFull) ExitWithReason(ExitReason::kTooManyEvents);
  g_events.Schedule = computed.Schedule;
  // The schedule must be stored first, as Current() is looked up in it.
  g_events.Record = EffectiveEventRecord(records, g_events.Current().Number);
}

void ReadCurrentRecord() {
  KesFile file;
  const std::vector<EventRecord> records = ReadEventFile(kReadDenyWrite, file);
  const int number = g_events.Current().Number;
  // The file is read anew and may have become shorter since the schedule was computed.
  if (number >= std::ssize(records)) ExitOnEventFile(KesErrorCode::kReadError);
  g_events.Record = EffectiveEventRecord(records, number);
}

// g_events must already hold the new event's schedule and record, since the flags below are taken
// from it.
void StartCurrentEvent() {
  if (g_events.Current().IsExit()) {
    // Must come first, as ExitWithReason does not return.
    g_save_outbound_hook();
    ExitWithReason(ExitReason::kEvent);
  }
  ComputeAnswerFlags(g_mailer.Has(MailerOption::kMailOnly), g_events.Has(EventFlag::kAllowUsers));
  g_call.PickupAll = g_events.Has(EventFlag::kPickupMail);
  ShowCurrentEvent();
  RefreshSemaphoreFlags();
  // Address choices made during the previous event do not carry over into this one.
  g_aka.ChosenAka = g_system.MainAddress();
  g_call.PresentedAka = 0;
  DrawMainTitleLine();
  g_events.Started = true;
}

// An empty time gives 10080 minutes, a past one 0. Part minutes are dropped: 119 seconds give 1.
int MinutesUntil(std::optional<UnixTime> time) {
  const UnixTime seconds = time ? std::max<UnixTime>(*time - UnixTimeNow(), 0) : kSecondsPerWeek;
  return static_cast<int>(seconds / kSecondsPerMinute);
}

}  // namespace

void RunEventScheduler() {
  g_pending.OutboundScanPending = false;
  if (g_pending.SchedulerRanAtStart) return;
  // Noted before the file is read, so a change made in between leaves a newer time than the one
  // noted.
  g_semaphores.SeenTimes.EventFile = WriteTimeOf(SystemFile(kEventFileName));
  ComputeSchedule();
  StartCurrentEvent();
}

void EndCurrentEvent() {
  g_pending.OutboundRescanPending = !g_events.Current().IsDefault();
  if (g_events.Current().IsDefault()) return;
  g_pending.OutboundScanPending = false;
  // The default was ruled out above, so at least one entry remains. The record must be read after
  // this, for the entry that is now current.
  g_events.Schedule.ActiveEventTable.pop_back();
  ReadCurrentRecord();
  StartCurrentEvent();
}

MinutesLeft GetMinutesToNoUsersNoReq() {
  return {MinutesUntil(g_events.Schedule.NoUsersTime), MinutesUntil(g_events.Schedule.NoRequestsTime)};
}

}  // namespace qx
