/*
 * Converts the setup structures to and from a fixed-size image, and login profiles to and from
 * their records. Encoding and decoding run the same layout functions over a writer or a reader, so
 * both directions agree on every mapped field. Decode does not check the image; a caller that
 * depends on its integrity has to call Verify first.
 */
#include "startup/config/setup_file.h"

#include <algorithm>

#include "foundation/text/bytes.h"
#include "foundation/text/checksums.h"
#include "platform/code_page.h"
#include "startup/config/setup_layout.h"

namespace qx {
namespace {

using setup_layout::kMailerSection;

constexpr std::array<uint8_t, 5> kSignature = {'K', 'a', 'L', 'u', 0};
constexpr size_t kRevisionOffset = 0x0005;
constexpr uint16_t kRevision = 0x0100;
constexpr size_t kBodyCrcOffset = 0x0007;
constexpr size_t kFileCrcOffset = 0x3967;
constexpr size_t kIndicatorOffset = 0x2D10;
constexpr std::array<uint8_t, 3> kIndicator = {2, 0x1A, 0};
constexpr size_t kUserFormatOffset = 0x2D13;
constexpr uint32_t kUserFormat = 0x94053100;

// Fields that only older files use.
constexpr size_t kOldAnswerString = kMailerSection + 0x406;
constexpr size_t kOldAnswerLength = 11;
constexpr size_t kOldBbsName = kMailerSection + 0x4FB;
constexpr size_t kOldUserNameLength = 29;

// Starts just behind its own four bytes at 0x0007 and stops before the file checksum, which fills
// the last four bytes: 0x3967 + 4 = 14699.
uint32_t BodyCrc(ByteSpan image) { return Crc32Of(image.first(kFileCrcOffset).subspan(kMailerSection)); }
uint32_t FileCrc(ByteSpan image) { return Crc32Of(image.first(kFileCrcOffset)); }

bool Holds(ByteSpan image, size_t offset, ByteSpan expected) {
  return std::ranges::equal(image.subspan(offset, expected.size()), expected);
}

// Before the user-format marker, the room of the further addresses and of the BBS name held other things, and a user's
// name was not terminated.
void RepairOldFormat(const FieldReader& image, SystemSetup& system) {
  // MapSetupFile has already filled entries 11 to 30 from bytes that meant something else in such
  // a file, so they are emptied again.
  std::ranges::fill(std::span(system.AkaTable).subspan(setup_layout::kAkasOfOlderFiles), NetAddress{});
  image.Text(kOldBbsName, setup_layout::kBbsNameLength, system.BbsName);
  for (ConfiguredUser& user : system.ConfiguredUsers) user.Name.resize(std::min(user.Name.size(), kOldUserNameLength));
}

}  // namespace

std::vector<uint8_t> SetupFile::Encode() const {
  std::vector<uint8_t> image(kSize);
  const FieldWriter writer{image};
  setup_layout::MapSetupFile(FieldMap(writer), *this);
  writer.Raw(0, kSignature);
  writer.Number(kRevisionOffset, kRevision);
  writer.Raw(kIndicatorOffset, kIndicator);
  writer.Number(kUserFormatOffset, kUserFormat);
  // The file checksum also covers the bytes of the body checksum, so this one is stored first.
  // Fields and markers must be in place before either is computed.
  writer.Number(kBodyCrcOffset, BodyCrc(image));
  writer.Number(kFileCrcOffset, FileCrc(image));
  return image;
}

// The first failed test decides the message: a wrong revision is reported even if the signature is
// wrong too.
std::string_view SetupFile::Verify(ByteSpan image) {
  ByteReader reader(image);
  if (reader.At(kRevisionOffset).U16() != kRevision) return "System file revision level mismatch";
  if (!Holds(image, 0, kSignature)) return "Fingerprint missing or invalid";
  if (reader.At(kBodyCrcOffset).U32() != BodyCrc(image) || reader.At(kFileCrcOffset).U32() != FileCrc(image)) {
    return "System data integrity violation";
  }
  if (!Holds(image, kIndicatorOffset, kIndicator)) return "Invalid qxsetup revision indicator";
  return {};
}

SetupFile SetupFile::Decode(ByteSpan image, NameFields names) {
  SetupFile file;
  const FieldReader reader{image};
  setup_layout::MapSetupFile(FieldMap(reader), file,
                             names == NameFields::kWhole ? setup_layout::kWholeFields : setup_layout::NameLengths{});
  // Has to follow the mapping, since it replaces values that the mapping has just read.
  if (ByteReader(image).At(kUserFormatOffset).U32() != kUserFormat) RepairOldFormat(reader, file.System);
  std::string& answer = file.Mailer.Modem.FirstAnswerString;
  // Depends on the present field being empty, not on the user-format marker, so it applies to
  // newer files as well.
  if (answer.empty()) reader.Text(kOldAnswerString, kOldAnswerLength, answer);
  return file;
}

// Clearing first keeps old contents of the caller's buffer out of bytes that the mapping leaves
// alone.
void TerminalProfile::Encode(std::span<uint8_t, kSize> bytes) const {
  std::ranges::fill(bytes, 0);
  setup_layout::MapProfile(FieldMap(FieldWriter{bytes}), *this);
}

TerminalProfile TerminalProfile::Decode(std::span<const uint8_t, kSize> bytes) {
  TerminalProfile profile;
  setup_layout::MapProfile(FieldMap(FieldReader{bytes}), profile);
  return profile;
}

// Upper case makes "abc" and "ABC" give the same pair. Both checksums run over the same text and
// differ in their starting value.
ServerPasswordCheck ServerPasswordCheck::Of(std::string_view password) {
  const std::string text = UpperCaseStr(password);
  return {Crc32Of(AsBytes(text)), UpdateCrc32(kSecondSeed, AsBytes(text))};
}

}  // namespace qx
