// The records of the static queue FILQUEUE.QX: a header, then entries of varying length.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/text/net_address.h"
#include "foundation/time/date_time.h"
#include "platform/flags.h"

namespace qx {

struct FileQueueHeader {
  static constexpr size_t kSize = 1024;
  static constexpr int32_t kPackUnderWay = -1;

  Bytes Encode() const;

  // None when the signature or the revision is wrong.
  static std::optional<FileQueueHeader> Decode(ByteSpan bytes);

  UnixTime Created = 0;
  UnixTime PackedDate = 0;  // midnight of the day of the last pack
  int32_t PackMarker = 0;   // not 0: the entries are complete only in the pack's work copy
};

enum class FileQueueStatus : uint32_t {
  kKfs = 0x1,       // delete the file when the session is settled
  kKfsNow = 0x2,    // delete it right after sending
  kTfs = 0x4,       // truncate the file when the session is settled
  kTfsNow = 0x8,    // truncate it right after sending
  kArcmail = 0x20,  // the file is compressed mail
  kSent = 0x40,     // a transfer was attempted
  kAfter = 0x00020000,
  kNoExpiry = 0x00040000,  // an Until entry that the pack keeps after its time
  kUntil = 0x00080000,
  kHold = 0x00100000,  // sent only when the remote calls
  kCrash = 0x00200000,
  kImm = 0x00400000,           // ignores the restrictions of the event
  kOurCallsOnly = 0x00800000,  // sent only when we call, but no reason to call
  kSpool = 0x01000000,         // kind: send the files of a mask and delete them
  kFReq = 0x02000000,          // kind: file request
  kFile = 0x04000000,          // kind: send a file, or the files of a mask
  kSecondText = 0x08000000,
  kOperatorDeleted = 0x20000000,  // shown as deleted, but still to be settled by the pack
  kLock = 0x40000000,             // not sent
  kDel = 0x80000000,              // finished; dropped by the next pack
};
QX_FLAGS(FileQueueStatus);

inline constexpr Flags<FileQueueStatus> kFileQueueKinds =
    FileQueueStatus::kSpool | FileQueueStatus::kFReq | FileQueueStatus::kFile;

struct FileQueueEntry {
  static constexpr size_t kLengthSize = 2;  // of the word that begins a record and counts the bytes after it
  static constexpr size_t kMinLength = 17;
  static constexpr size_t kStatusOffset = 6;  // ModifierTime follows Status

  // The whole record, with its length word.
  Bytes Encode() const;

  // Takes a whole record; none when it is too short or a text runs over its end.
  static std::optional<FileQueueEntry> Decode(ByteSpan record);

  bool IsPoll() const { return !Status.Has(kFileQueueKinds); }

  // Whether the After or Until modifier, if there is one, holds at `now`.
  bool IsDueAt(UnixTime now) const;

  UnixTime EntryCreated = 0;
  Flags<FileQueueStatus> Status;
  UnixTime ModifierTime = 0;
  std::string AddressText;
  std::string FileName;    // the file, the mask or the requested name; empty for a poll
  std::string SecondText;  // the name to send a file as, or the password of a request

  // Not stored as such.
  NetAddress Address;  // what AddressText says; all 0 unless it has a zone and a net
  uint16_t Length = 0;
  int32_t Position = 0;  // of the record in the file
};

}  // namespace qx
