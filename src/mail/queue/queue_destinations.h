// Which systems the static queue gives a reason to call. The folder scan asks before it reads the messages and takes
// the answer up afterwards; in between it lies in FILQNTMP.$$$ in the outbound directory.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "mail/queue/file_queue.h"

namespace qx {

enum class QueueDestinationFlag : uint16_t {
  kCrash = 0x01,
  kImmediate = 0x02,
  kRequests = 0x20,
  kFiles = 0x40,
};
QX_FLAGS(QueueDestinationFlag);

// An address has up to three: one for its files, one for its requests and one for its other entries.
struct QueueDestinationRecord {
  static constexpr size_t kSize = 10;

  void Encode(ByteWriter& out) const;
  static QueueDestinationRecord Decode(ByteReader& in);

  bool Has(Flags<QueueDestinationFlag> flags) const { return Marks.Has(flags); }

  NetAddress Address;
  Flags<QueueDestinationFlag> Marks;
};

// Whether the current event lets an entry of this kind be sent.
bool EventAllows(const FileQueueEntry& entry);

// Writes the list, unless it is empty, and returns the number of its records. None after a failure, which is shown.
std::optional<size_t> BuildDestinationList(FileQueue& queue);

// Reads the list and deletes it. None after a failure, which is shown.
std::optional<std::vector<QueueDestinationRecord>> TakeDestinationList();

}  // namespace qx
