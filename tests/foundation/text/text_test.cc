/*
 * Holds the text helpers to fixed results: checksums, addresses, numbers, words, byte blocks,
 * macros, code pages and the record array. Most cases are plain calls with odd or damaged input.
 * The macro tests also depend on g_macro_paths and the environment, and the Latin-1 test on the
 * tables selected last, so there the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/text/checksums.h"
#include "foundation/text/heap_record_array.h"
#include "foundation/text/latin1.h"
#include "foundation/text/macros.h"
#include "foundation/text/net_address.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

TEST(Checksums, MatchThePublishedCheckValues) {
  EXPECT_EQ(Crc16Of(AsBytes("123456789")), 0x31C3);
  // The function returns the running value without the final inversion, which the test adds. That
  // is what lets UpdateCrc32 carry on from the first part of a text in the next check.
  EXPECT_EQ(~Crc32Of(AsBytes("123456789")), 0xCBF43926);
  EXPECT_EQ(~UpdateCrc32(Crc32Of(AsBytes("The quick ")), AsBytes("brown fox jumps over the lazy dog")), 0x414FA339);

  // The lengths 55 and 56 lie on either side of a block boundary: 55 bytes, one padding byte and
  // the 8-byte length fill 64 exactly, and one byte more needs a second block.
  const std::pair<std::string, std::string> digests[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
      {std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
  };
  for (const auto& [text, digest] : digests) EXPECT_EQ(Md5HexDigest(AsBytes(text)), digest) << text;
}

TEST(NetAddress, ParsesIntoWhatWasThereBefore) {
  const struct {
    const char* Text;
    bool Valid;
    NetAddress Result;
  } cases[] = {
      {"2:5020/1.7@fidonet.org", true, {2, 5020, 1, 7}},
      {"5020/1", true, {3, 5020, 1, 0}},
      {"2:5020/1.0", true, {2, 5020, 1, 0}},
      {"x:5020/1.y", true, {9, 5020, 1, 9}},
      {"2:5020/123456", true, {2, 5020, 12345, 0}},
      {"65535:65535/65535.65535", true, {65535, 65535, 65535, 65535}},
      {"2:5020/", false, {2, 0, 0, 0}},
      {"2:0/1", false, {2, 0, 0, 0}},
      {"2:5020/70000", false, {2, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // The nines show what the parser leaves alone: in "x:5020/1.y" zone and point have no digits
    // and keep their 9. A rejected text keeps the zone it gave and zeroes the rest.
    NetAddress address{9, 9, 9, 9};
    // The 3 is the zone for a text without one, as in "5020/1". Numbers are cut after five digits,
    // so 123456 reads as 12345, but 70000 does not fit in 16 bits and is refused.
    EXPECT_EQ(ParseAddressText(c.Text, address, 3), c.Valid) << c.Text;
    EXPECT_EQ(AddressToText(address), AddressToText(c.Result)) << c.Text;
  }
  EXPECT_EQ(AddressToText({2, 5020, 1, 0}), "2:5020/1");
  EXPECT_EQ(AddressToText({65535, 1, 0, 7}), "65535:1/0.7");
}

TEST(Numbers, SurviveOddTexts) {
  // Characters that are not digits are skipped, so "a1b2" gives 12. A dollar sign switches to
  // hexadecimal, and results wrap at 65536: -1 becomes 65535 and 65537 becomes 1.
  const std::pair<const char*, int> cases[] = {{"13th", 13}, {"a1b2", 12}, {"", 0},       {"none", 0},
                                               {" $1F", 31}, {"-", 0},     {"-1", 65535}, {"65537", 1}};
  for (const auto& [text, value] : cases) EXPECT_EQ(DigitsToWord(text), value) << text;
  EXPECT_EQ(ParseInteger("2147483648"), std::nullopt);
  EXPECT_EQ(ParseInteger("-2147483648"), INT32_MIN);
  // A bad digit counts as 0 but keeps its place, so "1g" is 0x10 and not 1.
  EXPECT_EQ(HexToWord("1g"), 0x10);
  EXPECT_EQ(TakeDigitsAt("V32bis", 1, 5), 32);
  EXPECT_EQ(TakeDigitsAt("V32", 9, 5), std::nullopt);
  // The width includes sign and separators: "-123,456" has 8 characters and gets one blank. A
  // width of 0 adds none.
  EXPECT_EQ(LongToGroupedStr(-123456, 9, ','), " -123,456");
  EXPECT_EQ(LongToGroupedStr(1234567, 0, '.'), "1.234.567");
  EXPECT_EQ(LongToOctal(0100400), "100400");
}

TEST(Strings, WordsAndTrimming) {
  // A run of delimiters counts as one here, so there are no empty words; SplitFields below keeps
  // an empty field for each extra comma.
  EXPECT_EQ(ExtractWordN(2, ",,one, two,", ", "), "two");
  EXPECT_EQ(ExtractWordN(3, ",,one, two,", ", "), "");
  EXPECT_EQ(SplitFields("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
  // TrimBlanks keeps the control character 0x01 that TrimText removes.
  EXPECT_EQ(TrimBlanks("\xFF \x01x\t\x1A"), "\x01x");
  EXPECT_EQ(TrimText(" \x01x\r\n"), "x");
  EXPECT_EQ(UpperCaseStr("gr\x81n"), "GR\x9AN");
}

TEST(Bytes, AReaderNeverLeavesItsBlock) {
  // The count byte claims 200 characters, but the field holds 2, and the reader goes by the field.
  // After the 16-bit value, low byte first, one byte is left: too few for U32, which returns 0 and
  // marks the reader as failed.
  const Bytes block = {200, 'a', 'b', 0x34, 0x12, 0xFF};
  ByteReader in(block);
  EXPECT_EQ(in.Counted(2), "ab");
  EXPECT_EQ(in.U16(), 0x1234);
  EXPECT_TRUE(in.Ok());
  EXPECT_EQ(in.U32(), 0);
  EXPECT_FALSE(in.Ok());
}

TEST(Bytes, AWriterCutsTextsToTheirFields) {
  ByteWriter out;
  // The field of 3 includes the closing zero, so only "lo" fits. A counted field of 2 has its
  // length byte in addition.
  out.Asciiz("long", 3);
  out.Counted("long", 2);
  // Six bytes are written so far, so going to offset 7 leaves a zero at offset 6.
  out.At(7).BigU16(0x4142);
  EXPECT_EQ(AsText(out.View()), std::string_view("lo\0\2lo\0AB", 9));
}

TEST(Macros, Expand) {
  const test::FakeClock clock({2026, 3, 5});
  g_macro_paths.LogFile = "QX.LOG";
  // Names are found whatever their case, and the value is trimmed and expanded in turn: $[outer]
  // gives "in!".
  setenv("Outer", " $[INNER]! ", 1);
  setenv("INNER", "in", 1);
  // A variable that names itself must come back unexpanded and not loop.
  setenv("SELF", "$[SELF]", 1);
  const std::pair<const char*, const char*> cases[] = {
      {"LOG$[YY]$[MM]$[DD].$[YYYY]", "LOG1260305.2026"},
      {"$[ task ]-$[PADTASK]-$[HEXTASK]", "0-000-00"},
      {"$logfile$ $TASK$ <$ROUTEQX$>", "QX.LOG 0 <>"},
      {"$[outer]", "in!"},
      {"$[NO_SUCH] ] $[A$[INNER] $[", "$[NO_SUCH] ] $[A$[INNER] $["},
      {"$[SELF]", "$[SELF]"},
  };
  for (const auto& [text, expanded] : cases) EXPECT_EQ(ExpandMacros(text), expanded);

  // Every round would add an x and the same macro again, so only the length limit ends the
  // expansion.
  g_macro_paths.LogFile = "x$LOGFILE$";
  EXPECT_EQ(ExpandMacros("$LOGFILE$").size(), kMaxTextLength);
}

TEST(Macros, GiveAChildProgramPathsThatItCanOpen) {
  const test::TempDir dir;
  const std::string log = dir.Write("station/qx.log", "");
  // The directory is in DOS form, with drive, capitals and backslashes. For the host it becomes
  // the real path, and QX.LOG takes the spelling of the file on disk, while Areas, which does not
  // exist, keeps its own.
  g_macro_paths = {.LogFile = "$[SYSPATH]QX.LOG", .SystemDirectory = "C:" + UpperCaseStr(dir.Path("station\\"))};
  EXPECT_EQ(ExpandMacros("toss $[SYSPATH]Areas $LOGFILE$ $[INFILES]", PathForm::kHost),
            "toss " + dir.Path("station/Areas ") + log + " $[INFILES]");
  EXPECT_EQ(ExpandMacros("$[SYSPATH]"), g_macro_paths.SystemDirectory);
}

TEST(Latin1, TranslatesBothWaysOnceSelected) {
  using enum Latin1Direction;
  EXPECT_FALSE(SelectLatin1Tables(1252));
  EXPECT_EQ(TranslateLatin1(kFromLatin1, "caf\xE9"), "caf\xE9");

  ASSERT_TRUE(SelectLatin1Tables(437));
  // The expected text is split after \x82 because the A that follows would otherwise be read as
  // part of the hexadecimal escape.
  EXPECT_EQ(TranslateLatin1(kFromLatin1, "\xE9\xC3\xA7\x83\x93\xA0\xD7\xFD\xFE\x9F"),
            "\x82"
            "A\x15\x9F\" xy_Y");
  EXPECT_EQ(TranslateLatin1(kToLatin1, "\x82\x14\x0F\xB3\xCD\xDA\xE1\xE3\xF9\xDB\xFF\r"),
            "\xE9\xB6\xA4\xA6-+\xDF\xB6\x95__\r");

  ASSERT_TRUE(SelectLatin1Tables(865));
  EXPECT_EQ(TranslateLatin1(kFromLatin1, "\xF8\xA4"), "\x9B\xAF");
}

TEST(HeapRecordArray, ReportsABadIndexOnce) {
  EXPECT_FALSE(HeapRecordArray<int>::Make(60001));
  auto array = HeapRecordArray<int>::Make(2).value();
  array.FillAll(7);
  int record = 0;
  array.GetRecord(1, record);
  // Indexes start at 0, so 2 is one past the end. The record keeps its value, and the error waits
  // until TakeError fetches and clears it.
  array.GetRecord(2, record);
  EXPECT_EQ(record, 7);
  EXPECT_EQ(array.TakeError(), KesErrorCode::kIndexOutOfBounds);
  EXPECT_EQ(array.TakeError(), KesErrorCode::kNone);
}

}  // namespace
}  // namespace qx
