// A bundle (*.QXB) names one system and lists what is to go to it. It holds message numbers, not mail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/kes_file.h"
#include "foundation/text/bytes.h"

namespace qx {

struct BundleHeader {
  static constexpr size_t kSize = 44;

  uint32_t Created = 0;
  uint32_t MessageRecords = 0;  // Those not cancelled; polls and queue items count too.
  uint16_t FailedSessions = 0;
  uint16_t AddressRecords = 0;  // Those not cancelled.
  uint32_t AddressCrc = 0;

  Bytes Encode() const;
  static BundleHeader Decode(ByteSpan bytes);
};

// The signature and revision with which both a bundle and the bundle table begin.
inline constexpr std::string_view kBundleSignature{"QXBSIG\x1A\0", 8};
inline constexpr uint16_t kBundleRevision = 0x0100;

// The low half of a record's kind byte.
enum class BundleContent : uint8_t {
  kPlainMessage = 0,
  kScript = 1,
  kAddress = 2,
  kFurtherAddress = 3,
  kPoll = 4,
  kRenamedAttach = 0xA,
  kAttach = 0xB,
  kUpdateRequest = 0xC,
  kRequest = 0xD,
};

// A record's kind byte.
struct BundleRecordKind {
  BundleContent Content = BundleContent::kPlainMessage;
  bool QueueItem = false;  // The text is the number of a static-queue pseudo-message.
  bool Message = false;    // The text is the number of a NetMail message or of a poll pseudo-message.
  bool Prepared = false;   // Added between calls, not during a session.
  bool Cancelled = false;

  bool IsAttach() const { return Content == BundleContent::kAttach || Content == BundleContent::kRenamedAttach; }
  bool IsRequest() const { return Content == BundleContent::kRequest || Content == BundleContent::kUpdateRequest; }

  uint8_t Encode() const;
  static BundleRecordKind Decode(uint8_t byte);
  bool operator==(const BundleRecordKind&) const = default;
};

inline constexpr BundleRecordKind kScriptRecord{.Content = BundleContent::kScript};
inline constexpr BundleRecordKind kAddressRecord{.Content = BundleContent::kAddress};

struct BundleRecord {
  BundleRecordKind Kind;
  std::string Text;
  int64_t Position = 0;

  // The text as a message number; none unless it is a decimal number above 0.
  std::optional<uint32_t> Number() const;
};

// One bundle file. Records are appended and cancelled, never removed. The counts in the header follow in memory, and
// reach the disk with BundleWriteHeader. Every operation leaves its outcome in Error().
class BundleFile {
 public:
  // Creates or overwrites the file. On failure no file is left.
  [[nodiscard]] bool BundleFileCreate(const std::string& path, const BundleHeader& header);
  [[nodiscard]] bool BundleFileOpen(const std::string& path);
  // A close that fails leaves its reason in Error(); one that succeeds leaves Error() as it was.
  void BundleFileClose();
  bool IsOpen() const { return file_.IsOpen(); }

  BundleHeader& Header() { return header_; }
  [[nodiscard]] bool BundleWriteHeader();

  // Adds a record at the end. Reading goes on where it was.
  [[nodiscard]] bool BundleAppendRecord(BundleRecordKind kind, std::string_view text);

  // Cancels a record that was read from this file. Reading goes on where it was.
  [[nodiscard]] bool BundleCancelRecord(const BundleRecord& record);

  void BundleRewind() { read_position_ = BundleHeader::kSize; }

  // The next record that is not cancelled. None at the end of the file, and on failure: see Failed().
  std::optional<BundleRecord> BundleReadRecord();

  // The numbers of the messages and pseudo-messages that the bundle lists; after a failure, those found before it.
  std::vector<uint32_t> ListedNumbers();

  // The first record of that kind in the whole file; none as for BundleReadRecord.
  std::optional<BundleRecord> BundleFindRecord(BundleRecordKind kind);

  KesErrorCode Error() const { return error_; }
  bool Failed() const { return error_ != KesErrorCode::kNone; }

 private:
  bool Begin();
  bool Note(bool succeeded);
  std::optional<BundleRecord> ReadAnyRecord();

  KesFile file_;
  BundleHeader header_;
  int64_t read_position_ = 0;
  KesErrorCode error_ = KesErrorCode::kNone;
};

}  // namespace qx
