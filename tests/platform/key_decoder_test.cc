/*
 * Feeds terminal byte sequences to the decoder and checks the key events it puts into the queue.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace qx {
namespace {

std::vector<Key> DecodeByteByByte(std::string_view bytes) {
  KeyDecoder decoder;
  std::deque<KeyEvent> events;
  // Single bytes are the hardest way to split a sequence, as the decoder must keep its state
  // between calls.
  for (const char c : bytes) decoder.Feed(std::string(1, c), events);
  // A lone Esc could still begin a sequence, so it is held back until Expire declares that nothing
  // follows.
  decoder.Expire(events);
  std::vector<Key> keys;
  for (const KeyEvent& event : events) keys.push_back(event.Word);
  return keys;
}

TEST(KeyDecoder, KnowsXtermAndTheLinuxConsole) {
  // Key 0x1E61 carries the character 0x61, "a", in its low byte. The é becomes the single byte
  // \x82, the € yields no key, and neither do the paste mark and the terminal's reply in the last
  // row.
  const std::pair<std::string_view, std::vector<Key>> cases[] = {
      {"a\r\177\003", {Key{0x1E61}, Key::kEnter, Key::kBackspace, Key::kCtrlC}},
      {"\033", {Key::kEsc}},
      {"\033\033[A", {Key::kEsc, Key::kUp}},
      {"\033q\0331\033O", {Key::kAltQ, Key::kAlt1, Key::kAltO}},
      {"\033OH\033[1~\033[4~\033[1;5C\033[6;5~", {Key::kHome, Key::kHome, Key::kEnd, Key::kCtrlRight, Key::kCtrlPgDn}},
      {"\033OP\033[[B\033[21~\033[24~", {Key::kF1, Key::kF2, Key::kF10, Key::kF12}},
      {"\033[1;3Q\033[15;2~\033[25~\033[23;5~\033[Z",
       {Key::kAltF2, Key::kShiftF5, Key::kShiftF1, Key::kCtrlF11, Key::kShiftTab}},
      {"é€x", {MakeKey(0, '\x82'), Key{0x2D78}}},
      {"\033[200~\033[?1;2c", {}},
  };
  for (const auto& [bytes, keys] : cases) EXPECT_EQ(DecodeByteByByte(bytes), keys) << bytes.substr(1);
}

TEST(KeyDecoder, ReportsOnlyThePressOfAMouseButton) {
  KeyDecoder decoder;
  std::deque<KeyEvent> events;
  // In these reports a final M is a press and a small m a release. The wheel (64) and movement
  // (32) also end in M and must be told apart by their number.
  decoder.Feed("\033[<2;71;9M\033[<2;71;9m\033[<64;1;1M\033[<32;5;5M", events);
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events[0].Word, Key::kMouseRight);
  EXPECT_EQ(events[0].Column, 71);
  EXPECT_EQ(events[0].Row, 9);
}

}  // namespace
}  // namespace qx
