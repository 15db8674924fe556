// Code page 437, the character set of every text in the programs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qx {

inline constexpr int kActiveCodePage = 437;

// Case mapping: the ASCII letters and the eight accented letters that exist in both cases.
char UpCaseChar(char c);
char LowCaseChar(char c);
std::string UpperCaseStr(std::string_view text);
std::string LowerCaseStr(std::string_view text);

// The character that the screen shows for a byte. Control bytes have glyphs too; NUL is a blank.
char32_t GlyphOf(char c);

// The byte from 0x20 up that shows as `glyph`.
std::optional<char> CharOfGlyph(char32_t glyph);

void AppendUtf8(char32_t glyph, std::string& out);

// The text in UTF-8, every byte as the screen shows it.
std::string GlyphText(std::string_view text);

}  // namespace qx
