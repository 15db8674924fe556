#include "terminal/mode/key_rules.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "foundation/text/ascii.h"
#include "foundation/text/char_set.h"
#include "terminal/state/macro_keys.h"

namespace qx {
namespace {

using enum TerminalEmulation;
using Use = KeyMeaning::Use;

// Keys that only a full PC keyboard reports. The separate cursor block has this in the place of a character.
constexpr char kCursorBlockMark = '\xE0';
constexpr Key kCursorBlockDel = MakeKey(KeyScanCode(Key::kDel), kCursorBlockMark);
constexpr Key kKeypadEnter = MakeKey(0xE0, ascii::kCr);
constexpr Key kKeypadCtrlEnter = MakeKey(0xE0, ascii::kLf);
constexpr std::array kKeypadOperators = {MakeKey(0x37, '*'), MakeKey(0x4A, '-'), MakeKey(0x4E, '+'),
                                         MakeKey(0xE0, '/')};

// With the letters that end their sequences.
constexpr std::array<std::pair<Key, char>, 6> kCursorKeys = {
    {{Key::kUp, 'A'}, {Key::kDown, 'B'}, {Key::kRight, 'C'}, {Key::kLeft, 'D'}, {Key::kHome, 'H'}, {Key::kEnd, 'K'}}};

bool IsVt(const KeyContext& context) { return context.Emulation == kVt52 || context.Emulation == kVt100; }

bool IsExtended(Key key) { return KeyChar(key) == 0 || (KeyChar(key) == kCursorBlockMark && KeyScanCode(key) != 0); }

KeyMeaning Sequence(std::string text) { return {Use::kSequence, std::move(text)}; }

KeyMeaning Character(char character) { return {Use::kCharacter, {character}}; }

KeyMeaning Escape(std::string_view introducer, char last) {
  return Sequence(ascii::kEsc + std::string(introducer) + last);
}

KeyMeaning RawMeaning(Key key, const KeyContext& context) {
  const char character = KeyChar(key);
  const auto scan_code = static_cast<char>(KeyScanCode(key));
  if (IsExtended(key)) return Sequence({context.NoRawExtended ? ascii::kNul : character, scan_code});
  if (key == kKeypadEnter || key == kKeypadCtrlEnter) {
    return Sequence(context.NoRawExtended ? std::string{character} : std::string{character, scan_code});
  }
  const bool raw_operator = !context.NoRawExtended && std::ranges::count(kKeypadOperators, key) > 0;
  return raw_operator ? Sequence({character, scan_code}) : Character(character);
}

std::optional<KeyMeaning> CursorKeyMeaning(Key key, const KeyContext& context) {
  if (!IsExtended(key)) return std::nullopt;
  const Key plain = MakeKey(KeyScanCode(key), 0);
  if (plain == Key::kPgUp || plain == Key::kPgDn) return KeyMeaning{};
  const auto* found = std::ranges::find(kCursorKeys, plain, &std::pair<Key, char>::first);
  if (found == kCursorKeys.end()) return std::nullopt;
  if (context.Emulation == kTty) return KeyMeaning{};
  if (context.Emulation == kVt52) return Escape("", found->second);
  return Escape(context.Emulation == kVt100 && context.CursorKeyMode ? "O" : "[", found->second);
}

KeyMeaning VtEnter(const KeyContext& context) { return Escape(context.Emulation == kVt52 ? "?" : "[", 'M'); }

std::optional<KeyMeaning> FunctionKeyMeaning(Key key, const KeyContext& context) {
  if (const std::optional<size_t> macro = MacroOfKey(key)) return KeyMeaning{.What = Use::kMacro, .Macro = *macro};
  if (key >= Key::kF1 && key <= Key::kF4 && IsExtended(key)) {
    const auto letter = static_cast<char>('P' + KeyScanCode(key) - KeyScanCode(Key::kF1));
    return context.Emulation == kTty ? KeyMeaning{} : Escape(context.Emulation == kVt52 ? "" : "O", letter);
  }
  if (key == Key::kF7) return IsVt(context) ? Sequence({ascii::kEsc}) : KeyMeaning{};
  if (key == Key::kF8) return IsVt(context) ? VtEnter(context) : KeyMeaning{};
  return std::nullopt;
}

// The character printed on the keypad's key; none for any other key.
std::optional<char> KeypadCharacter(Key key, const KeyContext& context) {
  if (key == Key::kIns) return '0';
  if (key == Key::kCentre) return '5';
  if (!context.NumLock) return std::nullopt;
  if (key == Key::kDel) return '.';
  return (kDigits | "-+").Has(KeyChar(key)) ? std::optional(KeyChar(key)) : std::nullopt;
}

std::optional<KeyMeaning> KeypadMeaning(Key key, const KeyContext& context) {
  constexpr std::string_view kCharacters = "+-.0123456789";
  constexpr std::string_view kLetters = "lmnpqrstuvwxy";
  if (key == kKeypadEnter) return IsVt(context) ? VtEnter(context) : Character(ascii::kCr);
  const std::optional<char> character = KeypadCharacter(key, context);
  if (!character) return std::nullopt;
  if (!context.NumLock || !IsVt(context) || key == Key::kCentre) return Character(*character);
  return Escape(context.Emulation == kVt52 ? "?" : "O", kLetters[kCharacters.find(*character)]);
}

std::optional<KeyMeaning> EraseMeaning(Key key, const KeyContext& context) {
  if (key != Key::kBackspace && key != Key::kCtrlBackspace && key != Key::kDel && key != kCursorBlockDel) {
    return std::nullopt;
  }
  const bool backspace_is_del = context.Emulation == kVt100 && !context.Vt100SwapBackspace;
  return KeyMeaning{Use::kErase, {(key == Key::kBackspace) == backspace_is_del ? ascii::kDel : ascii::kBs}};
}

}  // namespace

KeyMeaning MeaningOfKey(Key key, const KeyContext& context) {
  // These work in raw mode as well, or there would be no way out of it.
  if (key == Key::kAltEquals || key == Key::kMouseCentre || key == Key::kMouseLeftRight) return {Use::kMenu};
  if (IsMouseKey(key)) return {};
  if (context.RawMode) return RawMeaning(key, context);

  for (const auto rule : {CursorKeyMeaning, FunctionKeyMeaning, KeypadMeaning, EraseMeaning}) {
    if (const std::optional<KeyMeaning> meaning = rule(key, context)) return *meaning;
  }
  return IsExtended(key) ? KeyMeaning{Use::kMenu} : Character(KeyChar(key));
}

}  // namespace qx
