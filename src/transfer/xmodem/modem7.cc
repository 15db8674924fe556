/*
 * Passes a file name one character at a time, each answered by an ACK, and then checks it with a
 * one-byte sum. The receiver opens with a NAK, the sender answers with an ACK and the characters,
 * and SUB closes the name. The receiver then returns its sum, which the sender confirms with an
 * ACK or rejects with "u". A failed attempt starts over from the NAK, within one time limit that
 * covers all attempts on either side.
 */
#include "transfer/xmodem/modem7.h"

#include <numeric>

#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "transfer/support/transfer_log.h"
#include "transfer/xmodem/line_rules.h"

namespace qx {
namespace {

constexpr int kBaseLength = 8;
constexpr int kExtensionLength = 3;
constexpr size_t kMaxNameLength = kBaseLength + 1 + kExtensionLength;
constexpr uint8_t kNameRejected = 'u';
constexpr std::string_view kDroppedCharacters = "\"%*+,/:;<=>?\\|\xA6\xFF";

constexpr int kExchangeTenths = 600;
constexpr int kCharacterAckTenths = 70;
constexpr int kChecksumTenths = 60;

constexpr int kMaxNaks = 20;
constexpr int kQuietTenths = 5;
constexpr int kNakAnswerTenths = 50;
constexpr int kCharacterTenths = 15;
constexpr int kChecksumAckTenths = 20;

uint8_t NameChecksum(std::string_view characters) {
  // The sum starts from SUB, which is 26, and keeps the low byte: "AB" gives 26 + 65 + 66 = 157.
  // For "A" and ten blanks, 411 becomes 155.
  return static_cast<uint8_t>(std::accumulate(characters.begin(), characters.end(), int{ascii::kSub}));
}

bool AwaitNak(TransferLine& line, Deadline deadline) {
  while (const std::optional<uint8_t> byte = ReadAnsweringEnq(line, deadline)) {
    if (byte == ascii::kNak) return true;
  }
  return false;
}

bool OfferName(TransferLine& line, std::string_view field) {
  line.Write(ascii::kAck);
  line.Session().LogLine("Sending Modem7 filename");
  for (const char character : field) {
    // An ACK left over from before must not count as the answer to this character.
    line->PurgeInput();
    line.Write(static_cast<uint8_t>(character));
    if (!line.DropUntil(ascii::kAck, SetDeadline(kCharacterAckTenths))) return false;
  }

  line.Session().LogLine("Sending Modem7 filename checksum");
  line.Write(ascii::kSub);
  line.Session().LogLine("Waiting for Modem7 filename checksum");
  const std::optional<uint8_t> checksum = line.Read(SetDeadline(kChecksumTenths));
  // A missing checksum compares unequal too, so silence and a wrong sum both fail, and only the
  // log tells them apart.
  if (checksum == NameChecksum(field)) return true;
  if (checksum) {
    LogTransferDetail(line.Session(), "Modem7 filename checksum error");
  } else {
    line.Session().LogLine("? No Modem7 filename checksum received");
  }
  return false;
}

// Puts the dot back, and leaves out what no file name may hold.
std::string RebuildName(std::string_view characters) {
  std::string name;
  for (const char character : characters) {
    if (Contains(kDroppedCharacters, character) || name.size() >= kMaxNameLength) continue;
    const bool separator = character == ' ' || character == '.';
    // The dot goes in at the first blank or after eight characters: "README  TXT" becomes
    // "README.TXT" and "LONGNAMETXT" becomes "LONGNAME.TXT". Further blanks add nothing.
    if ((separator || name.size() == kBaseLength) && !Contains(name, '.')) name += '.';
    if (!separator) name += character;
  }
  // A dot alone stays, so that a blank name is not taken for the end of the batch.
  if (name.size() > 1 && name.back() == '.') name.pop_back();
  return name.empty() ? "." : name;
}

// None when the exchange must start again.
std::optional<std::string> CollectName(TransferLine& line, Deadline limit) {
  line.Session().LogLine("Receiving Modem7 filename");
  std::string characters;
  while (!DeadlinePassed(limit)) {
    const std::optional<uint8_t> byte = line.Read(SetDeadline(kCharacterTenths));
    if (!byte || byte == kNameRejected) break;
    if (byte == ascii::kEot) return "";
    if (byte == ascii::kSub) {
      // The sum covers the characters as they arrived, padding included, because the sender
      // computes its own over the same field. The cleaned name would not match.
      line.Write(NameChecksum(characters));
      if (line.Read(SetDeadline(kChecksumAckTenths)) != ascii::kAck) break;
      return RebuildName(characters);
    }
    // Such a byte is neither kept nor acknowledged. If it was a damaged character, the sender
    // waits for its ACK, the next read here runs out, and the exchange starts again.
    if (*byte < ' ' || byte == ascii::kDel) {
      line.Session().LogLine("? Illegal character in filename (" + std::to_string(*byte) + ")");
    } else {
      characters += static_cast<char>(*byte);
      line.Write(ascii::kAck);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string Modem7Name(std::string_view name) {
  // In capitals, because a small "u" would break the exchange off.
  const std::string capitals = UpperCaseStr(name);
  const size_t dot = capitals.find('.');
  // Without a dot the name runs on into the extension: "longfilename" gives "LONGFILENAM", which
  // RebuildName() turns into "LONGFILE.NAM".
  if (dot == std::string::npos) return FitText(capitals, kBaseLength + kExtensionLength);
  // Only the first dot divides the name, so "archive.tar.gz" gives "ARCHIVE TAR".
  return FitText(capitals.substr(0, dot), kBaseLength) + FitText(capitals.substr(dot + 1), kExtensionLength);
}

bool SendModem7Name(TransferLine& line, std::string_view name) {
  const std::string field = Modem7Name(name);
  const Deadline limit = SetDeadline(kExchangeTenths);
  while (!line.Broken() && AwaitNak(line, limit)) {
    if (OfferName(line, field)) {
      line->PurgeInput();
      // CollectName() accepts the name only on this ACK.
      line.Write(ascii::kAck);
      return true;
    }
    // This makes the receiver drop what it has collected and send a new NAK, for which the loop
    // waits.
    line.Write(kNameRejected);
  }
  if (!line.Aborted()) line.Session().LogLine("? Unable to transmit Modem7 filename");
  return false;
}

std::optional<std::string> ReceiveModem7Name(TransferLine& line) {
  const Deadline limit = SetDeadline(kExchangeTenths);
  for (int naks = 0; naks < kMaxNaks && !DeadlinePassed(limit) && !line.Broken(); ++naks) {
    // A sender that has taken a name we did not hear it accept answers our NAK with a block, in which an ACK or an EOT
    // must not pass for its answer to the next one.
    line.DropUntilQuiet(kQuietTenths, limit);
    line.Write(ascii::kNak);
    const std::optional<uint8_t> answer = line.Read(SetDeadline(kNakAnswerTenths));
    if (answer == ascii::kEot) return "";
    if (answer != ascii::kAck) continue;
    // An empty name is still a value, so the end of the batch is returned here, while a failed
    // exchange costs one more NAK.
    if (std::optional<std::string> name = CollectName(line, limit)) return name;
  }
  return std::nullopt;
}

}  // namespace qx
