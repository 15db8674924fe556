#include "mail/outbound/bundling.h"

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "foundation/input/keyboard_lock.h"
#include "foundation/process/scoped.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/status_line.h"
#include "line/nodelist/node_lookup.h"
#include "mail/history/undialable.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/route/route_table.h"
#include "mail/store/netmail_index.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

// Entries that leave through the same system, in the order of the index.
using Group = std::vector<OutboundMsgEntry*>;

// A request to the remote request processor has its password in the subject, and must never leave.
constexpr Flags<RouteFlag> kNeverBundled = RouteFlag::kDone | RouteFlag::kInBundle | RouteFlag::kServerRequest;

enum class Occasion { kBetweenCalls, kSession };

BundleContent ContentOf(const OutboundMsgEntry& entry) {
  if (entry.IsPoll()) return BundleContent::kPoll;
  if (entry.Attribute.Has(MsgAttribute::kFileRequest)) return BundleContent::kRequest;
  if (entry.Attribute.Has(MsgAttribute::kFileUpdateRequest)) return BundleContent::kUpdateRequest;
  if (entry.Attribute.Has(MsgAttribute::kFileAttached)) return BundleContent::kAttach;
  return BundleContent::kPlainMessage;
}

BundleRecordKind RecordKindOf(const OutboundMsgEntry& entry, Occasion occasion) {
  const bool queue_item = entry.RouteFlags.Has(RouteFlag::kQueueItem);
  return {.Content = ContentOf(entry),
          .QueueItem = queue_item,
          .Message = !queue_item,
          .Prepared = occasion == Occasion::kBetweenCalls};
}

bool AppendMessageRecord(const OutboundMsgEntry& entry, Occasion occasion) {
  return g_bundles.File().BundleAppendRecord(RecordKindOf(entry, occasion), std::to_string(entry.Number));
}

bool AppendAllButPolls(const Group& group, Occasion occasion) {
  for (const OutboundMsgEntry* entry : group) {
    if (!entry->IsPoll() && !AppendMessageRecord(*entry, occasion)) return false;
  }
  return true;
}

void MarkBundled(const Group& group) {
  for (OutboundMsgEntry* entry : group) entry->RouteFlags.Set(RouteFlag::kInBundle);
}

void Release(std::span<const uint32_t> numbers) {
  for (const uint32_t number : numbers) {
    if (OutboundMsgEntry* entry = g_netmail_index.FindMsgEntry(number)) entry->RouteFlags.Clear(RouteFlag::kInBundle);
  }
}

// One attempt to add to a system's bundle. Unless it is committed, the bundle is deleted, for it may end in half a
// record, and the messages that were in it wait for the next preparation.
class BundleAddition {
 public:
  BundleAddition(const NetAddress& system, StatusMode mode) : system_(system), mode_(mode) {}

  // Each of these reports its failure and cleans up.
  bool OpenOrCreate(std::string_view script = {});
  bool Commit(const Group& group, bool records_written);

 private:
  NetAddress system_;
  StatusMode mode_;
  bool created_ = false;
};

bool BundleAddition::OpenOrCreate(std::string_view script) {
  if (g_bundles.OpenBundleForAddress(BundleSearch::kNotInSession, system_)) return true;
  created_ = !g_bundles.Failed() && g_bundles.CreateBundle(system_, script);
  if (!created_) {
    ShowStatus(mode_, g_bundles.Failed() ? g_bundles.ErrorLine()
                                         : "? Too many bundles, no room for mail to " + AddressToText(system_));
  }
  return created_;
}

bool BundleAddition::Commit(const Group& group, bool records_written) {
  BundleFile& file = g_bundles.File();
  if (records_written && file.BundleWriteHeader()) {
    // A close that fails may have lost the header, whose count decides when all is sent.
    file.BundleFileClose();
    if (!file.Failed()) {
      MarkBundled(group);
      return true;
    }
  }
  ShowStatus(mode_, g_bundles.ErrorLine());
  if (!created_) {
    Release(file.ListedNumbers());
    if (file.Failed()) g_pending.RequestRescan();  // Only that finds the messages that could not be read.
  }
  g_bundles.DeleteActiveBundle();
  return false;
}

std::vector<Group> GroupsToBundle() {
  std::vector<Group> groups;
  std::map<NetAddress, size_t> places;
  for (OutboundMsgEntry* entry : g_netmail_index.EntriesWithout(kNeverBundled | RouteFlag::kDeferred)) {
    const auto [place, is_new] = places.try_emplace(entry->RouteTo, groups.size());
    if (is_new) groups.emplace_back();
    groups[place->second].push_back(entry);
  }
  return groups;
}

