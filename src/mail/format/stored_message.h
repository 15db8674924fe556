// A message of the NetMail folder (*.MSG): a 190-byte header, then the text. The layout is that of FTS-0001.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/text/bytes.h"
#include "foundation/time/date_time.h"
#include "platform/flags.h"

namespace qx {

enum class MsgAttribute : uint16_t {
  kPrivate = 0x0001,
  kCrash = 0x0002,
  kReceived = 0x0004,
  kSent = 0x0008,
  kFileAttached = 0x0010,
  kInTransit = 0x0020,
  kOrphan = 0x0040,
  kKillSent = 0x0080,
  kLocal = 0x0100,
  kHoldForPickup = 0x0200,
  kUnused = 0x0400,
  kFileRequest = 0x0800,
  kReturnReceiptRequest = 0x1000,
  kIsReturnReceipt = 0x2000,
  kAuditRequest = 0x4000,
  kFileUpdateRequest = 0x8000,
};
QX_FLAGS(MsgAttribute);

inline constexpr Flags<MsgAttribute> kRequestAttributes = MsgAttribute::kFileRequest | MsgAttribute::kFileUpdateRequest;

// The sender's name under which mail processors attach their compressed mail.
inline constexpr std::string_view kArcmailSender = "ARCmail";

// A text field of the header. It keeps whatever another program left behind the NUL, because a header is recognised
// by the checksum of all its bytes and is written back whole.
template <size_t N>
struct MsgField {
  static constexpr size_t kSize = N;
  static constexpr size_t kMaxLength = N - 1;  // of a text that leaves room for its NUL

  // The characters before the first NUL, at most `max_length`.
  std::string Text(size_t max_length = kMaxLength) const { return AsciizToStr(ByteSpan(Raw).first(max_length)); }

  // Stores at most kMaxLength characters and fills the rest with NULs.
  void Set(std::string_view text) {
    Raw.fill(0);
    std::copy_n(text.begin(), std::min(text.size(), kMaxLength), Raw.begin());
  }

  std::array<uint8_t, N> Raw{};
};

using MsgDateField = MsgField<20>;
using MsgNameField = MsgField<36>;
using MsgSubjectField = MsgField<72>;

// Zones and points are not in the header: they travel in kludge lines (kludges.h).
struct StoredMsgHeader {
  static constexpr size_t kSize = 190;

  Bytes Encode() const;
  static StoredMsgHeader Decode(ByteSpan bytes);

  // The CRC-16 by which the index tells that the file still holds the message it was made from.
  uint16_t Crc() const;

  MsgNameField FromUserName;
  MsgNameField ToUserName;
  MsgSubjectField Subject;  // the file names of an attach or a request
  MsgDateField DateTime;
  uint16_t TimesRead = 0;
  uint16_t DestNode = 0;
  uint16_t OrigNode = 0;
  uint16_t Cost = 0;
  uint16_t OrigNet = 0;
  uint16_t DestNet = 0;
  DateStamp DateWritten;
  DateStamp DateArrived;
  uint16_t ReplyTo = 0;
  Flags<MsgAttribute> Attribute;
  uint16_t NextReply = 0;
};

// The date text of a message written at `time`: "05 Mar 97  09:07:03".
std::string MakeMsgDateTime(const DateTimeRec& time);

}  // namespace qx
