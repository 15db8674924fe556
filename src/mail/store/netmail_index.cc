/*
 * Holds the entries of the current event in a vector of fixed capacity, with a map from message
 * number to position. Reset sets the capacity, and Append, through which entries are added,
 * refuses what exceeds it. Messages bring their own numbers, while queue items and polls get
 * pseudo numbers counted from kFirstPseudoNumber. The class also hands out the numbers for new
 * messages and keeps them above those it has seen.
 */
#include "mail/store/netmail_index.h"

#include <algorithm>

#include "foundation/status/main_screen.h"
#include "mail/store/netmail_folder.h"
#include "startup/config/system_setup.h"

namespace qx {

void NetmailIndex::Reset(size_t capacity) {
  entries_.clear();
  // Append never outgrows this reservation, so the vector does not move, and pointers from
  // FindMsgEntry and EntriesWithout hold until the next Reset.
  entries_.reserve(capacity);
  positions_.clear();
  capacity_ = capacity;
  locked_count_ = 0;
  // No value means not known yet; TakeNextMsgNumber then lists the folder.
  next_msg_number_.reset();
  next_pseudo_number_ = kFirstPseudoNumber;
}

void NetmailIndex::Restore(size_t capacity, std::span<const OutboundMsgEntry> entries, size_t locked_count,
                           Flags<IndexStatus> status) {
  Reset(capacity);
  locked_count_ = locked_count;
  SetStatusBits(status);
  // A number whose file is gone stays taken while it has an entry: a bundle may still name it.
  uint32_t next_number = NextFreeMsgNumber();
  for (const OutboundMsgEntry& entry : entries) {
    Append(entry);
    // Pseudo numbers are left out, or new messages would be numbered in their range. With 20.MSG
    // as the highest file and an entry for 25, the next number is 26.
    if (entry.Number < kFirstPseudoNumber) next_number = std::max(next_number, entry.Number + 1);
  }
  next_msg_number_ = next_number;
}

bool NetmailIndex::AddMsgEntry(const OutboundMsgEntry& entry) {
  if (!Append(entry)) return false;
  // An unknown next number stays unknown, as the folder listing will supply it when it is needed.
  if (next_msg_number_) next_msg_number_ = std::max(*next_msg_number_, entry.Number + 1);
  return true;
}

// Restored entries may hold pseudo numbers already, so numbers in use are skipped. The counter is
// not moved on after adding: the next call finds the number taken and steps past it, and a refused
// entry uses none up.
bool NetmailIndex::AddPseudoEntry(OutboundMsgEntry entry) {
  while (positions_.contains(next_pseudo_number_)) ++next_pseudo_number_;
  entry.Number = next_pseudo_number_;
  return Append(entry);
}

bool NetmailIndex::AddPollDescriptor(const NetAddress& address) {
  return AddPseudoEntry({.Destination = address,
                         .RouteTo = address,
                         .RouteFlags = RouteFlag::kQualified | RouteFlag::kPoll | RouteFlag::kDirect,
                         .Origin = g_system.MainAddress(),
                         .Attribute = MsgAttribute::kCrash | MsgAttribute::kLocal | MsgAttribute::kUnused,
                         .KludgeFlags = KludgeFlag::kPoll | KludgeFlag::kDir});
}

OutboundMsgEntry* NetmailIndex::FindMsgEntry(uint32_t number) {
  const auto found = positions_.find(number);
  return found == positions_.end() ? nullptr : &entries_[found->second];
}

std::vector<OutboundMsgEntry*> NetmailIndex::EntriesWithout(Flags<RouteFlag> excluded) {
  std::vector<OutboundMsgEntry*> selection;
  for (OutboundMsgEntry& entry : entries_) {
    // Locked entries and those with number 0 are left out, whatever flags are excluded.
    if (!entry.RouteFlags.Has(excluded) && !entry.Locked && entry.Number != 0) selection.push_back(&entry);
  }
  return selection;
}

// The main screen draws the two indicators, so their bits live in g_mail_indicators.
Flags<IndexStatus> NetmailIndex::StatusBits() const {
  Flags<IndexStatus> status = status_;
  status.Set(IndexStatus::kNewMail, g_mail_indicators.NewMailReceived);
  status.Set(IndexStatus::kNewFax, g_mail_indicators.NewFaxReceived);
  return status;
}

void NetmailIndex::SetStatusBits(Flags<IndexStatus> status) {
  // The two indicator bits in status_ do not count, because StatusBits overwrites them with the
  // values stored here.
  status_ = status;
  SetNewMailReceived(status.Has(IndexStatus::kNewMail));
  SetNewFaxReceived(status.Has(IndexStatus::kNewFax));
}

void NetmailIndex::SetNewMailReceived(bool on) { g_mail_indicators.NewMailReceived = on; }

void NetmailIndex::SetNewFaxReceived(bool on) { g_mail_indicators.NewFaxReceived = on; }

uint32_t NetmailIndex::TakeNextMsgNumber() {
  if (!next_msg_number_) next_msg_number_ = NextFreeMsgNumber();
  // A number once taken is not offered again before a Reset, even if the caller fails to create
  // its file.
  return (*next_msg_number_)++;
}

bool NetmailIndex::Append(const OutboundMsgEntry& entry) {
  if (entries_.size() >= capacity_) return false;
  // The size before the push is the new entry's position. If a number is added twice, lookups find
  // the later entry.
  positions_[entry.Number] = entries_.size();
  entries_.push_back(entry);
  return true;
}

}  // namespace qx
