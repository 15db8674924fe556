// The bundle table is the mailer's call list: one slot for each bundle, with its state and its call attempts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/text/bytes.h"
#include "foundation/text/net_address.h"
#include "platform/flags.h"

namespace qx {

enum class BundleStatus : uint16_t {
  kInUse = 0x1,
  kHasText = 0x2,         // The bundle names a dial script.
  kCrash = 0x40,          // It holds crash or immediate mail.
  kSessionBundle = 0x80,  // Mail was put into it during a session, for the connected remote.
  kSessionMark = 0x100,   // It was packed for the current session.
  kHold = 0x400,          // Not to be called; waits for the system to call.
  kPriority = 0x800,      // To be called first.
  kAllSent = 0x2000,
  kFinished = 0x4000,  // No more calls, but what is left can still be picked up.
  kDeleted = 0x8000,
};
QX_FLAGS(BundleStatus);

struct BundleSlot {
  static constexpr uint32_t kNoAddressCrc = 0xFFFFFFFF;

  uint16_t Attempts = 0;
  Flags<BundleStatus> Status;
  uint32_t AddressCrc = 0;

  // Nothing waits in it, so the slot may be given to another system.
  bool IsFree() const;
  // It has mail and has not been given up.
  bool IsLive() const;
  bool IsToBeCalled() const;
};

// The checksum by which bundles are searched for an address.
uint32_t BundleAddressCrc(const NetAddress& address);

struct BundleCounts {
  int Active = 0;  // Live bundles.
  int Held = 0;    // Those of them that are on hold.
};

// Slots are numbered from 1. The encoded form is the bundle info cache.
struct BundleTable {
  static constexpr size_t kSize = 4118;
  static constexpr int kMaxSlots = 512;

  std::vector<BundleSlot> Slots;
  uint16_t LastChosenSlot = 0;
  uint32_t NameBase = 0;  // The number in the file name of slot 1.
  char EventTag = 0;      // The event for which the table was built.
  uint16_t EventNumber = 0;

  int SlotsUsed() const { return static_cast<int>(Slots.size()); }
  bool HasSlot(int slot) const { return slot >= 1 && slot <= SlotsUsed(); }
  BundleSlot& Slot(int slot) { return Slots.at(static_cast<size_t>(slot - 1)); }
  const BundleSlot& Slot(int slot) const { return Slots.at(static_cast<size_t>(slot - 1)); }

  // The number from which a slot's bundle and its packet take their names.
  uint32_t FileNumber(int slot) const { return NameBase + static_cast<uint32_t>(slot - 1); }
  std::optional<int> SlotOfFileNumber(uint32_t number) const;

  BundleCounts CountBundles() const;

  Bytes Encode() const;
  // None when the signature, the revision or the number of slots is wrong.
  static std::optional<BundleTable> Decode(ByteSpan bytes);
};

}  // namespace qx
