/*
 * Maps code page 437 bytes to Unicode glyphs and back, and changes case within the code page. Two
 * glyph strings, indexed by byte, cover the ranges on either side of printable ASCII, while the
 * case tables are built at compile time. GlyphText joins these parts to turn a whole text into
 * UTF-8.
 */
#include "platform/code_page.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace qx {
namespace {

constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kFirstSpecial = 0x7F;

constexpr std::u32string_view kControlGlyphs = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

// From kFirstSpecial on.
constexpr std::u32string_view kSpecialGlyphs =
    U"⌂"
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"
    U"\u00A0";

// The two strings pair up by position, as with \x80 here and \x87 below, so a letter must be added
// to both at the same place.
constexpr std::string_view kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x80\x8E\x8F\x90\x92\x99\x9A\xA5";
constexpr std::string_view kSmallLetters = "abcdefghijklmnopqrstuvwxyz\x87\x84\x86\x82\x91\x94\x81\xA4";

// Starts as the identity, so a character missing from `from` maps to itself. The cast to uint8_t
// keeps bytes from 0x80 up from becoming negative indexes.
constexpr std::array<char, 256> BuildCaseTable(std::string_view from, std::string_view to) {
  std::array<char, 256> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<char>(i);
  for (size_t i = 0; i < from.size(); ++i) table[static_cast<uint8_t>(from[i])] = to[i];
  return table;
}

constexpr auto kUpperCase = BuildCaseTable(kSmallLetters, kCapitals);
constexpr auto kLowerCase = BuildCaseTable(kCapitals, kSmallLetters);

}  // namespace

char UpCaseChar(char c) { return kUpperCase[static_cast<uint8_t>(c)]; }
char LowCaseChar(char c) { return kLowerCase[static_cast<uint8_t>(c)]; }

std::string UpperCaseStr(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpCaseChar(c);
  return result;
}

std::string LowerCaseStr(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = LowCaseChar(c);
  return result;
}

char32_t GlyphOf(char c) {
  const auto byte = static_cast<uint8_t>(c);
  if (byte < kFirstPrintable) return kControlGlyphs[byte];
  // Byte 0x82 takes index 0x82 - 0x7F = 3, which is é.
  return byte < kFirstSpecial ? byte : kSpecialGlyphs[byte - kFirstSpecial];
}

std::string GlyphText(std::string_view text) {
  // Printable ASCII is its own glyph, and most texts hold nothing else.
  const auto is_plain = [](char c) {
    const auto byte = static_cast<uint8_t>(c);
    return byte >= kFirstPrintable && byte < kFirstSpecial;
  };
  std::string glyphs;
  glyphs.reserve(text.size());
  for (auto at = text.begin(); at != text.end();) {
    // Copies each plain run in one piece, then converts the single special byte that ended it.
    const auto plain_end = std::find_if_not(at, text.end(), is_plain);
    glyphs.append(at, plain_end);
    if (plain_end == text.end()) break;
    AppendUtf8(GlyphOf(*plain_end), glyphs);
    at = plain_end + 1;
  }
  return glyphs;
}

std::optional<char> CharOfGlyph(char32_t glyph) {
  if (glyph >= kFirstPrintable && glyph < kFirstSpecial) return static_cast<char>(glyph);
  // Control glyphs are not searched, so ☺ gives nullopt although GlyphOf(1) shows it.
  const size_t index = kSpecialGlyphs.find(glyph);
  if (index == std::u32string_view::npos) return std::nullopt;
  return static_cast<char>(kFirstSpecial + index);
}

void AppendUtf8(char32_t glyph, std::string& out) {
  const auto continuation = [glyph](int shift) { return static_cast<char>(0x80 | (glyph >> shift & 0x3F)); };
  if (glyph < 0x80) {
    out += static_cast<char>(glyph);
  } else if (glyph < 0x800) {
    out += {static_cast<char>(0xC0 | glyph >> 6), continuation(0)};
  } else {
    // Three bytes reach U+FFFF, enough for both glyph tables. U+2592 becomes E2 96 92.
    out += {static_cast<char>(0xE0 | glyph >> 12), continuation(6), continuation(0)};
  }
}

}  // namespace qx
