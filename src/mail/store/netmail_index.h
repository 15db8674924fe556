// The index in memory of every message that may have to leave the system.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "mail/store/outbound_msg_entry.h"

namespace qx {

enum class IndexStatus : uint32_t {
  kNewMail = 0x1,
  kNewFax = 0x2,
  kImmediateMail = 0x4,
  kScanned = 0x8,
};
QX_FLAGS(IndexStatus);

// Every message that may have to leave the system: outbound NetMail, static-queue destinations and polls. The folder
// scan and the unpacker fill it; routing, the packer and the post-session update change its entries in place.
//
// Pointers to entries stay valid until the next Reset or Restore. An entry's Number must not be changed.
class NetmailIndex {
 public:
  // Empties the index and makes room for `capacity` entries. The status bits stay.
  void Reset(size_t capacity = 0);

  // Replaces the contents by those of an info cache. There must not be more entries than `capacity`.
  void Restore(size_t capacity, std::span<const OutboundMsgEntry> entries, size_t locked_count,
               Flags<IndexStatus> status);

  // These append an entry, and fail when the index is full. Pseudo entries are given their number.
  [[nodiscard]] bool AddMsgEntry(const OutboundMsgEntry& entry);
  [[nodiscard]] bool AddPseudoEntry(OutboundMsgEntry entry);
  [[nodiscard]] bool AddPollDescriptor(const NetAddress& address);

  // The entry of a message, or null.
  OutboundMsgEntry* FindMsgEntry(uint32_t number);

  // All entries, in the order in which they were added.
  std::span<OutboundMsgEntry> Entries() { return entries_; }

  // The entries that have none of the `excluded` marks, in the same order. Locked messages are never among them.
  std::vector<OutboundMsgEntry*> EntriesWithout(Flags<RouteFlag> excluded);

  size_t Count() const { return entries_.size(); }
  size_t Capacity() const { return capacity_; }

  // Messages that the scan left alone because they are read-only or carry FLAGS LOK.
  size_t LockedCount() const { return locked_count_; }
  void SetLockedCount(size_t count) { locked_count_ = count; }

  Flags<IndexStatus> StatusBits() const;
  void SetStatusBits(Flags<IndexStatus> status);

  // What the "Mail" and "Fax" indicators stand for. Setting them does not draw anything.
  bool NewMailReceived() const { return StatusBits().Has(IndexStatus::kNewMail); }
  bool NewFaxReceived() const { return StatusBits().Has(IndexStatus::kNewFax); }
  void SetNewMailReceived(bool on);
  void SetNewFaxReceived(bool on);

  // The number to try for a new message file; the first call after a Reset looks at the folder.
  uint32_t TakeNextMsgNumber();
  void SetNextMsgNumber(uint32_t number) { next_msg_number_ = number; }

 private:
  bool Append(const OutboundMsgEntry& entry);

  std::vector<OutboundMsgEntry> entries_;
  std::unordered_map<uint32_t, size_t> positions_;  // by message number
  size_t capacity_ = 0;
  size_t locked_count_ = 0;
  std::optional<uint32_t> next_msg_number_;
  uint32_t next_pseudo_number_ = kFirstPseudoNumber;
  Flags<IndexStatus> status_;
};

// Written by: console/programs, mail/outbound, mail/route, mail/send, mail/store, mail/unpack, session/fax.
inline NetmailIndex g_netmail_index;

}  // namespace qx
