#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mail/format/stored_message.h"
#include "mail/outbound/bundle_file.h"
#include "mail/send/queue_settlement.h"
#include "mail/send/send_list.h"
#include "mail/send/settled_files.h"

namespace qx {

// Settles the bundles whose packets were sent: their messages are marked sent, deleted or locked, and their records
// cancelled. Failures are reported, and leave what they touch to be sent again.
class PacketSettler {
 public:
  PacketSettler(const QueueSettlement& queue, const SettledFiles& files) : queue_(queue), files_(files) {}

  // `later_entries` are those that follow the packet on the send list; its messages' files are among them.
  void ApplySentPacket(const SendListEntry& packet, std::span<SendListEntry> later_entries);

  // Whether a message turned up that has to be bundled anew.
  bool Reprepare() const { return reprepare_; }

 private:
  enum class Fate {
    kStays,     // Not all of it arrived, so it goes again, whole.
    kVanished,  // Its file is gone.
    kChanged,   // Its file no longer holds what was scanned.
    kLocked,    // An attached file could not be read.
    kSent,
  };

  struct Attachments {
    std::vector<std::string> Names;
    size_t AccountedFor = 0;  // sent, or found unreadable
    SendListFlags Flags;      // of those, together
  };

  bool SettleRecord(const BundleRecord& record);
  bool IsPseudoMessageDone(BundleRecordKind kind) const;
  Fate SettleMessage(uint32_t number);
  Attachments CheckAttachedFilesSent(const StoredMsgHeader& header, uint32_t number);
  static bool IsOwnRequest(const StoredMsgHeader& header);
  void UpdateEntry(uint32_t number, Fate fate);

  const QueueSettlement& queue_;
  const SettledFiles& files_;
  std::span<SendListEntry> later_entries_;
  bool any_locked_ = false;
  bool queue_failed_ = false;
  bool reprepare_ = false;
};

}  // namespace qx
