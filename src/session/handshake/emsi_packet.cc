#include "session/handshake/emsi_packet.h"

#include <algorithm>

#include "foundation/text/latin1.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "platform/code_page.h"

namespace qx {
namespace {

constexpr size_t kMaxFieldLength = 239;
constexpr size_t kMaxSubfieldLength = 249;
constexpr CharSet kSentAsTheyAre = CharSet::Range(' ', '~') - "\\";

// The index of the first `closer` from `start` on that is not doubled; the text's size when there is none.
size_t FindCloser(std::string_view text, size_t start, char closer) {
  size_t at = text.find(closer, start);
  while (at != std::string_view::npos && at + 1 < text.size() && text[at + 1] == closer) at = text.find(closer, at + 2);
  return std::min(at, text.size());
}

// What stands between the character at `position`, whichever it is, and the closer. Moves `position` behind that.
std::string_view TakeEnclosed(std::string_view text, size_t& position, char closer) {
  if (position >= text.size()) return {};
  const size_t start = position;
  const size_t end = FindCloser(text, start, closer);
  position = end + 1;
  return end == start ? std::string_view() : text.substr(start + 1, end - start - 1);
}

std::string Undouble(std::string_view text, char closer) {
  return ReplaceAll(text, std::string(2, closer), std::string(1, closer));
}

std::string Decode(std::string_view raw, EmsiText form) {
  const std::string text = EmsiDecodeEscapes(raw);
  if (form == EmsiText::kVerbatim) return text;
  // The code page keeps the pilcrow and the section sign among the control codes.
  return RemoveChars(TranslateLatin1(Latin1Direction::kFromLatin1, text), kControlChars);
}

}  // namespace

void EmsiWriter::AppendField(std::string_view text, EmsiText form) {
  text_ += '{';
  AppendEscaped(text, form, "}");
  text_ += '}';
}

void EmsiWriter::AppendList(std::span<const std::string> words, EmsiText form) {
  text_ += '{';
  for (const std::string& word : words) {
    if (&word != words.data()) text_ += ' ';
    AppendEscaped(word, form, "}");
  }
  text_ += '}';
}

void EmsiWriter::OpenExtension(std::string_view tag) {
  AppendField(tag);
  text_ += '{';
}

void EmsiWriter::AppendSubfield(std::string_view text, EmsiText form) {
  text_ += '[';
  AppendEscaped(text, form, "}]");
  text_ += ']';
}

void EmsiWriter::CloseExtension() { text_ += '}'; }

void EmsiWriter::AppendEscaped(std::string_view text, EmsiText form, std::string_view doubled) {
  const std::string sent =
      form == EmsiText::kTranslated ? TranslateLatin1(Latin1Direction::kToLatin1, text) : std::string(text);
  for (const char c : sent) {
    if (kSentAsTheyAre.Has(c)) {
      text_.append(Contains(doubled, c) ? 2 : 1, c);
    } else {
      text_ += '\\' + LowerCaseStr(ByteToHex(static_cast<uint8_t>(c)));
    }
  }
}

std::string EmsiReader::NextRawField() { return Undouble(TakeEnclosed(text_, position_, '}'), '}'); }

std::string EmsiReader::ReadField(EmsiText form) { return Decode(CutText(NextRawField(), kMaxFieldLength), form); }

std::vector<std::string> EmsiReader::ReadList(EmsiText form) {
  std::vector<std::string> words = SplitWords(NextRawField(), " ");
  for (std::string& word : words) word = Decode(word, form);
  return words;
}

std::vector<std::string> EmsiReader::ReadSubfields(size_t count, EmsiText form) {
  const std::string value = NextRawField();
  std::vector<std::string> subfields(count);
  size_t position = 0;
  for (std::string& subfield : subfields) {
    subfield = Decode(CutText(Undouble(TakeEnclosed(value, position, ']'), ']'), kMaxSubfieldLength), form);
  }
  return subfields;
}

std::string EmsiDecodeEscapes(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (text.substr(i).starts_with("\\\\")) {
      ++i;
    } else if (c == '\\') {
      if (i + 2 >= text.size()) break;
      c = static_cast<char>(HexDigitValue(text[i + 1]).value_or(0) * 16 + HexDigitValue(text[i + 2]).value_or(0));
      i += 2;
    }
    if (!kControlChars.Has(c)) decoded += c;
  }
  return decoded;
}

}  // namespace qx
