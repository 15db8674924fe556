#include "terminal/mode/key_rules.h"

#include <gtest/gtest.h>

#include <array>

namespace qx {
namespace {

using enum TerminalEmulation;
using Use = KeyMeaning::Use;

constexpr Key kKeypadEnter = MakeKey(0xE0, '\r');
constexpr Key kKeypadPlus = MakeKey(0x4E, '+');
constexpr Key kCursorBlockUp = MakeKey(0x48, '\xE0');

struct Row {
  Key Pressed;
  std::array<std::string, 4> Sent;  // TTY, ANSI, VT-52, VT-100
};

void ExpectRows(KeyContext context, std::initializer_list<Row> rows) {
  for (const Row& row : rows) {
    for (int number = 1; number <= 4; ++number) {
      context.Emulation = EmulationOfNumber(number);
      const KeyMeaning meaning = MeaningOfKey(row.Pressed, context);
      EXPECT_NE(meaning.What, Use::kMenu);
      EXPECT_EQ(meaning.Text, row.Sent[number - 1]) << std::hex << static_cast<int>(row.Pressed) << " in " << number;
    }
  }
}

TEST(KeyRules, EachEmulationHasItsSequences) {
  ExpectRows({}, {{Key::kUp, {"", "\033[A", "\033A", "\033[A"}},
                  {kCursorBlockUp, {"", "\033[A", "\033A", "\033[A"}},
                  {Key::kLeft, {"", "\033[D", "\033D", "\033[D"}},
                  {Key::kEnd, {"", "\033[K", "\033K", "\033[K"}},
                  {Key::kPgDn, {"", "", "", ""}},
                  {Key::kF4, {"", "\033OS", "\033S", "\033OS"}},
                  {Key::kF7, {"", "", "\033", "\033"}},
                  {Key::kF8, {"", "", "\033?M", "\033[M"}},
                  {kKeypadEnter, {"\r", "\r", "\033?M", "\033[M"}},
                  {Key::kIns, {"0", "0", "0", "0"}},
                  {KeyOfChar('7'), {"7", "7", "7", "7"}},
                  {Key::kBackspace, {"\b", "\b", "\b", "\x7F"}},
                  {Key::kDel, {"\x7F", "\x7F", "\x7F", "\b"}},
                  {Key::kMouseRight, {"", "", "", ""}}});
}

TEST(KeyRules, TheModesChangeThem) {
  ExpectRows({.CursorKeyMode = true}, {{Key::kHome, {"", "\033[H", "\033H", "\033OH"}}});
  ExpectRows({.Vt100SwapBackspace = true},
             {{Key::kBackspace, {"\b", "\b", "\b", "\b"}}, {Key::kCtrlBackspace, {"\x7F", "\x7F", "\x7F", "\x7F"}}});
  ExpectRows({.NumLock = true}, {{KeyOfChar('1'), {"1", "1", "\033?q", "\033Oq"}},
                                 {KeyOfChar('9'), {"9", "9", "\033?y", "\033Oy"}},
                                 {Key::kIns, {"0", "0", "\033?p", "\033Op"}},
                                 {Key::kDel, {".", ".", "\033?n", "\033On"}},
                                 {KeyOfChar('-'), {"-", "-", "\033?m", "\033Om"}},
                                 {kKeypadPlus, {"+", "+", "\033?l", "\033Ol"}},
                                 {Key::kCentre, {"5", "5", "5", "5"}}});
}

TEST(KeyRules, MacrosAndMenuKeys) {
  EXPECT_EQ(MeaningOfKey(Key::kShiftF11, {}), (KeyMeaning{.What = Use::kMacro, .Macro = 10}));
  EXPECT_EQ(MeaningOfKey(Key::kCtrlF12, {}), (KeyMeaning{.What = Use::kMacro, .Macro = 23}));
  for (const Key key : {Key::kAltF, Key::kF5, Key::kMouseCentre}) EXPECT_EQ(MeaningOfKey(key, {}).What, Use::kMenu);
  EXPECT_EQ(MeaningOfKey(KeyOfChar('\xE0'), {}), (KeyMeaning{Use::kCharacter, "\xE0"}));
}

TEST(KeyRules, RawModeSendsScanCodesButCanBeLeft) {
  const KeyContext raw{.RawMode = true};
  const KeyContext plain_raw{.RawMode = true, .NoRawExtended = true};
  EXPECT_EQ(MeaningOfKey(Key::kAltQ, raw).Text, (std::string{'\0', '\x10'}));
  EXPECT_EQ(MeaningOfKey(kCursorBlockUp, raw).Text, "\xE0\x48");
  EXPECT_EQ(MeaningOfKey(kCursorBlockUp, plain_raw).Text, (std::string{'\0', '\x48'}));
  EXPECT_EQ(MeaningOfKey(kKeypadPlus, raw).Text, "+\x4E");
  EXPECT_EQ(MeaningOfKey(kKeypadPlus, plain_raw), (KeyMeaning{Use::kCharacter, "+"}));
  EXPECT_EQ(MeaningOfKey(kKeypadEnter, raw).Text, "\r\xE0");
  EXPECT_EQ(MeaningOfKey(kKeypadEnter, plain_raw).Text, "\r");
  EXPECT_EQ(MeaningOfKey(Key::kAltEquals, raw).What, Use::kMenu);
}

}  // namespace
}  // namespace qx
