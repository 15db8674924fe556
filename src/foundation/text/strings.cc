/*
 * Cuts, pads, compares and splits texts; the input text stays as it is, and results are new
 * strings, lists, numbers or truth values. Trimming narrows a view from either end and copies what
 * is left. Padding rests on CharString, which turns a negative count into an empty text, so widths
 * can be subtracted freely. The word functions share NextWord, whose position moves through the
 * text from call to call.
 */
#include "foundation/text/strings.h"

#include <algorithm>

namespace qx {
namespace {

constexpr CharSet kBlanks = " \t\x1A\xFF";

std::string_view WithoutLeading(std::string_view text, const CharSet& chars) {
  while (!text.empty() && chars.Has(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view WithoutTrailing(std::string_view text, const CharSet& chars) {
  while (!text.empty() && chars.Has(text.back())) text.remove_suffix(1);
  return text;
}

// Moves `position` behind the next word.
std::string_view NextWord(size_t& position, std::string_view text, const CharSet& delimiters) {
  // A position behind the end counts as the end. Without this, substr below would throw for it,
  // and ExtractWordN relies on it when it passes npos.
  position = std::min(position, text.size());
  while (position < text.size() && delimiters.Has(text[position])) ++position;
  const size_t start = position;
  while (position < text.size() && !delimiters.Has(text[position])) ++position;
  return text.substr(start, position - start);
}

// Signed, so that a width minus a length can drop below 0 instead of wrapping round to a huge
// number.
int Length(std::string_view text) { return static_cast<int>(text.size()); }

}  // namespace

std::string TrimLeading(std::string_view text) { return std::string(WithoutLeading(text, kBlanks)); }
std::string TrimTrailing(std::string_view text) { return std::string(WithoutTrailing(text, kBlanks)); }
std::string TrimBlanks(std::string_view text) { return TrimTrailing(WithoutLeading(text, kBlanks)); }
std::string TrimText(std::string_view text) { return TrimRightText(WithoutLeading(text, kBlankAndControls)); }
std::string TrimRightText(std::string_view text) { return std::string(WithoutTrailing(text, kBlankAndControls)); }

std::string CutText(std::string_view text, size_t length) { return std::string(text.substr(0, length)); }

std::string PadRight(std::string_view text, int width, char fill) {
  return std::string(text) + CharString(fill, width - Length(text));
}

std::string PadLeft(std::string_view text, int width, char fill) {
  return CharString(fill, width - Length(text)).append(text);
}

std::string CentreText(std::string_view text, int width, char fill) {
  // The left side gets half of the room, rounded down, and PadRight fills up the rest: "abc" in a
  // width of 8 gets 2 characters before it and 3 behind.
  return PadRight(CharString(fill, (width - Length(text)) / 2).append(text), width, fill);
}

// A negative width must become 0 first, since as a size_t it would be huge and leave the text
// uncut.
std::string FitText(std::string_view text, int width) { return PadRight(text.substr(0, std::max(width, 0)), width); }

std::string CharString(char c, int count) { return std::string(std::max(count, 0), c); }

std::string RemoveChar(std::string_view text, char c) { return RemoveChars(text, CharSet(std::string_view(&c, 1))); }

std::string RemoveChars(std::string_view text, const CharSet& chars) {
  std::string result(text);
  std::erase_if(result, [&chars](char c) { return chars.Has(c); });
  return result;
}

std::string ReplaceChar(std::string_view text, char from, char to) {
  std::string result(text);
  std::ranges::replace(result, from, to);
  return result;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  // The search goes on behind each replacement, so text that was put in is not replaced again:
  // "aaa" with "aa" to "b" gives "ba". An empty `from` would be found at 0 without end, hence the
  // test, which leaves the text unchanged.
  for (size_t found = text.find(from); !from.empty() && found != std::string_view::npos; found = text.find(from)) {
    result.append(text.substr(0, found)).append(to);
    text.remove_prefix(found + from.size());
  }
  return result.append(text);
}

std::string UpperCaseAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (kLetters.Has(c)) c = UpCaseChar(c);
  }
  return result;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, UpCaseChar, UpCaseChar);
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  // The length test must come first: for a shorter text the subtraction would wrap round and
  // substr would throw.
  return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
  return Contains(UpperCaseStr(text), UpperCaseStr(part));
}

bool NoCharInSet(std::string_view text, const CharSet& chars) {
  return std::ranges::none_of(text, [&chars](char c) { return chars.Has(c); });
}

// True for an empty text as well.
bool AllCharsInSet(std::string_view text, const CharSet& chars) { return WithoutLeading(text, chars).empty(); }

std::vector<std::string> SplitWords(std::string_view text, const CharSet& delimiters) {
  std::vector<std::string> words;
  for (size_t position = 0;;) {
    const std::string_view word = NextWord(position, text, delimiters);
    if (word.empty()) return words;
    words.emplace_back(word);
  }
}

int CountWords(std::string_view text, const CharSet& delimiters) {
  return static_cast<int>(SplitWords(text, delimiters).size());
}

size_t WordStartPos(int n, std::string_view text, const CharSet& delimiters) {
  size_t position = 0;
  std::string_view word;
  for (int i = 0; i < n; ++i) word = NextWord(position, text, delimiters);
  // `position` stands behind word n, so going back by its length gives the start: for word 2 of
  // "ab  cd" that is 6 - 2 = 4. With n below 1 or too few words the last word is empty, which
  // gives npos.
  return word.empty() ? std::string_view::npos : position - word.size();
}

std::string ExtractWordN(int n, std::string_view text, const CharSet& delimiters) {
  size_t position = WordStartPos(n, text, delimiters);
  return std::string(NextWord(position, text, delimiters));
}

std::string NextBlankWord(size_t& position, std::string_view text) {
  return std::string(NextWord(position, text, kBlankAndControls));
}

// Unlike words, fields can be empty: "a,,b," split at the comma gives "a", "", "b" and "", and an
// empty text gives one empty field.
std::vector<std::string> SplitFields(std::string_view text, char separator) {
  std::vector<std::string> fields;
  while (true) {
    const size_t end = text.find(separator);
    fields.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return fields;
    text.remove_prefix(end + 1);
  }
}

std::string FrameTitle(std::string_view text) { return ' ' + TrimBlanks(text) + ' '; }

std::string OnOffText(bool on) { return on ? "On " : "Off"; }
std::string YesNoText(bool yes) { return yes ? "Yes" : "No "; }

}  // namespace qx