std::string ScriptNameForEntry(const RouteTable& routes, const OutboundMsgEntry& entry) {
  if (!entry.RouteFlags.Has(RouteFlag::kScriptCall)) return {};
  return routes.RouteScriptFor(entry.RouteTo, LookupNode(entry.RouteTo) ? g_nodelist.NodeFlagText : std::string());
}

// A single poll or crash message lifts the hold from all that goes to the system.
void UpdateStatus(BundleSlot& slot, const Group& group) {
  bool crash = slot.Status.Has(BundleStatus::kCrash | BundleStatus::kPriority);
  bool hold = slot.Status.Has(BundleStatus::kHold);
  bool poll = false;
  for (const OutboundMsgEntry* entry : group) {
    crash = crash || entry->Attribute.Has(MsgAttribute::kCrash) || entry->KludgeFlags.Has(KludgeFlag::kImm);
    hold = hold || entry->RouteFlags.Has(RouteFlag::kHold);
    poll = poll || entry->IsPoll();
  }
  hold = hold && !poll && !crash;

  const NetAddress& system = group.front()->RouteTo;
  if (!hold && IsNodeDialable(system) == Dialability::kUndialable) {
    ShowStatus(StatusMode::kActivity, "? Undialable node: " + AddressToText(system));
    hold = true;
  }
  slot.Status.Set(BundleStatus::kHold, hold);
  if (crash && !hold) slot.Status.Set(BundleStatus::kCrash);
}

void BundleGroup(const Group& group, const RouteTable& routes) {
  BundleAddition addition(group.front()->RouteTo, StatusMode::kActivity);
  if (!addition.OpenOrCreate(ScriptNameForEntry(routes, *group.front()))) return;
  const bool written = std::ranges::all_of(
      group, [](const OutboundMsgEntry* entry) { return AppendMessageRecord(*entry, Occasion::kBetweenCalls); });
  if (!addition.Commit(group, written)) return;
  UpdateStatus(g_bundles.Active(), group);
  g_bundles.CloseActiveBundle();
}

bool IsSelected(const OutboundMsgEntry& entry, MessageSelection selection) {
  if (selection == MessageSelection::kAll || entry.KludgeFlags.Has(KludgeFlag::kImm)) return true;
  return selection == MessageSelection::kCrash ? entry.Attribute.Has(MsgAttribute::kCrash)
                                               : !entry.Attribute.Has(MsgAttribute::kHoldForPickup);
}

Group WaitingFor(const NetAddress& address, MessageSelection selection) {
  Group group = g_netmail_index.EntriesWithout(kNeverBundled);
  std::erase_if(group, [&](const OutboundMsgEntry* entry) {
    return entry->RouteTo != address || !IsSelected(*entry, selection);
  });
  return group;
}

}  // namespace

void BundleRoutedMail(const RouteTable& routes) {
  for (const Group& group : GroupsToBundle()) {
    BundleGroup(group, routes);
    if (QuitKeyWaiting()) return;
  }
}

bool BundleMessagesForSession(const NetAddress& address) {
  const Group group = WaitingFor(address, MessageSelection::kAll);
  if (group.empty()) return true;
  BundleAddition addition(address, StatusMode::kLogOnly);
  if (!addition.OpenOrCreate() || !addition.Commit(group, AppendAllButPolls(group, Occasion::kSession))) return false;
  g_bundles.Active().Status.Set(BundleStatus::kHold | BundleStatus::kSessionBundle);
  g_bundles.CloseActiveBundle();
  return true;
}

std::optional<BundledMessages> BundleMessagesForAddress(const NetAddress& address, MessageSelection selection) {
  CreateScanSemaphore();
  const ScopeExit semaphore(DeleteScanSemaphore);
  const Group group = WaitingFor(address, selection);
  if (!AppendAllButPolls(group, Occasion::kBetweenCalls)) {
    ShowStatus(StatusMode::kLogOnly, g_bundles.ErrorLine());
    return std::nullopt;
  }
  MarkBundled(group);

  BundledMessages added{.Added = static_cast<int>(group.size())};
  for (const OutboundMsgEntry* entry : group) {
    const BundleRecordKind kind = RecordKindOf(*entry, Occasion::kBetweenCalls);
    added.Mail = added.Mail || (kind.Message && !entry->IsPoll());
    added.Files = added.Files || kind.IsAttach();
    added.Requests = added.Requests || kind.IsRequest();
  }
  return added;
}

bool UnpackActiveBundle() {
  const std::vector<uint32_t> numbers = g_bundles.File().ListedNumbers();
  if (g_bundles.File().Failed()) return false;
  Release(numbers);
  g_bundles.DeleteActiveBundle();
  return true;
}

}  // namespace qx
