#include "foundation/text/latin1.h"

#include <cstdint>

#include "platform/code_page.h"

namespace qx {
namespace {

constexpr uint8_t kFirstHigh = 0x80;
constexpr uint8_t kFirstLatin1Letter = 0xA0;
constexpr uint8_t kBlankHigh = 0xFF;
constexpr char kNoLikeness = '_';

// The characters 0x80 to 0xFE of the code pages other than the screen's own.
struct CodePage {
  int Number;
  std::u32string_view HighGlyphs;
};

constexpr CodePage kCodePages[] = {
    {850,
     U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø×ƒáíóúñÑªº¿®¬½¼¡«»"
     U"░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐└┴┬├─┼ãÃ╚╔╩╦╠═╬¤ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀"
     U"ÓßÔÒõÕµþÞÚÛÙýÝ¯´\u00AD±‗¾¶§÷¸°¨·¹³²■"},
    {860,
     U"ÇüéâãàÁçêÊèÍÔìÃÂÉÀÈôõòÚùÌÕÜ¢£Ù₧ÓáíóúñÑªº¿Ò¬½¼¡«»"
     U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
     U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"},
    {861,
     U"ÇüéâäàåçêëèÐðÞÄÅÉæÆôöþûÝýÖÜø£Ø₧ƒáíóúÁÍÓÚ¿⌐¬½¼¡«»"
     U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
     U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"},
    {863,
     U"ÇüéâÂà¶çêëèïî‗À§ÉÈÊôËÏûù¤ÔÜ¢£ÙÛƒ¦´óú¨¸³¯Î⌐¬½¼¾«»"
     U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
     U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"},
    {865,
     U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø₧ƒáíóúñÑªº¿⌐¬½¼¡«¤"
     U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
     U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"},
};

// Signs that these code pages draw for control characters.
struct ControlSign {
  char Control;
  char Latin1;
};

constexpr ControlSign kCurrencySign{'\x0F', '\xA4'};
constexpr ControlSign kControlSigns[] = {kCurrencySign, {'\x14', '\xB6'}, {'\x15', '\xA7'}};
constexpr int kPageWithOwnCurrencySign = 865;

// What stands for the ISO 8859-1 characters from 0xA0 on where a code page lacks them.
constexpr std::string_view kInboundLikenesses =
    " !cL$Y|S\"ca<--r_o+23'uP.,1o>___?"
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUY_s"
    "aaaaaaaceeeeiiiidnooooo/ouuuuy_y";

// The same for 0x80 to 0x9F, where senders put the punctuation and letters of code page 1252.
constexpr std::string_view kInboundPunctuation =
    "\x80\x81,f,_\xFD\xFC\x88%S<O\x8D\x8E\x8F"
    "\x90`'\"\"\xF9-_\x98\x99s>o\x9D\x9EY";
constexpr uint8_t kFlorinOnTheLine = 0x83;
constexpr char32_t kFlorin = U'ƒ';

struct Likeness {
  std::u32string_view Glyphs;
  char Latin1;
};

constexpr Likeness kOutboundLikenesses[] = {
    {U"│┤╡╢╣║╞╟╠▌", '\xA6'},
    {U"┴┬─╩╦═╧╨╤╥", '-'},
    {U"╖╕╗╝╜╛┐└├┼╚╔╬╙╘╒╓╫╪┘┌", '+'},
    {U"₧", 'P'},
    {U"ƒ", static_cast<char>(kFlorinOnTheLine)},
    {U"π", '\xB6'},
    {U"∙", '\x95'},
    {U"ⁿ", 'n'},
    {U"ı", 'i'},
};

int g_selected_page = 0;
std::u32string g_high_glyphs;

bool HasSign(const ControlSign& sign) {
  return sign.Control != kCurrencySign.Control || g_selected_page != kPageWithOwnCurrencySign;
}

char ToLatin1(char c) {
  for (const ControlSign& sign : kControlSigns) {
    if (c == sign.Control && HasSign(sign)) return sign.Latin1;
  }
  const auto byte = static_cast<uint8_t>(c);
  if (byte < kFirstHigh) return c;
  if (byte == kBlankHigh) return kNoLikeness;
  const char32_t glyph = g_high_glyphs[byte - kFirstHigh];
  if (glyph <= UINT8_MAX) return static_cast<char>(glyph);
  for (const Likeness& likeness : kOutboundLikenesses) {
    if (likeness.Glyphs.find(glyph) != std::u32string_view::npos) return likeness.Latin1;
  }
  return kNoLikeness;
}

char FromLatin1(char c) {
  const auto byte = static_cast<uint8_t>(c);
  if (byte < kFirstHigh) return c;
  for (const ControlSign& sign : kControlSigns) {
    if (c == sign.Latin1 && HasSign(sign)) return sign.Control;
  }
  const size_t index = g_high_glyphs.find(byte == kFlorinOnTheLine ? kFlorin : byte);
  if (index != std::u32string::npos) return static_cast<char>(kFirstHigh + index);
  return byte < kFirstLatin1Letter ? kInboundPunctuation[byte - kFirstHigh]
                                   : kInboundLikenesses[byte - kFirstLatin1Letter];
}

static_assert(kInboundPunctuation.size() == 0x20 && kInboundLikenesses.size() == 0x60);

}  // namespace

bool SelectLatin1Tables(int code_page) {
  std::u32string glyphs;
  for (int byte = kFirstHigh; code_page == kActiveCodePage && byte < kBlankHigh; ++byte) {
    glyphs += GlyphOf(static_cast<char>(byte));
  }
  for (const CodePage& page : kCodePages) {
    if (page.Number == code_page) glyphs = page.HighGlyphs;
  }
  if (glyphs.empty()) return false;
  g_selected_page = code_page;
  g_high_glyphs = glyphs;
  return true;
}

std::string TranslateLatin1(Latin1Direction direction, std::string_view text) {
  std::string result(text);
  if (g_high_glyphs.empty()) return result;
  for (char& c : result) c = direction == Latin1Direction::kToLatin1 ? ToLatin1(c) : FromLatin1(c);
  return result;
}

}  // namespace qx
