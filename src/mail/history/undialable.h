// NODIAL.QX: the systems whose phone number keeps failing. A mark belongs to the number, so a new one in the nodelist
// makes the system dialable again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/files/kes_file.h"
#include "foundation/text/net_address.h"

namespace qx {

struct UndialableEntry {
  static constexpr size_t kSize = 14;
  static constexpr uint16_t kUndialableWeight = 3;

  void Encode(std::span<uint8_t, kSize> bytes) const;
  static UndialableEntry Decode(std::span<const uint8_t, kSize> bytes);

  NetAddress Address;
  uint32_t PhoneCrc = 0;  // of the number as the nodelist has it
  uint16_t Weight = 0;

  bool operator==(const UndialableEntry&) const = default;
};

uint32_t PhoneChecksum(std::string_view listed_phone);

// The file and a copy of its entries. Failures leave their reason in LastKesError.
class UndialableList {
 public:
  static constexpr size_t kMaxEntries = 200;

  enum class Access : uint8_t { kRead, kUpdate };
  enum class Wait : uint8_t { kShort, kLong };

  // For reading, a missing file is an empty list. For an update it is created, and other tasks cannot write until
  // Close.
  [[nodiscard]] bool Open(Access access, Wait wait);
  [[nodiscard]] bool Read();
  [[nodiscard]] bool Write();
  bool Close();
  // Empties the list and deletes the file.
  void Delete();

  // Adds to the weight of the node's number. False for an unlisted node, and, unless the weight makes it undialable at
  // once, for one that is cheaper to call than the configured minimum.
  bool AddUndialableWeight(const NetAddress& address, int weight);

  std::vector<UndialableEntry>& Entries() { return entries_; }

 private:
  KesFile file_;
  std::vector<UndialableEntry> entries_;
};

enum class Dialability : uint8_t {
  kDialable,
  kUndialable,
  kUnknown,  // the list could not be read, which is logged; the node counts as dialable
};
Dialability IsNodeDialable(const NetAddress& address);

// Adds a failure of weight 1 to 3 to the file. False when the file failed, which is logged.
bool RecordUndialable(const NetAddress& address, int weight);

}  // namespace qx
