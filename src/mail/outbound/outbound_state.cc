/*
 * Loads, saves, rebuilds or discards the index and the bundle table together, and reports what
 * waits. The table carries the tag and number of the event it was built for; a load under another
 * event requests a rescan instead of using it. The summary's result tells the caller whether
 * anybody is left to call.
 */
#include "mail/outbound/outbound_state.h"

#include <optional>
#include <string>
#include <string_view>

#include "foundation/status/event_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/status_line.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/info_caches.h"
#include "mail/outbound/work_files.h"
#include "mail/store/folder_scan.h"
#include "mail/store/netmail_index.h"
#include "startup/indicators.h"

namespace qx {
namespace {

struct Summary {
  int Active = 0;
  int Held = 0;
  int Locked = 0;

  bool operator==(const Summary&) const = default;
};

std::string Counted(int count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count > 1 ? "s" : "");
}

// Three active bundles, one of them held, and two locked messages give "  3 active bundles (1 on
// hold, 2 locked messages)". Counts of zero never reach the text through Counted.
std::string SummaryLine(const Summary& summary) {
  const std::string locked = Counted(summary.Locked, "locked message");
  if (summary.Active == 0) return std::string(kNothingToSendLine) + (summary.Locked > 0 ? " (" + locked + ")" : "");
  return "  " + Counted(summary.Active, "active bundle") + " (" + std::to_string(summary.Held) + " on hold" +
         (summary.Locked > 0 ? ", " + locked : "") + ")";
}

void LoadState() {
  const BundleTable& table = g_bundles.Table();
  const ScheduledEvent& event = g_events.Current();
  // LoadInfoCaches has to run first: table is a reference, so the comparisons then see the
  // restored tag and number.
  if (!LoadInfoCaches() || table.EventTag != event.Tag || table.EventNumber != event.Number) {
    g_pending.RequestRescan();
    return;
  }
  if (g_netmail_index.NewMailReceived()) ShowMailWaitingIndicator(true);
  if (g_netmail_index.NewFaxReceived()) ShowFaxWaitingIndicator(true);
}

void DiscardBundles() {
  g_bundles.ResetBundleTable();  // First, for a bundle that is still open could not be deleted.
  DeleteOutboundWorkFiles();
}

void Rescan() {
  DiscardBundles();
  // The event is entered after the discard, which resets the table. LoadState compares these two
  // fields at the next start.
  g_bundles.Table().EventTag = g_events.Current().Tag;
  g_bundles.Table().EventNumber = static_cast<uint16_t>(g_events.Current().Number);
  ScanNetmailFolder();
}

}  // namespace

void ControlOutboundState(OutboundAction action) {
  switch (action) {
    case OutboundAction::kLoad:
      LoadState();
      break;
    case OutboundAction::kSave:
      SaveInfoCaches();
      // Only after saving, since SaveInfoCaches writes the table that is forgotten here.
      g_bundles.ResetBundleTable();
      break;
    case OutboundAction::kRescan:
      Rescan();
      break;
    case OutboundAction::kDiscard:
      DiscardBundles();
      break;
  }
}

bool LogOutboundSummary(SummaryMode mode) {
  // Lives across calls and is empty at first, so the first kWhenChanged call writes a line. It
  // changes only when a line is written.
  static std::optional<Summary> last_written;

  const BundleCounts counts = g_bundles.Table().CountBundles();
  const Summary summary{counts.Active, counts.Held, static_cast<int>(g_netmail_index.LockedCount())};
  // Held bundles are counted among the active ones: 3 active with 2 held leave one to call, 2 with
  // 2 leave none.
  const bool to_call = counts.Active > counts.Held;
  if (mode == SummaryMode::kCheckEventEnd && !to_call) RequestEarlyEventEnd();
  if (mode != SummaryMode::kWhenChanged || summary != last_written) {
    last_written = summary;
    ShowStatus(StatusMode::kActivity, SummaryLine(summary));
  }
  return to_call;
}

bool EventEndsWithoutMail() { return g_events.Has(EventFlag::kEndWhenNoMail) && !g_events.Current().IsDefault(); }

void RequestEarlyEventEnd() {
  // The default event is excluded by EventEndsWithoutMail, so neither the rescan nor the event
  // number is touched for it.
  if (!EventEndsWithoutMail()) return;
  g_pending.RequestRescan();
  g_events.EndedEventNumber = g_events.Current().Number;
}

}  // namespace qx
