#include "foundation/text/numbers.h"

#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr std::string_view kDigitChars = "0123456789ABCDEF";

std::string Digits(uint32_t value, uint32_t base, int width) {
  std::string text;
  for (; value != 0; value /= base) text.insert(text.begin(), kDigitChars[value % base]);
  return PadLeft(text, width, '0');
}

struct Reading {
  int32_t Value = 0;
  std::optional<size_t> StoppedAt;  // The index of the character that is in the way; the length when one is missing.
};

Reading ReadInteger(std::string_view text) {
  size_t i = std::min(text.find_first_not_of(' '), text.size());
  const bool negative = text.substr(i).starts_with('-');
  if (negative || text.substr(i).starts_with('+')) ++i;
  const bool hexadecimal = text.substr(i).starts_with('$');
  if (hexadecimal) ++i;
  if (i == text.size()) return {0, i};

  const int base = hexadecimal ? 16 : 10;
  const int64_t limit = hexadecimal ? int64_t{UINT32_MAX} : int64_t{INT32_MAX} + (negative ? 1 : 0);
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexDigitValue(text[i]).value_or(base);
    value = value * base + digit;
    if (digit >= base || value > limit) return {0, i};
  }
  return {static_cast<int32_t>(negative ? -value : value)};
}

}  // namespace

std::string LongToStrWidth(int64_t number, int width) { return PadLeft(std::to_string(number), width); }
std::string ZeroPadded(int64_t number, int width) { return PadLeft(std::to_string(number), width, '0'); }

std::string LongToGroupedStr(int64_t number, int width, char separator) {
  std::string text = std::to_string(number);
  const int first_digit = number < 0 ? 1 : 0;
  for (int i = static_cast<int>(text.size()) - 3; i > first_digit; i -= 3) text.insert(i, 1, separator);
  return PadLeft(text, width);
}

std::string LongToHex(uint32_t value) { return Digits(value, 16, 8); }
std::string WordToHex(uint16_t value) { return Digits(value, 16, 4); }
std::string ByteToHex(uint8_t value) { return Digits(value, 16, 2); }
std::string LongToOctal(uint32_t value) { return Digits(value, 8, 1); }

std::optional<int> HexDigitValue(char c) {
  if (kDigits.Has(c)) return c - '0';
  if (kHexDigits.Has(c)) return UpCaseChar(c) - 'A' + 10;
  return std::nullopt;
}

uint16_t HexToWord(std::string_view text) { return HexToLong(text.substr(0, 4)); }

uint32_t HexToLong(std::string_view text) {
  uint32_t value = 0;
  for (const char c : text.substr(0, 8)) value = value * 16 + HexDigitValue(c).value_or(0);
  return value;
}

uint32_t OctalToLong(std::string_view text) {
  uint32_t value = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '7') value = value * 8 + (c - '0');
  }
  return value;
}

std::optional<int32_t> ParseInteger(std::string_view text) {
  const Reading reading = ReadInteger(text);
  if (reading.StoppedAt) return std::nullopt;
  return reading.Value;
}

int32_t DigitsToInteger(std::string_view text) {
  for (std::string rest(text); !rest.empty();) {
    const Reading reading = ReadInteger(rest);
    if (!reading.StoppedAt) return static_cast<int32_t>(reading.Value);
    rest.erase(std::min(*reading.StoppedAt, rest.size() - 1), 1);
  }
  return 0;
}

std::optional<uint16_t> TakeDigitsAt(std::string_view text, size_t start, size_t max_count) {
  size_t count = 0;
  while (count < max_count && start < text.size() - count && kDigits.Has(text[start + count])) ++count;
  if (count == 0) return std::nullopt;
  return DigitsToWord(text.substr(start, count));
}

}  // namespace qx
