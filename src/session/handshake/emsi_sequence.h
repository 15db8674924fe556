// The control sequences of EMSI and IEMSI: "**EMSI_", a three-letter type and a CRC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

class Connection;

// A sequence, or the header of a packet, behind its two asterisks.
inline constexpr size_t kEmsiSequenceLength = 12;
inline constexpr size_t kEmsiCrcDigits = 4;

// EMSI is a seven-bit protocol, and a line may set the eighth bit for parity.
constexpr char WithoutParity(uint8_t byte) { return static_cast<char>(byte & 0x7F); }

enum class EmsiEnding { kNone, kCarriageReturn };

// `body` as it goes on the line: two asterisks before it, its CRC-16 in hexadecimal behind it.
std::string EmsiFrame(std::string_view body, EmsiEnding ending);

// Whether `text` ends in the CRC digits, in either case, of what stands before them.
bool EndsInEmsiCrc(std::string_view text);

// Writes the sequence of a type such as "REQ" to the line in one block; returns the number of bytes written.
size_t EmsiSendSequence(Connection& line, std::string_view type, EmsiEnding ending = EmsiEnding::kCarriageReturn);

// Whether these twelve characters, in either case, end in the CRC of the first eight.
bool EmsiCheckSequence(std::string_view sequence);

// Whether `text` is, in either case, the valid sequence of that type.
bool IsEmsiSequence(std::string_view text, std::string_view type);

// Gathers the printable characters that arrive behind the last asterisk.
class EmsiCollector {
 public:
  // True when the character has made the text exactly as long as a sequence.
  bool Add(uint8_t byte);

  void Clear() { text_.clear(); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace qx
