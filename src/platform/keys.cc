#include "platform/keys.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace qx {
namespace {

// The US keyboard, row by row: the scan code of the first key, and the characters without and with Shift.
struct KeyRow {
  uint8_t FirstScanCode;
  std::string_view Plain;
  std::string_view Shifted;
};

constexpr KeyRow kKeyRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

constexpr char kCtrlOffset = '@';
constexpr int kFunctionKeys = 12;

// F11 and F12 came later and have scan codes apart from the others. In the order of KeyModifier.
struct FunctionKeyRow {
  Key F1;
  Key F11;
};

constexpr std::array<FunctionKeyRow, 4> kFunctionKeyRows = {{
    {Key::kF1, Key::kF11},
    {Key::kShiftF1, Key::kShiftF11},
    {Key::kCtrlF1, Key::kCtrlF11},
    {Key::kAltF1, Key::kAltF11},
}};

// In the order of KeyModifier.
constexpr std::array<std::string_view, 4> kModifierNames = {"", "Shift-", "Ctrl-", "Alt-"};

// The letter of an Alt key, which has no character of its own; 0 for any other key.
char AltLetter(Key key) {
  if (KeyChar(key) != 0) return 0;
  for (const KeyRow& row : kKeyRows) {
    if (KeyScanCode(key) < row.FirstScanCode) continue;
    const size_t index = KeyScanCode(key) - row.FirstScanCode;
    if (index >= row.Shifted.size()) continue;
    return std::isupper(static_cast<unsigned char>(row.Shifted[index])) != 0 ? row.Shifted[index] : 0;
  }
  return 0;
}

}  // namespace

Key KeyOfChar(char c) {
  for (const Key key : {Key::kEsc, Key::kEnter, Key::kBackspace, Key::kCtrlBackspace, Key::kTab, Key::kSpace}) {
    if (KeyChar(key) == c) return key;
  }
  const char on_key = static_cast<uint8_t>(c) < ' ' ? static_cast<char>(c + kCtrlOffset) : c;
  for (const KeyRow& row : kKeyRows) {
    const size_t index = std::min(row.Plain.find(on_key), row.Shifted.find(on_key));
    if (index != std::string_view::npos) return MakeKey(row.FirstScanCode + index, c);
  }
  return MakeKey(0, c);
}

Key FunctionKey(int number, KeyModifier modifier) {
  const FunctionKeyRow& row = kFunctionKeyRows[static_cast<size_t>(modifier)];
  return MakeKey(number <= 10 ? KeyScanCode(row.F1) + number - 1 : KeyScanCode(row.F11) + number - 11, 0);
}

std::optional<int> FunctionKeyNumber(Key key, KeyModifier modifier) {
  for (int number = 1; number <= kFunctionKeys; ++number) {
    if (FunctionKey(number, modifier) == key) return number;
  }
  return std::nullopt;
}

std::string HotKeyName(Key key) {
  if (const char letter = AltLetter(key)) {
    return std::string(kModifierNames[static_cast<size_t>(KeyModifier::kAlt)]) + letter;
  }
  for (size_t modifier = 0; modifier < kModifierNames.size(); ++modifier) {
    if (const auto number = FunctionKeyNumber(key, static_cast<KeyModifier>(modifier))) {
      return std::string(kModifierNames[modifier]) + "F" + std::to_string(*number);
    }
  }
  return {};
}

}  // namespace qx
