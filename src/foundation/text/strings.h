// Trimming, padding, comparing and splitting texts. Case mapping comes with platform/code_page.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/char_set.h"
#include "platform/code_page.h"

namespace qx {

// The longest text that a length byte can count, and so the limit of lines, log records and expanded macros.
inline constexpr size_t kMaxTextLength = 255;

// These remove blanks, tabs, Ctrl-Z and the character 255.
std::string TrimLeading(std::string_view text);
std::string TrimTrailing(std::string_view text);
std::string TrimBlanks(std::string_view text);

// These remove blanks and all control characters.
std::string TrimText(std::string_view text);
std::string TrimRightText(std::string_view text);

// At most the first `length` characters.
std::string CutText(std::string_view text, size_t length);

// A text that is wider already stays whole.
std::string PadRight(std::string_view text, int width, char fill = ' ');
std::string PadLeft(std::string_view text, int width, char fill = ' ');
std::string CentreText(std::string_view text, int width, char fill = ' ');

// Cut or padded to exactly `width`.
std::string FitText(std::string_view text, int width);

// Empty for a count below 1.
std::string CharString(char c, int count);

std::string RemoveChar(std::string_view text, char c);
std::string RemoveChars(std::string_view text, const CharSet& chars);
[[nodiscard]] std::string ReplaceChar(std::string_view text, char from, char to);
[[nodiscard]] std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

std::string UpperCaseAscii(std::string_view text);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
bool ContainsIgnoreCase(std::string_view text, std::string_view part);
inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
inline bool Contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

bool NoCharInSet(std::string_view text, const CharSet& chars);
bool AllCharsInSet(std::string_view text, const CharSet& chars);

// A word is a run of characters that are not delimiters. Words count from 1.
std::vector<std::string> SplitWords(std::string_view text, const CharSet& delimiters = kBlankAndControls);
int CountWords(std::string_view text, const CharSet& delimiters);
size_t WordStartPos(int n, std::string_view text, const CharSet& delimiters);       // npos when there are fewer words.
std::string ExtractWordN(int n, std::string_view text, const CharSet& delimiters);  // Empty when there are fewer.

// The next word at or behind `position`, which is left behind it; empty when none is left.
std::string NextBlankWord(size_t& position, std::string_view text);

// The pieces between the separators, empty ones included.
std::vector<std::string> SplitFields(std::string_view text, char separator);

// The text trimmed, with one blank on each side, as it stands in a window's frame.
std::string FrameTitle(std::string_view text);

// Three characters wide: "On " or "Off", and "Yes" or "No ".
std::string OnOffText(bool on);
std::string YesNoText(bool yes);

}  // namespace qx
