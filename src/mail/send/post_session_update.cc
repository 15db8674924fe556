#include "mail/send/post_session_update.h"

#include <optional>
#include <span>
#include <vector>

#include "foundation/status/status_line.h"
#include "line/nodelist/nodelist.h"
#include "mail/outbound/outbound_state.h"
#include "mail/outbound/preparation.h"
#include "mail/queue/file_queue.h"
#include "mail/send/packet_settlement.h"
#include "mail/send/queue_settlement.h"
#include "mail/send/send_list.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

using Entries = std::vector<SendListEntry>;

std::optional<Entries> ReadSendList() {
  std::optional<Entries> entries = g_send_list->Collect(SendCategory::kAll);
  if (!entries) ShowStatus(StatusMode::kActivity, g_send_list->ErrorLine());
  return entries;
}

void DeleteUntriedWorkFiles(const Entries& entries) {
  for (const SendListEntry& entry : entries) {
    if (!entry.IsIn(SendCategory::kTemporary)) continue;
    DisposeSentFile(entry.FileName, Disposal::kRemove, StatusMode::kActivity, SentText::kYes, entry.Flags);
  }
}

// True when mail has to be bundled anew.
bool SettleSession(Entries& entries) {
  const SettledFiles files(SentText::kYes);
  DeleteUntriedWorkFiles(entries);
  EnsureFileQueue().SetNow();
  const QueueSettlement queue = SettleQueueEntries(entries, files);
  if (queue.EntriesLocked) {
    ShowStatus(StatusMode::kActivity, "? Queue entries locked due to I/O errors during session");
    TouchRescanSemaphores({.SkipNetmailDir = true, .KeepTimes = true});
  }
  if (queue.Failed) return false;

  PacketSettler packets(queue, files);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].IsIn(SendCategory::kSentPackets)) {
      packets.ApplySentPacket(entries[i], std::span(entries).subspan(i + 1));
    }
  }
  return packets.Reprepare();
}

}  // namespace

void PostSessionUpdate(AfterUpdate after) {
  if (!g_send_list) return;
  std::optional<Entries> entries = ReadSendList();
  if (!entries) return;

  CloseNodelist();
  const bool reprepare = SettleSession(*entries);
  OpenNodelist();

  if (after == AfterUpdate::kExit) return;
  if (reprepare) {
    PrepareUntilSettled();
  } else {
    LogOutboundSummary(SummaryMode::kWhenChanged);
  }
}

void SettleExpiredQueueEntries() {
  if (!g_send_list) return;
  if (const std::optional<Entries> entries = ReadSendList()) SettleQueueEntries(*entries, SettledFiles(SentText::kNo));
}

}  // namespace qx
