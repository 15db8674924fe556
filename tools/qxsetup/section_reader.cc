/*
 * Gives the section functions typed access to the keys of one section. Each getter fetches its
 * value with Take, which also strikes the key off the unread list, then converts it and stores it.
 * Fail only records a problem, so reading continues with a substitute or the old value, and the
 * caller judges at the end by the collected problems. What is still unread when ReportUnknownKeys
 * runs is reported as unknown.
 */
#include "qxsetup/section_reader.h"

#include <algorithm>
#include <charconv>

#include "foundation/text/strings.h"

namespace qx {
namespace {

// Plain ASCII passes unchanged. For anything else each upper code, from 255 down to 128, is
// spelled in UTF-8 and compared with the start of the text: "é" takes two bytes there and becomes
// the single code 130. A character without a match gives no result at all.
std::optional<std::string> FromUtf8(std::string_view text) {
  std::string converted;
  while (!text.empty()) {
    auto code = static_cast<uint8_t>(text.front());
    std::string spelling(1, text.front());
    if (code > INT8_MAX) {
      for (code = UINT8_MAX; code > INT8_MAX; --code) {
        spelling.clear();
        AppendUtf8(GlyphOf(static_cast<char>(code)), spelling);
        if (text.starts_with(spelling)) break;
      }
      // The loop ends at 127 only when none of the upper codes matched.
      if (code <= INT8_MAX) return std::nullopt;
    }
    converted += static_cast<char>(code);
    text.remove_prefix(spelling.size());
  }
  return converted;
}

}  // namespace

SectionReader::SectionReader(const IniSection& section, ReadContext& context) : section_(section), context_(context) {
  // The list points into the section's entries, so the section must outlive the reader and stay
  // unchanged.
  for (const IniEntry& entry : section.Entries) unread_.push_back(&entry);
}

void SectionReader::Text(std::string_view key, std::string& field, std::optional<size_t> limit) {
  if (const auto text = Take(key)) Store(key, *text, field, limit ? *limit : context_.Limits.at(&field));
}

void SectionReader::Name(std::string_view key, std::string& field, std::optional<size_t> limit) {
  const auto text = Take(key);
  if (!text) return;
  const std::optional<std::string> name = FromUtf8(*text);
  if (!name) return Fail(key, "holds a character that code page 437 does not have");
  // The limit is applied after the conversion, so "é" counts as one character and not as two
  // bytes.
  Store(key, *name, field, limit ? *limit : context_.Limits.at(&field));
}

void SectionReader::Texts(std::string_view stem, std::span<std::string> fields) {
  for (size_t i = 0; i < fields.size(); ++i) Text(std::string(stem) + std::to_string(i + 1), fields[i]);
}

void SectionReader::Path(std::string_view key, std::string& field) {
  auto path = Take(key);
  if (!path) return;
  // A path with a drive, such as "C:\MAIL", stays as it is.
  const bool has_drive = path->size() > 1 && (*path)[1] == ':';
  if (!path->empty() && !has_drive && path->find_first_of("/\\$") != 0) {
    // With the base "/bbs/", "mail" becomes "/bbs/mail" and "." the base itself. An empty value
    // stays empty, which lets a setting be cleared. The length is checked on the joined path.
    path = context_.BaseDirectory + (*path == "." ? "" : *path);
  }
  Store(key, *path, field, context_.Limits.at(&field));
}

void SectionReader::ByteList(std::string_view key, std::span<uint8_t> bytes) {
  const auto text = Take(key);
  if (!text) return;
  const std::vector<std::string> numbers = SplitList(*text);
  // A wrong count leaves all bytes untouched.
  if (numbers.size() != bytes.size()) return Fail(key, "needs " + std::to_string(bytes.size()) + " numbers");
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(ParseNumber(key, numbers[i], 0, UINT8_MAX));
}

void SectionReader::Time(std::string_view key, uint8_t& hours, uint8_t& minutes, int highest_hour) {
  const auto text = Take(key);
  if (!text) return;
  const std::vector<std::string> parts = SplitList(*text, ':');
  // Empty parts are dropped by SplitList, so "7:" has one part and is refused.
  if (parts.size() != 2) return Fail(key, "expected hh:mm");
  hours = static_cast<uint8_t>(ParseNumber(key, parts[0], 0, highest_hour));
  minutes = static_cast<uint8_t>(ParseNumber(key, parts[1], 0, 59));
}

void SectionReader::Address(std::string_view key, NetAddress& field) {
  if (const auto text = Take(key)) field = ParseAddress(key, *text);
}

// No value means that the key is absent, while "key =" gives an empty text; the getters treat only
// the first as a reason to leave the field alone.
std::optional<std::string> SectionReader::Take(std::string_view key) {
  const IniEntry* entry = Find(key);
  if (entry == nullptr) return std::nullopt;
  std::erase(unread_, entry);
  return entry->Value;
}

int64_t SectionReader::ParseNumber(std::string_view key, std::string_view text, int64_t lowest, int64_t highest) {
  const bool hex = text.starts_with("0x");
  const std::string_view digits = text.substr(hex ? 2 : 0);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.begin(), digits.end(), value, hex ? 16 : 10);
  // The whole text must be used up, so "12x" fails, as do an empty text and a number too large for
  // 64 bits. "0x1F" gives 31.
  if (error == std::errc() && end == digits.end() && value >= lowest && value <= highest) return value;
  Fail(key, "\"" + std::string(text) + "\" is not a number from " + std::to_string(lowest) + " to " +
                std::to_string(highest));
  // The lowest value is a substitute within the allowed range, so callers can go on to use it as
  // an index.
  return lowest;
}

