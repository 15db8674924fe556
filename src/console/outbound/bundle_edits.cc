/*
 * Changes bundles for the operator. An edit opens a bundle, which makes it the active one in
 * g_bundles, alters its records, its header and its entry in the bundle table, writes the header
 * and closes it. Header and table hold related facts, so the helpers change them together.
 * Failures go through ReportBundleFailure, which also closes the bundle; adding polls or mail ends
 * the program when the bundle cannot be completed.
 */
#include "console/outbound/bundle_edits.h"

#include <string_view>

#include "foundation/dialogs/message_box.h"
#include "foundation/dialogs/notices.h"
#include "mail/outbound/bundle_manager.h"
#include "startup/exit.h"

namespace qx {
namespace {

using enum BundleStatus;

constexpr BundleRecordKind kPollRecord{.Content = BundleContent::kPoll, .Message = true, .Prepared = true};
// Stands for no entry of the NetMail index.
constexpr uint32_t kForcedPollNumber = 0x7FFFFFF0;

[[noreturn]] void ExitOnBundleFailure() {
  ReportBundleFailure();
  ExitWithReason(ExitReason::kExternalError);
}

// Needs an open bundle. The failed sessions are in the file's header and reach the disk only when
// the caller writes it; the attempts are in the table.
void ForgetFailures() {
  g_bundles.File().Header().FailedSessions = 0;
  g_bundles.Active().Attempts = 0;
}

// An empty text only removes the record. The new one comes first, so that a failure never leaves none.
bool ReplaceRecord(BundleRecordKind kind, std::string_view text) {
  BundleFile& file = g_bundles.File();
  const std::optional<BundleRecord> old = file.BundleFindRecord(kind);
  // No record found can mean that there is none or that reading failed. Going on after a failure
  // could add a second record of the same kind.
  if (file.Failed()) return false;
  if (old && old->Text == text) return true;
  return (text.empty() || file.BundleAppendRecord(kind, text)) && (!old || file.BundleCancelRecord(*old));
}

bool SetBundleScript(std::string_view script) {
  if (!ReplaceRecord(kScriptRecord, script)) return false;
  // Keeps the table's flag in step with the script record, so that the bundle list can show it
  // without opening the file.
  g_bundles.Active().Status.Set(kHasText, !script.empty());
  return true;
}

enum class Opened : uint8_t { kNothing, kExisting, kCreated };

// On success the bundle stays open and active for the caller to finish.
Opened OpenOrCreateBundle(const BundleDestination& destination) {
  if (g_bundles.OpenBundleForAddress(BundleSearch::kNotInSession, destination.Address)) {
    ForgetFailures();
    // ReportBundleFailure returns false, so this one expression both shows a failed script change
    // and turns it into kNothing.
    return SetBundleScript(destination.Script) || ReportBundleFailure() ? Opened::kExisting : Opened::kNothing;
  }
  // The search fails either because the system has no bundle or because one could not be read.
  // Only the first may lead to a new bundle, or the system could end up with two. The state is
  // read before CreateBundle can change it.
  const bool unreadable = g_bundles.Failed();
  if (!unreadable && g_bundles.CreateBundle(destination.Address, destination.Script)) return Opened::kCreated;
  ShowMessageBox(unreadable ? "Unable to open existing bundle" : "Unable to create new bundle", g_bundles.Error(),
                 MessageKind::kError);
  return Opened::kNothing;
}

void MakeCallable() { g_bundles.Active().Status.Clear(kFinished | kHold); }

// Returns the slot.
int CommitActiveBundle() {
  if (!g_bundles.File().BundleWriteHeader()) ExitOnBundleFailure();
  // Read while the bundle is still the active one.
  const int slot = g_bundles.ActiveSlot();
  g_bundles.CloseActiveBundle();
  return slot;
}

}  // namespace

bool ReportBundleFailure() {
  // The error is fetched before closing. A failure of the manager itself goes before one of the
  // open file.
  const KesErrorCode error = g_bundles.Failed() ? g_bundles.Error() : g_bundles.File().Error();
  g_bundles.CloseActiveBundle();
  ShowMessageBox(g_bundles.FileName(), error, MessageKind::kError);
  return false;
}

void ToggleBundleStatus(int slot, BundleStatus bit) {
  Flags<BundleStatus>& status = g_bundles.Table().Slot(slot).Status;
  status.Toggle(bit);
  // On a priority bundle, kHold leaves just hold, and kHold once more leaves neither. Only the
  // table changes; the bundle is not opened.
  status.Clear(bit == kHold ? kPriority : kHold);
}

void ClearBundleStatus(int slot) {
  Flags<BundleStatus>& status = g_bundles.Table().Slot(slot).Status;
  // Hold and priority need the table alone. A bundle that was given up also has a failure count in
  // its header, so that one has to be opened and written.
  if (!status.Has(kFinished)) return status.Clear(kHold | kPriority);
  if (g_bundles.OpenBundleBySlot(slot)) {
    ForgetFailures();
    status.Clear(kFinished | kHold | kPriority);
    if (g_bundles.File().BundleWriteHeader()) return g_bundles.CloseActiveBundle();
  }
  ReportBundleFailure();
}

std::optional<int> ForcePollBundle(const BundleDestination& destination) {
  if (OpenOrCreateBundle(destination) == Opened::kNothing) return std::nullopt;
  // Clears hold and the given-up mark, but leaves priority as it is.
  MakeCallable();
  if (!g_bundles.File().BundleAppendRecord(kPollRecord, std::to_string(kForcedPollNumber))) ExitOnBundleFailure();
  return CommitActiveBundle();
}

std::optional<int> SendMailBundle(const BundleDestination& destination, MessageSelection selection) {
  const Opened opened = OpenOrCreateBundle(destination);
  if (opened == Opened::kNothing) return std::nullopt;
  const std::optional<BundledMessages> messages = BundleMessagesForAddress(destination.Address, selection);
  if (!messages) ExitOnBundleFailure();
  if (messages->Added > 0) {
    MakeCallable();
    return CommitActiveBundle();
  }

  const int slot = g_bundles.ActiveSlot();
  // A bundle made just for this would stay behind empty, so it is deleted. One that existed is
  // still written, because opening it reset its failures and may have changed its script. The slot
  // is returned in both cases, so that the caller can refresh its line.
  if (opened == Opened::kCreated) {
    g_bundles.DeleteActiveBundle();
  } else {
    CommitActiveBundle();
  }
  Inform({"Send mail", "No new messages found", "(mail to this system may already be packed)", kErrorBoxTenths});
  return slot;
}

void UnpackBundle(int slot) {
  if (!g_bundles.OpenBundleBySlot(slot) || !UnpackActiveBundle()) ReportBundleFailure();
}

bool ChangeBundleDestination(int slot, const BundleDestination& destination) {
  // The steps run in this order and stop at the first that fails. An empty script removes the
  // bundle's old one.
  if (!g_bundles.OpenBundleBySlot(slot) || !SetBundleScript(destination.Script) ||
      !ReplaceRecord(kAddressRecord, AddressToText(destination.Address))) {
    return ReportBundleFailure();
  }
  ForgetFailures();
  BundleFile& file = g_bundles.File();
  g_bundles.Active().Status.Clear(kFinished);
  // Table and header must carry the same checksum, and it must match the address record just
  // written.
  g_bundles.Active().AddressCrc = file.Header().AddressCrc = BundleAddressCrc(destination.Address);
  if (!file.BundleWriteHeader()) return ReportBundleFailure();
  g_bundles.CloseActiveBundle();
  return true;
}

}  // namespace qx
