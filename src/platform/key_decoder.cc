/*
 * Cuts the terminal's byte stream into key events. Feed and Expire both run DecodeAll over the
 * same buffer: it asks Decode for the event at the front, erases the bytes that event covers and
 * goes on until nothing is left or more bytes are needed. Decode hands plain bytes to
 * DecodeCharacter and Esc sequences to DecodeSequence. Expire differs only in that an unfinished
 * start is settled at once instead of kept.
 */
#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <bit>

#include "platform/code_page.h"

namespace qx {
namespace {

constexpr char kEsc = '\033';
constexpr char kDel = '\177';
constexpr size_t kMaxSequenceLength = 32;

// A length of 0 asks for more bytes; Key::kNone means that the bytes stand for no key.
struct Decoded {
  size_t Length = 0;
  KeyEvent Event;
};

// A key of the cursor block, by the letter that ends its sequence or by its numbers in front of "~".
struct CursorKey {
  char Letter;
  std::array<int, 2> Numbers;
  Key Plain;
  Key Ctrl;
  Key Alt;
};

constexpr CursorKey kCursorKeys[] = {
    {'A', {}, Key::kUp, Key::kCtrlUp, Key::kAltUp},          {'B', {}, Key::kDown, Key::kCtrlDown, Key::kAltDown},
    {'C', {}, Key::kRight, Key::kCtrlRight, Key::kAltRight}, {'D', {}, Key::kLeft, Key::kCtrlLeft, Key::kAltLeft},
    {'E', {}, Key::kCentre, Key::kCentre, Key::kCentre},     {'H', {1, 7}, Key::kHome, Key::kCtrlHome, Key::kAltHome},
    {'F', {4, 8}, Key::kEnd, Key::kCtrlEnd, Key::kAltEnd},   {'Z', {}, Key::kShiftTab, Key::kShiftTab, Key::kShiftTab},
    {0, {2}, Key::kIns, Key::kCtrlIns, Key::kAltIns},        {0, {3}, Key::kDel, Key::kCtrlDel, Key::kAltDel},
    {0, {5}, Key::kPgUp, Key::kCtrlPgUp, Key::kAltPgUp},     {0, {6}, Key::kPgDn, Key::kCtrlPgDn, Key::kAltPgDn},
};

// The numbers in front of "~" for F1 to F12; and for Shift-F1 to Shift-F8 on the Linux console.
constexpr std::array<int, 12> kFunctionKeyNumbers = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
constexpr std::array<int, 8> kShiftedFunctionKeyNumbers = {25, 26, 28, 29, 31, 32, 33, 34};

// A sequence's second number is 1 plus these bits.
KeyModifier ModifierOf(int number) {
  constexpr int kShift = 1;
  constexpr int kAlt = 2;
  constexpr int kCtrl = 4;
  // Only one modifier is reported, so Alt wins over Ctrl and Ctrl over Shift: 7 gives the bits 6,
  // Ctrl and Alt, and comes out as Alt. A missing number is 0 and counts as no modifier.
  const int bits = std::max(number - 1, 0);
  if ((bits & kAlt) != 0) return KeyModifier::kAlt;
  if ((bits & kCtrl) != 0) return KeyModifier::kCtrl;
  return (bits & kShift) != 0 ? KeyModifier::kShift : KeyModifier::kNone;
}

Key KeyOfSequence(char last, int number, KeyModifier modifier) {
  if (last >= 'P' && last <= 'S') return FunctionKey(last - 'P' + 1, modifier);
  for (const CursorKey& key : kCursorKeys) {
    // Without the test for 0, a bare "~" would match the unused numbers of the first entry and
    // become Up.
    if (last == key.Letter || (last == '~' && number != 0 && std::ranges::count(key.Numbers, number) > 0)) {
      return modifier == KeyModifier::kCtrl ? key.Ctrl : modifier == KeyModifier::kAlt ? key.Alt : key.Plain;
    }
  }
  for (size_t i = 0; last == '~' && i < kFunctionKeyNumbers.size(); ++i) {
    const int f = static_cast<int>(i) + 1;
    if (number == kFunctionKeyNumbers[i]) return FunctionKey(f, modifier);
    if (i < kShiftedFunctionKeyNumbers.size() && number == kShiftedFunctionKeyNumbers[i]) {
      return FunctionKey(f, KeyModifier::kShift);
    }
  }
  return Key::kNone;
}

KeyEvent MouseEvent(char last, const std::array<int, 3>& numbers) {
  constexpr int kModifierBits = 0x1C;
  constexpr std::array kButtons = {Key::kMouseLeft, Key::kMouseCentre, Key::kMouseRight};
  const auto button = static_cast<size_t>(numbers[0] & ~kModifierBits);
  const bool pressed = last == 'M';
  // Releases end in "m" and yield no key. Wheel and motion reports keep a higher bit after the
  // masking, so they drop out here too.
  if (!pressed || button >= kButtons.size()) return {};
  return {kButtons[button], numbers[1], numbers[2]};
}

// `bytes` begin with Esc and "[" or "O".
Decoded DecodeSequence(std::string_view bytes) {
  constexpr std::string_view kConsoleFunctionKey = "\033[[";
  if (bytes.starts_with(kConsoleFunctionKey)) {
    if (bytes.size() == kConsoleFunctionKey.size()) return {};
    const char letter = bytes[kConsoleFunctionKey.size()];
    return {kConsoleFunctionKey.size() + 1,
            {letter >= 'A' && letter <= 'E' ? FunctionKey(letter - 'A' + 1) : Key::kNone}};
  }
  std::array<int, 3> numbers{};
  size_t index = 0;
  for (size_t i = 2; i < bytes.size(); ++i) {
    const char c = bytes[i];
    // A new Esc cuts the old sequence short: only the bytes before it are dropped, so that it can
    // start a key of its own.
    if (c == kEsc || i >= kMaxSequenceLength) return {i};
    if (c >= '0' && c <= '9') numbers[index] = std::min(numbers[index] * 10 + (c - '0'), 9999);
    if (c == ';') index = std::min(index + 1, numbers.size() - 1);
    if (c < '@') continue;
    if (bytes[2] == '<') return {i + 1, MouseEvent(c, numbers)};
    // After "[" the modifier is the second number, as in Esc [1;5A for Ctrl-Up. After "O" it is
    // the last one, so that Esc O5P, with a single number, gives Ctrl-F1.
    return {i + 1, {KeyOfSequence(c, numbers[0], ModifierOf(numbers[bytes[1] == 'O' ? index : 1]))}};
  }
  return {};
}

Decoded DecodeCharacter(std::string_view bytes) {
  const auto first = static_cast<uint8_t>(bytes[0]);
  const size_t length = std::countl_one(first);
  if (length == 0) return {1, {bytes[0] == kDel ? Key::kBackspace : KeyOfChar(bytes[0])}};
  if (length == 1 || length > 4) return {1};
  // The leading ones give the length and are masked off: C3 A9 has length 2, keeps 3 from its
  // first byte and becomes 3 << 6 | 0x29 = 0xE9.
  char32_t glyph = first & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return {};
    if (std::countl_one(static_cast<uint8_t>(bytes[i])) != 1) return {i};
    glyph = glyph << 6 | (bytes[i] & 0x3F);
  }
  const std::optional<char> c = CharOfGlyph(glyph);
  return {length, {c ? KeyOfChar(*c) : Key::kNone}};
}

// Key::kNone when the character has no Alt form.
Key AltKeyOf(char c) {
  if (c == kDel) return Key::kAltBackspace;
  if (c <= ' ' || c > '~') return Key::kNone;
  const uint8_t scan_code = KeyScanCode(KeyOfChar(c));
  const uint8_t first_digit = KeyScanCode(KeyOfChar('1'));
  const bool top_row = scan_code <= KeyScanCode(KeyOfChar('='));
  // The top row has Alt scan codes of its own: "1" goes from 0x02 to 0x78 and "=" from 0x0D to
  // 0x83. Other keys keep theirs, so "q" gives 0x1000.
  return MakeKey(top_row ? scan_code - first_digit + KeyScanCode(Key::kAlt1) : scan_code, 0);
}

Decoded Decode(std::string_view bytes, bool expired) {
  if (bytes[0] != kEsc) {
    const Decoded character = DecodeCharacter(bytes);
    return character.Length == 0 && expired ? Decoded{bytes.size()} : character;
  }
  if (bytes.size() == 1) return expired ? Decoded{1, {Key::kEsc}} : Decoded{};
  if (bytes[1] == '[' || bytes[1] == 'O') {
    const Decoded sequence = DecodeSequence(bytes);
    if (sequence.Length > 0 || !expired) return sequence;
    // Esc with just "[" or "O" goes on to be read as Alt with that key; anything longer is a torn
    // sequence and is dropped whole.
    if (bytes.size() > 2) return {bytes.size()};
  }
  const Key alt = AltKeyOf(bytes[1]);
  // Without an Alt form only the Esc is consumed, and the byte behind it is decoded in the next
  // pass.
  return alt == Key::kNone ? Decoded{1, {Key::kEsc}} : Decoded{2, {alt}};
}

void DecodeAll(std::string& pending, bool expired, std::deque<KeyEvent>& keys) {
  while (!pending.empty()) {
    const Decoded decoded = Decode(pending, expired);
    // Once expired, Decode never returns a length of 0, so Expire leaves the buffer empty.
    if (decoded.Length == 0) return;
    pending.erase(0, decoded.Length);
    if (decoded.Event.Word != Key::kNone) keys.push_back(decoded.Event);
  }
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::deque<KeyEvent>& keys) {
  pending_ += bytes;
  DecodeAll(pending_, false, keys);
}

void KeyDecoder::Expire(std::deque<KeyEvent>& keys) { DecodeAll(pending_, true, keys); }

}  // namespace qx
