#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/text/net_address.h"
#include "mail/outbound/bundle_file.h"
#include "mail/outbound/bundle_table.h"
#include "mail/outbound/call_list.h"

namespace qx {

// The outbound call under way. call_list.h keeps it.
struct CallInProgress {
  int Slot = 0;
  CallOutcome Outcome = CallOutcome::kNone;
  bool HoldRequested = false;
};

// Which bundles of an address OpenBundleForAddress considers.
enum class BundleSearch { kAny, kInSession, kNotInSession };

// The bundle table and the one bundle that is open, the active bundle. Opening one closes the one before.
class BundleManager {
 public:
  BundleTable& Table() { return table_; }
  CallInProgress& Call() { return call_; }

  // Forgets every bundle, and with them the call in progress, and takes a new base for file names. Deletes no file.
  void ResetBundleTable();

  // Makes a bundle in a free or new slot and leaves it active, for the caller to fill and to write its header. Fails
  // without an error when all slots are taken.
  [[nodiscard]] bool CreateBundle(const NetAddress& address, std::string_view script = {});

  // Opens the first bundle of the address that is not free. Fails without an error when there is none.
  [[nodiscard]] bool OpenBundleForAddress(BundleSearch search, const NetAddress& address);

  // Opens any bundle but a deleted one.
  [[nodiscard]] bool OpenBundleBySlot(int slot);

  void CloseActiveBundle();

  // Deletes the active bundle's file and frees its slot. The messages that it lists are the caller's business.
  void DeleteActiveBundle();

  // The active bundle. Its slot is 0 when there is none.
  int ActiveSlot() const { return active_slot_; }
  BundleSlot& Active() { return table_.Slot(active_slot_); }
  const NetAddress& ActiveAddress() const { return active_address_; }
  BundleFile& File() { return file_; }

  // The file that was opened or tried last, and why creating or opening it failed.
  const std::string& FileName() const { return file_name_; }
  KesErrorCode Error() const { return error_; }
  bool Failed() const { return error_ != KesErrorCode::kNone; }

  // The log line "? <file>: <reason>" for whatever failed last, here or in File().
  std::string ErrorLine() const;

  std::string BundlePath(int slot) const;

 private:
  int FindSlotForNewBundle() const;
  std::optional<NetAddress> OpenFile(int slot);
  bool FailWith(KesErrorCode error);

  BundleTable table_;
  CallInProgress call_;
  BundleFile file_;
  int active_slot_ = 0;
  NetAddress active_address_;
  std::string file_name_;
  KesErrorCode error_ = KesErrorCode::kNone;
};

// Written by: console/outbound, mail/outbound, mail/send, programs/qx2, script/commands, session/call, session/loop.
inline BundleManager g_bundles;

}  // namespace qx
