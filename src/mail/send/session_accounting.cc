#include "mail/send/session_accounting.h"

#include <algorithm>
#include <string>

#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/status/call_statistics.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/session_window.h"
#include "foundation/status/status_line.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "foundation/time/now.h"
#include "foundation/time/time_text.h"
#include "line/modem/modem_commands.h"
#include "line/nodelist/node_record.h"
#include "line/port/port.h"
#include "mail/history/last_call.h"
#include "startup/config/mailer_setup.h"
#include "startup/semaphores.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

constexpr int kDrainLimitTenths = 50;
constexpr int kSilenceTenths = 5;

}  // namespace

uint16_t LogSessionCost(CallDirection direction, int32_t seconds, int32_t cps) {
  const bool inbound = direction == CallDirection::kInbound;
  const int32_t minutes = (seconds + kSecondsPerMinute - 1) / kSecondsPerMinute;
  const int64_t cost = inbound || g_call.CostPerMinute == kUnknownCost ? 0 : int64_t{g_call.CostPerMinute} * minutes;

  const std::string head = (inbound ? "$ From " : "$ To ") + AddressToText(g_call.FirstAddress()) + ", ";
  const std::string tail = TrimText(FormatDuration(seconds, DurationForm::kCompact)) + ", " + std::to_string(cost) +
                           (cps != 0 ? " (" + std::to_string(cps) + " CPS)" : "");
  const ClockSnapshot now = SnapshotNow();
  ShowStatus(StatusMode::kActivityOnly, head + TrimText(FormatClockTime(now.Hour, now.Min)) + ", " + tail);
  LogWrite(head + tail);
  return static_cast<uint16_t>(std::min<int64_t>(cost, UINT16_MAX));
}

void AddSessionToDailyStats() {
  DayStatistics& today = g_statistics.Today;
  today.BytesReceived += static_cast<uint32_t>(g_transfer_totals.SessionBytesReceived);
  today.BytesSent += static_cast<uint32_t>(g_transfer_totals.SessionBytesSent);
  today.FilesSent += static_cast<uint16_t>(g_transfer_totals.SessionFilesSent);
}

void CountSessionInStatistics(bool completed) {
  ++(completed ? g_statistics.Today.CompletedSessions : g_statistics.Today.FailedSessions);
  AddSessionToDailyStats();
  SaveCallStatistics();
}

void WriteSessionHistory(CallDirection direction, int32_t seconds, uint16_t cost, bool done_for_event) {
  const SystemIdentity& remote = g_call.Remote;
  const NetAddress address = g_call.FirstAddress();
  if (address.Net == 0) return;
  WriteLastCallRecord(direction, remote.SystemName, remote.Location, address);
  AppendMailHistory(direction, {.Address = address,
                                .SystemName = remote.SystemName,
                                .Location = remote.Location,
                                .DoneForEvent = done_for_event,
                                .Seconds = static_cast<uint16_t>(seconds),
                                .BytesReceived = static_cast<uint32_t>(g_transfer_totals.SessionBytesReceived),
                                .BytesSent = static_cast<uint32_t>(g_transfer_totals.SessionBytesSent),
                                .Cost = cost});
}

bool FilesArrived() { return g_transfer_totals.FilesReceived > 0; }

bool NewMailArrived() {
  return g_transfer.MailBundleReceived || (FilesArrived() && g_mailer.Has(MailerOption::kAnyFileCountsAsMail));
}

void AnnounceReceivedFiles() {
  if (!FilesArrived()) return;
  if (NewMailArrived() || (g_transfer.MailPacketReceived && g_mailer.Has(MailerOption::kAnyPacketCountsAsMail))) {
    CreateMailReceivedSemaphore();
  }
}

void FinishSessionLine() {
  CloseSessionWindow();
  ForceClockRefresh();
  const Deadline limit = SetDeadline(kDrainLimitTenths);
  while (!DeadlinePassed(limit) && ComGetCharTimeout(kSilenceTenths)) ComPurgeInput();
  if (ComCarrier()) DropLine();
}

}  // namespace qx
