/*
 * Steps our clock to that of a remote that is marked as a time source. ClockDifference turns both
 * session times and UTC offsets into signed seconds, and SynchronizeClock refuses a step that is
 * too large, or applies it and reports the result. Success clears the mark in g_session, so a
 * second call does nothing.
 */
#include "session/call/time_sync.h"

#include <cstdlib>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "foundation/status/call_state.h"
#include "foundation/status/status_line.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "foundation/time/time_text.h"
#include "foundation/time/time_zone.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

// The limit itself is still allowed: 1800 seconds are stepped, 1801 are refused.
constexpr int64_t kMaxStepSeconds = 1800;

void Complain(const std::string& reason) { ShowStatus(StatusMode::kActivity, "? Time source: " + reason); }

// How far the remote's clock is ahead of ours; none, with a complaint, when that cannot be told.
std::optional<int64_t> ClockDifference() {
  const std::optional<TimeZone> remote_zone = ParseTzUtc(g_call.Remote.TzUtc);
  if (!g_time_zone) {
    Complain("No local UTC information (TZUTC not set)");
  } else if (g_call.Remote.Time == 0) {
    Complain("No (or invalid) TRX# information presented");
  } else if (!remote_zone && !g_mailer.Has(ExtraOption::kSyncTimeWithoutUtc)) {
    Complain("No (or invalid) UTC information presented");
  } else {
    // Offsets count towards UTC. With times 36100 (remote) and 32400 (local) and offsets 0 and
    // 3600, the result is 3700 - 3600 = 100 seconds ahead. Without a remote zone the plain times
    // are compared.
    return g_call.Remote.Time - g_call.Local.Time + (remote_zone ? remote_zone->UtcOffset - g_time_zone->UtcOffset : 0);
  }
  return std::nullopt;
}

}  // namespace

void SynchronizeClock() {
  if (!g_session.TimeSourceRemote || g_options.NoTimeSync) return;
  // An unknown difference becomes 0 and ends quietly below, as its complaint has been shown
  // already.
  const int64_t difference = ClockDifference().value_or(0);
  if (difference == 0) return;
  if (std::abs(difference) > kMaxStepSeconds) return Complain("More than 30m difference");
  if (!StepSystemClock(difference)) return Complain(KesErrorText(LastKesError));

  const std::string amount = TrimText(FormatDuration(std::abs(difference), DurationForm::kCompact));
  ShowStatus(StatusMode::kActivity,
             std::string("+ Time source: Synchronized (") + (difference < 0 ? "-" : "") + amount + ")");
  KesTouchFile(TaskSemaphore("QXTIMSNC"));
  g_session.TimeSourceRemote = false;
}

}  // namespace qx
