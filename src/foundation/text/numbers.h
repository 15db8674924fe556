// Numbers as text and back. Plain decimal texts come from std::to_string.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

inline constexpr int kBytesPerKb = 1024;

constexpr int64_t RoundedKb(int64_t bytes) { return (bytes + kBytesPerKb / 2) / kBytesPerKb; }

// Right-justified in `width`, with blanks or with zeros.
std::string LongToStrWidth(int64_t number, int width);
std::string ZeroPadded(int64_t number, int width);

// With `separator` between groups of three digits, right-justified in `width`.
std::string LongToGroupedStr(int64_t number, int width, char separator);

// Upper-case hexadecimal, of 8, 4 and 2 digits.
std::string LongToHex(uint32_t value);
std::string WordToHex(uint16_t value);
std::string ByteToHex(uint8_t value);

std::string LongToOctal(uint32_t value);

std::optional<int> HexDigitValue(char c);

// The first 4 or 8 characters as a hexadecimal number; any other character counts as the digit 0.
uint16_t HexToWord(std::string_view text);
uint32_t HexToLong(std::string_view text);

// The octal digits of the text; other characters are skipped.
uint32_t OctalToLong(std::string_view text);

// The whole text as a number. Leading blanks and a sign are allowed, and "$" introduces hexadecimal digits.
std::optional<int32_t> ParseInteger(std::string_view text);

// The number that is left when every character that disturbs it is dropped: "13th" gives 13. And its low 16 bits.
int32_t DigitsToInteger(std::string_view text);
inline uint16_t DigitsToWord(std::string_view text) { return static_cast<uint16_t>(DigitsToInteger(text)); }

// The run of at most `max_count` digits at the index `start`; none when no digit stands there.
std::optional<uint16_t> TakeDigitsAt(std::string_view text, size_t start, size_t max_count);

}  // namespace qx
