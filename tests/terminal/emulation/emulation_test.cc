/*
 * Feeds byte strings to the terminal emulations on a small test screen and compares what comes
 * out: picture, replies to the host, cell attributes, captured text and events. Many tests are
 * tables run by two helpers, which build a new screen for each case so that no mode, margin or
 * colour leaks into the next. Others take one screen through its steps, to check settings or state
 * that outlives a single Receive. The last test sends random input and checks only that cursor and
 * margins stay in range.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/emulated_screen.h"

namespace qx {
namespace {

using namespace std::string_literals;
using test::EmulatedScreen;

constexpr auto kTty = TerminalEmulation::kTty;
constexpr auto kAnsi = TerminalEmulation::kAnsi;
constexpr auto kVt52 = TerminalEmulation::kVt52;
constexpr auto kVt100 = TerminalEmulation::kVt100;

// Picture holds the rows without trailing blanks, joined by |, then a space and the cursor as
// column,row counted from 1. So "ab||| 3,1" is ab on the first of four rows with the cursor right
// after it. Leaving out Replies demands that nothing was sent back.
struct Case {
  std::string Bytes;
  std::string Picture;
  std::string Replies = {};
};

// Each case runs on a fresh screen of 10 by 4 that has received `before`.
void ExpectCases(TerminalEmulation emulation, const std::string& before, const std::vector<Case>& cases) {
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.Bytes));
    EmulatedScreen screen(emulation);
    screen.Receive(before + test.Bytes);
    EXPECT_EQ(screen.Picture(), test.Picture);
    EXPECT_EQ(screen.Replies, test.Replies);
  }
}

void ExpectAttributes(TerminalEmulation emulation, const std::vector<std::pair<std::string, int>>& cases) {
  for (const auto& [bytes, attribute] : cases) {
    // The values 0x10 to 0x17 make each VT-100 rendition recognisable by its index, in which bold
    // counts 1, underline 2 and reverse 4.
    EmulatedScreen screen(emulation, 10, 4, {.Vt100Attributes = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}});
    screen.Receive(bytes);
    // Only the top left cell is looked at, so each case must write or clear that one.
    EXPECT_EQ(screen.At(1, 1).Attr, attribute) << testing::PrintToString(bytes);
  }
}

// Four rows of text, with the cursor on the "g".
std::string Page() { return "abcd\r\nefgh\r\nijkl\r\nmnop\033[2;3H"; }

// LF and VT keep the column, so c and d land one row lower without returning to the left. A tab
// goes to column 9, and a second one stays there because the next stop lies beyond the ten
// columns. NUL vanishes, while other bytes without a function, ESC among them, are shown.
TEST(Teletype, ActsOnControlCharactersAndWraps) {
  ExpectCases(kTty, "",
              {
                  {"ab\nc\vd\re", "ab|  c|e  d| 2,3"},
                  {"ab\b\x1D\bc", "cb||| 2,1"},
                  {"\ta", "        a||| 10,1"},
                  {"\t\ta", "        a||| 10,1"},
                  {"0123456789ab", "0123456789|ab|| 3,2"},
                  {"a\r\nb\r\nc\r\n0123456789e", "b|c|0123456789|e 2,4"},
                  {"a\n\fb", "b||| 2,1"},
                  {"\001\0\033[A"s, "\001\033[A||| 5,1"},
              });
}

TEST(Teletype, ObeysItsSettings) {
  EmulatedScreen screen(kTty, 10, 4,
                        {.TerminalFlags = TerminalFlag::kDefaultWrapOff | TerminalFlag::kNoClearOnFormFeed});
  screen.Settings.CrExpansion = true;
  screen.Settings.InboundTable['x'] = 'y';
  // Without wrapping, a and then the translated x overwrite the 9 in column 10. CR also moves down
  // a row, the backspace finds the cursor in column 1 already, and the tab ends at 9,2. The
  // capture holds the translated y and leaves out the backspace.
  screen.Receive("0123456789ax\f\r\a\b\t");
  EXPECT_EQ(screen.Picture(), "012345678y||| 9,2");
  EXPECT_EQ(screen.Captured, "0123456789ay\f\r\a\t");
  EXPECT_EQ(screen.Events, "bell;");
}

TEST(Teletype, HexDumpBypassesTheEmulationAndAlwaysWraps) {
  EmulatedScreen screen(kVt100, 10, 4, {.TerminalFlags = TerminalFlag::kAutoZmodem});
  screen.Settings.HexDump = true;
  // Four columns for <1b>, two for "[H" and four for <fe> fill the first row exactly. The LF is
  // shown as a code and also starts a new row.
  screen.Receive("\033[H\xFE\n\030B00");
  EXPECT_EQ(screen.Picture(), "<1b>[H<fe>|<0a>|<18>B00| 8,3");
  EXPECT_FALSE(screen.Terminal.TakeZmodemAutostart());
}

TEST(Teletype, NoticesTheStartOfADownloadInEveryEmulation) {
  for (const TerminalEmulation emulation : {kTty, kAnsi, kVt52, kVt100}) {
    EmulatedScreen screen(emulation);
    // Arrives while detection is off, and must not count once it is switched on.
    screen.Receive("**\030B00");
    screen.Config.TerminalFlags = TerminalFlag::kAutoZmodem;
    // A doubled B or a doubled CAN spoils the sequence. The last one is cut before its final 0, so
    // the match has to survive from one Receive to the next.
    screen.Receive("\030BB00 \030\030B00 **\030B0");
    EXPECT_FALSE(screen.Terminal.TakeZmodemAutostart());
    screen.Receive("0");
    EXPECT_TRUE(screen.Terminal.TakeZmodemAutostart());
    // Taking the autostart clears it, so one sequence starts one download.
    EXPECT_FALSE(screen.Terminal.TakeZmodemAutostart());
  }
}

TEST(Teletype, PassesOnValidEmsiSequencesAndRefusesDamagedOnes) {
  EmulatedScreen screen(kAnsi, 80, 1);
  screen.Receive("**EMSI_REQA77E");
  screen.Config.TerminalFlags = TerminalFlag::kInteractiveEmsi;
  // A third star ahead of EMSI does no harm. The second IRQ has a wrong last CRC digit, so it gets
  // a NAK and no event. The text stays on the screen in both cases.
  screen.Receive("*just some stars***EMSI_IRQ8E08**EMSI_IRQ8E09");
  EXPECT_EQ(screen.Events, "EMSI_IRQ8E08;");
  EXPECT_EQ(screen.Replies, "**EMSI_NAKEEC3\r");
  EXPECT_EQ(screen.Picture(), "**EMSI_REQA77E*just some stars***EMSI_IRQ8E08**EMSI_IRQ8E09 60,1");
}

// Parameters wrap at 32 bits: 4294967298 is 2 more than 2 to the power 32, so the cursor goes from
// column 3 to 5, while 4294967295 is stopped at the edge. Zero counts as one. Replies give the row
// first, so 2;3R is 3,2 in the picture. Here 5n is answered with the position too, unlike on the
// VT-100.
TEST(Ansi, MovesTheCursorWithinTheScreen) {
  ExpectCases(kAnsi, "\033[2;3H",
              {
                  {"\033[A", "||| 3,1"},
                  {"\033[2B", "||| 3,4"},
                  {"\033[e", "||| 3,3"},
                  {"\033[4294967295C", "||| 10,2"},
                  {"\033[4294967298C", "||| 5,2"},
                  {"\033[0D", "||| 2,2"},
                  {"\033[E", "||| 1,3"},
                  {"\033[9F", "||| 1,1"},
                  {"\033[7G\033[3d", "||| 7,3"},
                  {"\033[99`", "||| 10,2"},
                  {"\033[3f", "||| 1,3"},
                  {"\033[;5H", "||| 5,1"},
                  {"\033[99,99H", "||| 10,4"},
                  {"\033[10G\033[Z", "||| 9,2"},
                  {"\033[10G\033[4294967295Z", "||| 1,2"},
                  {"\033[s\033[H\033[u", "||| 3,2"},
                  {"\033[u", "||| 1,1"},
                  {"\033[5n\033[6n", "||| 3,2", "\033[2;3R\033[2;3R"},
              });
}

// Clearing with 2J also homes the cursor in this emulation, while J and 1J leave it in place. The
// unknown mode 3 changes nothing. Inserting seven blanks at column 3 pushes g to column 10 and h
// off the row. ESC D and ESC M scroll only once the cursor has reached the bottom or top row.
TEST(Ansi, EditsThePage) {
  ExpectCases(kAnsi, Page(),
              {
                  // Margins and origin mode belong to the VT-100: here "r" ends the sequence and is shown.
                  {"\033[3;4r\033[?6h\033[6n", "abcd|efrh|ijkl|mnop 4,2", "\033[2;4R"},
                  {"\033[J", "abcd|ef|| 3,2"},
                  {"\033[1J", "|   h|ijkl|mnop 3,2"},
                  {"\033[2J", "||| 1,1"},
                  {"\033[3J\033[3K", "abcd|efgh|ijkl|mnop 3,2"},
                  {"\033[2;2K", "abcd|ef|ijkl|mnop 3,2"},
                  {"\033[1K", "abcd|   h|ijkl|mnop 3,2"},
                  {"\033[2K", "abcd||ijkl|mnop 3,2"},
                  {"\033[7@", "abcd|ef       g|ijkl|mnop 3,2"},
                  {"\033[P", "abcd|efh|ijkl|mnop 3,2"},
                  {"\033[10P", "abcd|ef|ijkl|mnop 3,2"},
                  {"\033[L", "abcd||efgh|ijkl 3,2"},
                  {"\033[2M", "abcd|mnop|| 3,2"},
                  {"\033[4294967295L", "abcd||| 3,2"},
                  {"\033D\033D\033D", "efgh|ijkl|mnop| 3,4"},
                  {"\033M\033M", "|abcd|efgh|ijkl 3,1"},
                  {"\033E", "abcd|efgh|ijkl|mnop 1,3"},
              });
}

// Mode 7 governs wrapping: with it off, a replaces the 9, and after it is set again b still lands
// in column 10 and only c moves to the next row. Even 300 empty parameters must not keep the
// closing 7l from working.
TEST(Ansi, PassesOverWhatItDoesNotKnow) {
  ExpectCases(kAnsi, "",
              {
                  {"\033[?7l0123456789a\033[=7hbc", "012345678b|c|| 2,2"},
                  {"\033[1xy", "xy||| 3,1"},
                  {"\033Px\033A [2Cy", "x  y||| 5,1"},
                  {"\033[" + std::string(300, ';') + "7l0123456789a", "012345678a||| 10,1"},
              });
}

// Attributes are PC bytes, background in the high digit, and the colour numbers are reordered: 31
// is red, PC colour 4, and bold adds 8, giving 0x0C. Reverse swaps the two colours and drops the
// brightness, so yellow on blue becomes 0x61. Restoring the cursor brings back the saved colours,
// or the default 0x07 if none were saved.
TEST(Ansi, Colours) {
  ExpectAttributes(kAnsi, {
                              {"\033[1;31mx", 0x0C},
                              {"\033[1;31m\033[34;43mx", 0x69},
                              {"\033[1;5;44m\033[m\033[32mx", 0x02},
                              {"\033[4;5mx", 0x81},
                              {"\033[1;33;44;7mx", 0x61},
                              {"\033[42;8mx", 0x22},
                              {"\033[5;36;45m\033[s\033[31m\033[ux", 0x53},
                              {"\033[31m\033[ux", 0x07},
                              {"\033[44m\033[2J", 0x17},
                          });
}

// Commands start with \026 and their numbers are raw bytes. Scrolling takes lines, top, left,
// bottom and right: \001\001\002\003\003 moves columns 2 to 3 of rows 1 to 3 up by one. Zero lines
// clear the area, a bottom of 255 is cut to the last row, and an area off the screen or with its
// sides reversed does nothing. Insert mode lasts until the next \026 command, so z overwrites the
// g.
TEST(Avatar, RunsItsCommands) {
  ExpectCases(kAnsi, Page(),
              {
                  {"\f", "||| 1,1"},
                  {"\026\0"s, "||| 1,1"},
                  {"\026\003\026\003\026\005x\026\004\026\006y", "axcd|efgy|ijkl|mnop 5,2"},
                  {"\026\007", "abcd|ef|ijkl|mnop 3,2"},
                  {"\026\010\004\012", "abcd|efgh|ijkl|mnop 10,4"},
                  {"\026\010\001\033x", "abxd|efgh|ijkl|mnop 4,1"},
                  {"\026\011x\031y\002\026\002z", "abcd|efxyyzh|ijkl|mnop 7,2"},
                  {"\026\012\001\001\002\003\003", "afgd|ejkh|i  l|mnop 3,2"},
                  {"\026\013\002\0\0\377\002"s, "  cd|  gh|abkl|efop 3,2"},
                  {"\026\012\0\001\001\002\002"s, "  cd|  gh|ijkl|mnop 3,2"},
                  {"\026\012\001\310\001\377\004\026\013\001\001\004\004\002", "abcd|efgh|ijkl|mnop 3,2"},
                  {"\026\014\007\002\001", "abcd|ef h|ij l|mnop 3,2"},
                  {"\026\015\007#\377\377", "abcd|ef########|ij########|mn######## 3,2"},
                  {"\026\015\007#\0\0"s, "abcd|efgh|ijkl|mnop 3,2"},
                  {"\026\016", "abcd|efh|ijkl|mnop 3,2"},
              });
}

// A pattern is given as length, bytes and count, and its bytes are run as input: a followed by
// "cursor down", three times, draws a diagonal. A zero length takes no count, so the a after it is
// shown. A repeat inside a pattern is not run, and a command left unfinished at its end does not
// swallow the next byte.
TEST(Avatar, RepeatsCharactersAndPatterns) {
  ExpectCases(kAnsi, "",
              {
                  {"\031x\005\031y\0"s, "xxxxx||| 6,1"},
                  {"\026\031\002ab\003", "ababab||| 7,1"},
                  {"\026\031\003a\026\004\003", "a| a|  a| 4,4"},
                  {"\026\031\0a"s, "a||| 2,1"},
                  {"\026\031\006a\026\031\001b\377\002c", "aac||| 4,1"},
                  {"\026\031\002a\031\001b", "ab||| 3,1"},
                  {"\026\031\377" + std::string(254, '\r') + "a\377b", "ab||| 3,1"},
                  {"\026A", "\026A||| 3,1"},
              });
}

// Setting a colour strips the top bit, so 0x8F becomes 0x0F, and \026\002 turns it on again. A
// zero colour leaves the current one. After the fill command \015 the cell has 0x1E but the text
// that follows has 0x9E; after \014 the text has 0x1E as well.
TEST(Avatar, Colours) {
  ExpectAttributes(kAnsi, {
                              {"\026\001\x8F\026\001\0x"s, 0x0F},
                              {"\026\001\x8F\026\002x", 0x8F},
                              {"\026\001\x1E\f", 0x1E},
                              {"\026\015\x9E#\001\001", 0x1E},
                              {"\026\015\x9E#\001\001x", 0x9E},
                              {"\026\014\x9E\001\001x", 0x1E},
                          });
}

TEST(Avatar, CanBeSwitchedOff) {
  EmulatedScreen screen(kAnsi);
  screen.Settings.AvatarZeroOff = true;
  // With the commands off, \031 and \005 are shown as characters, and the NUL is dropped from both
  // screen and capture.
  screen.Receive("\031x\0\005"s);
  EXPECT_EQ(screen.Picture(), "\031x\005||| 4,1");
  EXPECT_EQ(screen.Captured, "\031x\005");
}

// Setting a region puts the cursor at the start of its top row. LF scrolls only at the bottom
// margin, so below the region nothing moves. In origin mode rows count from the top margin: with
// region 2 to 3, row 3 would be screen row 4, is held at 3 and is reported as 2. Unlike in ANSI,
// 2J leaves the cursor where it is.
TEST(Vt100, EditsWithinItsRegion) {
  ExpectCases(kVt100, Page(),
              {
                  {"\033[2;3r\033[3H\n", "abcd|ijkl||mnop 1,3"},
                  {"\033[2;3r\033[2H\033M", "abcd||efgh|mnop 1,2"},
                  {"\033[2;3r\033[4H\n\033D\033E", "abcd|efgh|ijkl|mnop 1,4"},
                  {"\033[2;3r\033[Ax\033[9By", "abcd|xfgh|iykl|mnop 3,3"},
                  {"\033[3;2r\033[4H\033D", "abcd|efgh|mnop| 1,4"},
                  {"\033[30r\033[B\n", "abcd|efgh|ijkl| 1,4"},
                  {"\033[2;3r\033[?6h\033[2;4H\033[3;2H\033[6n", "abcd|efgh|ijkl|mnop 2,3", "\033[2;2R"},
                  {"\033[J", "abcd|ef|| 3,2"},
                  {"\033[1J", "|   h|ijkl|mnop 3,2"},
                  {"\033[2J", "||| 3,2"},
                  {"\033[1K\033[L", "abcd||   h|ijkl 3,2"},
                  {"\033[@\033[B\033[99P\033[2A\033[M", "ef gh|ij|mnop| 3,1"},
                  {"\0337\033[H\0338", "abcd|efgh|ijkl|mnop 3,2"},
                  {"\0338", "abcd|efgh|ijkl|mnop 1,1"},
              });
}

// After SO the letters l, q and k draw lines, while A has no drawing and stays. On a double-width
// row each character takes two columns, so cd appears as "c d". The width belongs to the row and
// moves with it when the screen scrolls; J and 2J reset it, 1J does not.
TEST(Vt100, CharacterSetsLineWidthsAndReplies) {
  ExpectCases(kVt100, "",
              {
                  {"\016lqk`A\017q", "\xDA\xC4\xBF\004Aq||| 7,1"},
                  {"\033(0q\033)Bq\001", "qq||| 3,1"},
                  {"0123456789ab", "012345678b||| 10,1"},
                  {"\033[12\030a\033[1\021b\033[1\rc", "cab||| 2,1"},
                  {"AB\033#6\033[1;2H\033[Cc", "A B  c||| 8,1"},
                  {"AB\033#3\033#4\033#5\033#5", "AB||| 3,1"},
                  {"\033#6\033Mab\r\ncd", "ab|c d|| 5,2"},
                  {"\033#6\033[2Jab", "ab||| 3,1"},
                  {"\033#6\033[Jab", "ab||| 3,1"},
                  {"\033#6\033[1Jab", "a b||| 5,1"},
                  {"\033#6\033[cab\033Z", "ab||| 3,1", "\033[?1;0c\033[?1;0c"},
                  {"\033[5n\033[n\033[6n\033=", "||| 1,1", "\033[0n\033[1;1R"},
              });
}

// Underline and reverse give 2 + 4, so 0x16, and the colour 31 is ignored. Blink adds 0x80, which
// makes 0x97 with all three others. Erased cells get the plain 0x10, but inserted blanks take the
// current rendition.
TEST(Vt100, RenditionsUseTheConfiguredColours) {
  ExpectAttributes(kVt100, {
                               {"x", 0x10},
                               {"\033[1mx", 0x11},
                               {"\033[4m\033[7;31mx", 0x16},
                               {"\033[1;4;5;7mx", 0x97},
                               {"\033[1;5m\033[mx", 0x10},
                               {"\033[7m\033[K", 0x10},
                               {"\033[7m\033[@", 0x14},
                           });
}

TEST(Vt100, TheHostSetsModesAndSwitchesToVt52AndBack) {
  EmulatedScreen screen(kVt100);
  screen.Receive("\033[?1;7;12;25h\033[?25l");
  EXPECT_TRUE(screen.Settings.CursorKeyMode && screen.Settings.Wraparound && screen.Settings.LocalEcho);
  // The switch to VT-52 takes effect at the 2, so the 12 after it is not applied and the local
  // echo stays on. Three LFs then reach row 4, which shows that the region ending at row 3 no
  // longer holds the cursor.
  screen.Receive("\033[2;3r\033[?2;12l\033Z\n\n\n");
  EXPECT_TRUE(screen.Settings.LocalEcho);
  EXPECT_FALSE(screen.Settings.CursorKeyMode);
  screen.Receive("\033<\033[6n");
  EXPECT_EQ(screen.Replies, "\033/Z\033[4;1R");
  EXPECT_EQ(screen.Events, "show;hide;Host requested VT-52;Host requested VT-100;");
}

// ESC Y takes row and column as characters offset by 32: ! is 33, so row 2, and the quote is 34,
// so column 3. Values out of range go to the nearest edge, and a command still lacking its column
// does not move the cursor.
TEST(Vt52, RunsItsCommands) {
  ExpectCases(kVt52, "abcd\r\nefgh\r\nijkl\r\nmnop\033Y!\"",
              {
                  {"\033A\033A\033Dx\033B\033Cy", "axcd|efgy|ijkl|mnop 5,2"},
                  {"\033H\033I", "|abcd|efgh|ijkl 1,1"},
                  {"\033J", "abcd|ef|| 3,2"},
                  {"\033K", "abcd|ef|ijkl|mnop 3,2"},
                  {"\033Y\001\377", "abcd|efgh|ijkl|mnop 10,1"},
                  {"\033x\001\033[2K\033Y ", "abcd|efgh|ijkl|mnop 3,2"},
                  {"\033[0J", "abcd|ef|| 3,2"},
                  {"\033[1J", "|   h|ijkl|mnop 3,2"},
                  {"\033[2J", "||| 1,1"},
              });
}

// Pure noise seldom forms a command, so most of this is made of their pieces.
std::string Noise(std::minstd_rand& random) {
  const std::vector<std::string> pieces = {"\033", "\033[", "\033[", "\033#",      "\026", "\031", ";", "1",
                                           "2",    "3",     "6",     "4294967295", "r",    "h",    "H", "\n"};
  std::string bytes;
  while (bytes.size() < 100) {
    const unsigned kind = random() % 4;
    // Half of the draws take a piece, a quarter a 7-bit byte and a quarter any byte. The longest
    // piece has ten characters, so a result is 100 to 109 bytes long.
    bytes += kind < 2 ? pieces[random() % pieces.size()] : std::string(1, random() % (kind == 2 ? 128 : 256));
  }
  return bytes;
}

TEST(Emulations, NoiseNeverTakesTheCursorOrTheRegionOffTheScreen) {
  // The generator keeps its default seed, so each run sends the same bytes and a failure can be
  // repeated.
  std::minstd_rand random;
  for (const auto& [columns, rows] : {std::pair{1, 1}, {7, 3}, {80, 25}, {300, 90}}) {
    for (const TerminalEmulation emulation : {kTty, kAnsi, kVt52, kVt100}) {
      EmulatedScreen screen(emulation, columns, rows, {.ScrollbackKilobytes = 8});
      const EmulationState& state = screen.Terminal.State();
      // The emulation uses at most 255 columns and 80 rows, which the 300 by 90 screen puts to the
      // test.
      const Rect whole{1, 1, std::min(columns, 255), std::min(rows, 80)};
      // Larger screens get fewer rounds to limit the running time: 952 for one row, 181 for 90.
      for (int round = 0; round < 20000 / (rows + 20); ++round) {
        // Noise can contain a sequence that switches the emulation, so it is set back each round.
        // Cursor and margins carry over, letting damage build up.
        screen.Settings.Emulation = emulation;
        screen.Receive(Noise(random));
        ASSERT_TRUE(whole.Contains(state.CursorCol, state.CursorRow));
        ASSERT_TRUE(state.TopMargin >= 1 && state.TopMargin <= state.BottomMargin &&
                    state.BottomMargin <= whole.Bottom);
      }
    }
  }
}

}  // namespace
}  // namespace qx
