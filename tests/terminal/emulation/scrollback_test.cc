#include "terminal/emulation/scrollback.h"

#include <gtest/gtest.h>

#include "support/emulated_screen.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using test::EmulatedScreen;

std::string Dump(EmulatedScreen& screen) {
  const test::TempDir directory;
  KesFile file;
  EXPECT_TRUE(KesFileCreate(directory.Path("dump"), kWriteDenyWrite, file));
  EXPECT_TRUE(screen.Terminal.Scrollback().SaveScrollbackBuffer(file));
  return directory.Read("dump");
}

std::string NumberedLines(int first, int last) {
  std::string text;
  for (int line = first; line <= last; ++line) text += "line " + std::to_string(line) + "\r\n";
  return text;
}

TEST(Scrollback, GrowsToItsLimitAndThenDropsTheOldestLines) {
  struct Case {
    uint16_t Kilobytes;
    int Lines;
    int UsedKb;
  };
  for (const Case& test : {Case{4, 25, 4}, Case{8, 48, 8}, Case{1000, 1001, 169}}) {
    EmulatedScreen screen(TerminalEmulation::kTty, 80, 25, {.ScrollbackKilobytes = test.Kilobytes});
    screen.Receive(NumberedLines(1, 1000));
    EXPECT_EQ(Dump(screen), NumberedLines(1002 - test.Lines, 1000) + "\r\n");
    EXPECT_EQ(screen.Terminal.Scrollback().ScrollbackSizeKb(), test.UsedKb);
  }
}

TEST(Scrollback, KeepsAClearedPageOnceAndNothingOfARegionScroll) {
  EmulatedScreen screen(TerminalEmulation::kVt100, 10, 3, {.ScrollbackKilobytes = 8});
  screen.Receive("a\033[2J\033[2J\fb\033[2J\033[1;2rc\n\n\n");
  EXPECT_EQ(Dump(screen), "a\r\n\r\n\r\nb\r\n\r\n\r\nc\r\n\r\n\r\n");
}

TEST(Scrollback, ACharacterBringsTheViewBackToTheLiveScreen) {
  EmulatedScreen screen(TerminalEmulation::kAnsi, 10, 2, {.ScrollbackKilobytes = 8});
  screen.Receive("\033[31ma\r\nb\r\nc\r\nd");
  screen.Terminal.Scrollback().ScrollbackViewOldest();
  EXPECT_EQ(screen.Picture(), "a|b 2,2");
  EXPECT_EQ(screen.At(1, 1).Attr, 0x04);
  screen.Receive("e");
  EXPECT_EQ(screen.Picture(), "c|de 3,2");
}

}  // namespace
}  // namespace qx
