#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/text/net_address.h"
#include "platform/flags.h"
#include "qxsetup/ini_file.h"

namespace qx {

// The longest text that each field of a SetupFile can take, by the field's address.
using TextLimits = std::map<const std::string*, size_t>;

// The words that a setting accepts, with what each stands for.
template <class Value>
using Words = std::initializer_list<std::pair<std::string_view, Value>>;

struct ReadContext {
  std::string BaseDirectory;  // relative paths start here; ends with a separator
  TextLimits Limits;
  IniProblems Problems;
};

// Reads the settings of one section into their fields. A key that is not given leaves its field alone; a value that is
// no good is added to the context's problems.
class SectionReader {
 public:
  SectionReader(const IniSection& section, ReadContext& context);

  // Without a limit the field must be one of the context's SetupFile.
  void Text(std::string_view key, std::string& field, std::optional<size_t> limit = std::nullopt);
  // A text for people to read: it is converted from UTF-8 to code page 437.
  void Name(std::string_view key, std::string& field, std::optional<size_t> limit = std::nullopt);
  // The keys `stem`1, `stem`2 and so on.
  void Texts(std::string_view stem, std::span<std::string> fields);
  // A relative path is made absolute, unless it begins with a macro.
  void Path(std::string_view key, std::string& field);

  // Decimal, or hexadecimal after "0x".
  template <class T>
  void Number(std::string_view key, T& field, int64_t lowest = 0, int64_t highest = std::numeric_limits<T>::max()) {
    if (const auto text = Take(key)) field = static_cast<T>(ParseNumber(key, *text, lowest, highest));
  }
  // A list of exactly as many numbers as there are bytes.
  void ByteList(std::string_view key, std::span<uint8_t> bytes);
  // "hh:mm".
  void Time(std::string_view key, uint8_t& hours, uint8_t& minutes, int highest_hour = 23);
  void Address(std::string_view key, NetAddress& field);

  // "yes" or "no" for each of the bits.
  template <class Bit>
  void Switches(Flags<Bit>& field, Words<Bit> keys) {
    for (const auto& [key, bit] : keys) {
      bool on = field.Has(bit);
      Choice(key, on, {{"yes", true}, {"no", false}});
      field.Set(bit, on);
    }
  }

  template <class T>
  void Choice(std::string_view key, T& field, Words<T> words) {
    if (const auto text = Take(key)) field = Lookup(key, *text, words).value_or(field);
  }

  // A list of words, each of which sets its bit; the bits of the other words are cleared.
  template <class Bit>
  void WordSet(std::string_view key, Flags<Bit>& field, Words<Bit> words) {
    const auto text = Take(key);
    if (!text) return;
    for (const auto& word : words) field.Clear(word.second);
    for (const std::string& given : SplitList(*text)) {
      if (const auto bit = Lookup(key, given, words)) field.Set(*bit);
    }
  }

  // Days of the week, as "all" or such words as "mon", into either of the setup's day sets.
  template <typename Day>
  void DaySet(std::string_view key, Flags<Day>& field) {
    WordSet(key, field,
            {{"all", Day::kEveryDay},
             {"mon", Day::kMonday},
             {"tue", Day::kTuesday},
             {"wed", Day::kWednesday},
             {"thu", Day::kThursday},
             {"fri", Day::kFriday},
             {"sat", Day::kSaturday},
             {"sun", Day::kSunday}});
  }

  // For values with a form of their own.
  std::optional<std::string> Take(std::string_view key);
  int64_t ParseNumber(std::string_view key, std::string_view text, int64_t lowest, int64_t highest);
  NetAddress ParseAddress(std::string_view key, std::string_view text);

  void Require(std::initializer_list<std::string_view> keys);
  // Reports a problem at the line of the key, or at that of the section when the key is not given.
  void Fail(std::string_view key, const std::string& message);
  void ReportUnknownKeys();

 private:
  template <class T>
  std::optional<T> Lookup(std::string_view key, std::string_view text, Words<T> words) {
    std::string expected;
    for (const auto& [word, value] : words) {
      if (IsWord(text, word)) return value;
      expected += (expected.empty() ? "" : ", ") + std::string(word);
    }
    Fail(key, "\"" + std::string(text) + "\" is not one of " + expected);
    return std::nullopt;
  }
  static bool IsWord(std::string_view text, std::string_view word);
  const IniEntry* Find(std::string_view key) const;
  void Store(std::string_view key, const std::string& value, std::string& field, size_t limit);

  const IniSection& section_;
  ReadContext& context_;
  std::vector<const IniEntry*> unread_;
};

}  // namespace qx