// The mailer's own parser makes an address of almost anything, so only a text that it would write is accepted.
NetAddress SectionReader::ParseAddress(std::string_view key, std::string_view text) {
  // The qualifier is needed: without it the name would mean this member function.
  const NetAddress address = qx::ParseAddress(text, 0).value_or(NetAddress{});
  const std::string written = AddressToText(address);
  if (address.Zone == 0 || address.Net == 0 || (text != written && text != written + ".0")) {
    Fail(key, "\"" + std::string(text) + "\" is not an address of the form zone:net/node or zone:net/node.point");
  }
  return address;
}

void SectionReader::Require(std::initializer_list<std::string_view> keys) {
  for (const std::string_view key : keys) {
    const IniEntry* entry = Find(key);
    // An empty value counts as missing. The key is not taken here, so it still has to be read
    // afterwards.
    if (entry == nullptr || entry->Value.empty()) Fail(key, "must be given in [" + section_.Name + "]");
  }
}

void SectionReader::Fail(std::string_view key, const std::string& message) {
  const IniEntry* entry = Find(key);
  context_.Problems.push_back({entry != nullptr ? entry->Line : section_.Line, std::string(key) + ": " + message});
}

void SectionReader::ReportUnknownKeys() {
  for (const IniEntry* entry : unread_) Fail(entry->Key, "unknown key in [" + section_.Name + "]");
}

// Only the given text is put in lower case, so the words in the tables must be written that way.
bool SectionReader::IsWord(std::string_view text, std::string_view word) { return LowerCaseStr(text) == word; }

const IniEntry* SectionReader::Find(std::string_view key) const {
  const auto found = std::ranges::find(section_.Entries, key, &IniEntry::Key);
  return found == section_.Entries.end() ? nullptr : &*found;
}

void SectionReader::Store(std::string_view key, const std::string& value, std::string& field, size_t limit) {
  if (value.size() > limit) Fail(key, "\"" + value + "\" is longer than " + std::to_string(limit) + " characters");
  // A text that is too long is stored all the same; the problem prevents it from being written.
  field = value;
}

}  // namespace qx
