#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qx {

// A key word: the scan code in the high byte, the character in the low byte (0 for a key without one). Mouse buttons
// have words of their own.
enum class Key : uint16_t {
  kNone = 0,

  kEsc = 0x011B,
  kEnter = 0x1C0D,
  kCtrlEnter = 0x1C0A,
  kBackspace = 0x0E08,
  kCtrlBackspace = 0x0E7F,
  kAltBackspace = 0x0E00,
  kTab = 0x0F09,
  kShiftTab = 0x0F00,
  kSpace = 0x3920,

  kHome = 0x4700,
  kUp = 0x4800,
  kPgUp = 0x4900,
  kLeft = 0x4B00,
  kCentre = 0x4C00,
  kRight = 0x4D00,
  kEnd = 0x4F00,
  kDown = 0x5000,
  kPgDn = 0x5100,
  kIns = 0x5200,
  kDel = 0x5300,

  kCtrlLeft = 0x7300,
  kCtrlRight = 0x7400,
  kCtrlEnd = 0x7500,
  kCtrlPgDn = 0x7600,
  kCtrlHome = 0x7700,
  kCtrlPgUp = 0x8400,
  kCtrlUp = 0x8D00,
  kCtrlDown = 0x9100,
  kCtrlIns = 0x9200,
  kCtrlDel = 0x9300,

  kAltHome = 0x9700,
  kAltUp = 0x9800,
  kAltPgUp = 0x9900,
  kAltLeft = 0x9B00,
  kAltRight = 0x9D00,
  kAltEnd = 0x9F00,
  kAltDown = 0xA000,
  kAltPgDn = 0xA100,
  kAltIns = 0xA200,
  kAltDel = 0xA300,

  kF1 = 0x3B00,
  kF2 = 0x3C00,
  kF3 = 0x3D00,
  kF4 = 0x3E00,
  kF5 = 0x3F00,
  kF6 = 0x4000,
  kF7 = 0x4100,
  kF8 = 0x4200,
  kF9 = 0x4300,
  kF10 = 0x4400,
  kF11 = 0x8500,
  kF12 = 0x8600,

  kShiftF1 = 0x5400,
  kShiftF2 = 0x5500,
  kShiftF3 = 0x5600,
  kShiftF4 = 0x5700,
  kShiftF5 = 0x5800,
  kShiftF6 = 0x5900,
  kShiftF7 = 0x5A00,
  kShiftF8 = 0x5B00,
  kShiftF9 = 0x5C00,
  kShiftF10 = 0x5D00,
  kShiftF11 = 0x8700,
  kShiftF12 = 0x8800,

  kCtrlF1 = 0x5E00,
  kCtrlF2 = 0x5F00,
  kCtrlF3 = 0x6000,
  kCtrlF4 = 0x6100,
  kCtrlF5 = 0x6200,
  kCtrlF6 = 0x6300,
  kCtrlF7 = 0x6400,
  kCtrlF8 = 0x6500,
  kCtrlF9 = 0x6600,
  kCtrlF10 = 0x6700,
  kCtrlF11 = 0x8900,
  kCtrlF12 = 0x8A00,

  kAltF1 = 0x6800,
  kAltF2 = 0x6900,
  kAltF3 = 0x6A00,
  kAltF4 = 0x6B00,
  kAltF5 = 0x6C00,
  kAltF6 = 0x6D00,
  kAltF7 = 0x6E00,
  kAltF8 = 0x6F00,
  kAltF9 = 0x7000,
  kAltF10 = 0x7100,
  kAltF11 = 0x8B00,
  kAltF12 = 0x8C00,

  kCtrlA = 0x1E01,
  kCtrlB = 0x3002,
  kCtrlC = 0x2E03,
  kCtrlD = 0x2004,
  kCtrlE = 0x1205,
  kCtrlF = 0x2106,
  kCtrlG = 0x2207,
  kCtrlH = 0x2308,
  kCtrlI = 0x1709,
  kCtrlJ = 0x240A,
  kCtrlK = 0x250B,
  kCtrlL = 0x260C,
  kCtrlM = 0x320D,
  kCtrlN = 0x310E,
  kCtrlO = 0x180F,
  kCtrlP = 0x1910,
  kCtrlQ = 0x1011,
  kCtrlR = 0x1312,
  kCtrlS = 0x1F13,
  kCtrlT = 0x1414,
  kCtrlU = 0x1615,
  kCtrlV = 0x2F16,
  kCtrlW = 0x1117,
  kCtrlX = 0x2D18,
  kCtrlY = 0x1519,
  kCtrlZ = 0x2C1A,

  kAltA = 0x1E00,
  kAltB = 0x3000,
  kAltC = 0x2E00,
  kAltD = 0x2000,
  kAltE = 0x1200,
  kAltF = 0x2100,
  kAltG = 0x2200,
  kAltH = 0x2300,
  kAltI = 0x1700,
  kAltJ = 0x2400,
  kAltK = 0x2500,
  kAltL = 0x2600,
  kAltM = 0x3200,
  kAltN = 0x3100,
  kAltO = 0x1800,
  kAltP = 0x1900,
  kAltQ = 0x1000,
  kAltR = 0x1300,
  kAltS = 0x1F00,
  kAltT = 0x1400,
  kAltU = 0x1600,
  kAltV = 0x2F00,
  kAltW = 0x1100,
  kAltX = 0x2D00,
  kAltY = 0x1500,
  kAltZ = 0x2C00,

  kAlt1 = 0x7800,
  kAlt2 = 0x7900,
  kAlt3 = 0x7A00,
  kAlt4 = 0x7B00,
  kAlt5 = 0x7C00,
  kAlt6 = 0x7D00,
  kAlt7 = 0x7E00,
  kAlt8 = 0x7F00,
  kAlt9 = 0x8000,
  kAlt0 = 0x8100,
  kAltMinus = 0x8200,
  kAltEquals = 0x8300,

  kMouseLeft = 0xEF00,
  kMouseRight = 0xEE00,
  kMouseLeftRight = 0xED00,
  kMouseCentre = 0xEC00,
  kMouseLeftCentre = 0xEB00,
  kMouseRightCentre = 0xEA00,
  kMouseAll = 0xE900,
};

constexpr Key MakeKey(uint8_t scan_code, char c) { return static_cast<Key>(scan_code << 8 | static_cast<uint8_t>(c)); }
constexpr char KeyChar(Key key) { return static_cast<char>(static_cast<uint16_t>(key) & 0xFF); }
constexpr uint8_t KeyScanCode(Key key) { return static_cast<uint16_t>(key) >> 8; }
constexpr bool IsMouseKey(Key key) { return key >= Key::kMouseAll && key <= Key::kMouseLeft; }

// The key that types `c` on a US keyboard; scan code 0 for a character that has none.
Key KeyOfChar(char c);

enum class KeyModifier { kNone, kShift, kCtrl, kAlt };

// F1 to F12, by `number`.
Key FunctionKey(int number, KeyModifier modifier = KeyModifier::kNone);

// The number of a function key pressed with exactly this modifier.
std::optional<int> FunctionKeyNumber(Key key, KeyModifier modifier = KeyModifier::kNone);

// What a menu shows beside a hot key, such as "Alt-Q" or "Ctrl-F2": a letter with Alt, or a function key with or
// without a modifier. Empty for any other key.
std::string HotKeyName(Key key);

}  // namespace qx
