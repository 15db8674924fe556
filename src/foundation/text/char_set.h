#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qx {

// A set of characters, for delimiters and input filters.
class CharSet {
 public:
  constexpr CharSet() = default;
  constexpr CharSet(const char* members) : CharSet(std::string_view(members)) {}  // NOLINT(google-explicit-constructor)
  constexpr explicit CharSet(std::string_view members) {
    for (const char c : members) Add(c);
  }

  static constexpr CharSet Range(uint8_t first, uint8_t last) {
    CharSet set;
    for (int c = first; c <= last; ++c) set.Add(static_cast<char>(c));
    return set;
  }

  constexpr bool Has(char c) const { return (words_[WordOf(c)] & BitOf(c)) != 0; }
  constexpr void Add(char c) { words_[WordOf(c)] |= BitOf(c); }

  friend constexpr CharSet operator|(CharSet a, const CharSet& b) {
    for (size_t i = 0; i < a.words_.size(); ++i) a.words_[i] |= b.words_[i];
    return a;
  }
  friend constexpr CharSet operator-(CharSet a, const CharSet& b) {
    for (size_t i = 0; i < a.words_.size(); ++i) a.words_[i] &= ~b.words_[i];
    return a;
  }

 private:
  static constexpr size_t WordOf(char c) { return static_cast<uint8_t>(c) / 64; }
  static constexpr uint64_t BitOf(char c) { return uint64_t{1} << static_cast<uint8_t>(c) % 64; }

  std::array<uint64_t, 4> words_{};
};

inline constexpr CharSet kDigits = CharSet::Range('0', '9');
inline constexpr CharSet kHexDigits = kDigits | "ABCDEFabcdef";
inline constexpr CharSet kLetters = CharSet::Range('A', 'Z') | CharSet::Range('a', 'z');
inline constexpr CharSet kControlChars = CharSet::Range(0, 0x1F);
inline constexpr CharSet kBlankAndControls = CharSet::Range(0, ' ');
inline constexpr CharSet kPrintableChars = CharSet::Range(' ', 0xFF);

}  // namespace qx
