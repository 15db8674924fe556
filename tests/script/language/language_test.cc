// The pieces of the language that work on texts alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "script/language/case_block.h"
#include "script/language/script_reader.h"
#include "script/language/text_matcher.h"

namespace qx {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

// Runs the script reader, the CASE block parser and the text matcher on strings in memory. The
// reader hands out words and lines of text that it takes in by blocks, ReadCaseBlock draws its
// entries from such a reader and leaves it behind ENDCASE, and the matcher is fed one received
// character at a time.
TEST(ScriptReader, FindsTheSameWordsAndLinesUnderEveryLineEnd) {
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    ScriptReader reader = ScriptReader::OfText("send\tATZ|  ; reset" + end + end + " \t; only a comment" + end +
                                               "log + a  b " + end + "x");
    EXPECT_EQ(reader.Word(), "send");
    EXPECT_EQ(reader.WordOnLine(), "ATZ|");
    // With just a comment left, both calls return nothing and neither moves to the next line, so
    // their order in the sum doesn't matter.
    EXPECT_EQ(reader.WordOnLine() + reader.RestOfLine(), "");
    EXPECT_EQ(reader.Word(), "log");
    EXPECT_EQ(reader.LineNumber(), 4);
    EXPECT_EQ(reader.RestOfLine(), "+ a  b");
    EXPECT_EQ(reader.Word(), "x");
    EXPECT_EQ(reader.Word(), "");
  }
}

TEST(ScriptReader, CutsLongWordsAndLinesWhereverTheBlocksEnd) {
  // Each round shifts the text by one character, so block ends fall in turn on the line ends and
  // inside the long word.
  for (size_t padding = 200; padding < 2 * ScriptReader::kBlockSize; ++padding) {
    ScriptReader reader = ScriptReader::OfText(std::string(padding, ' ') + "\r\n" + std::string(300, 'w') + "\r\nnext");
    ASSERT_EQ(reader.Word(), std::string(80, 'w'));
    ASSERT_EQ(reader.Word(), "next");
    ASSERT_EQ(reader.LineNumber(), 3);
    reader.Rewind();
    ASSERT_EQ(reader.Word().size(), 80);
  }
  ScriptReader reader = ScriptReader::OfText("a " + std::string(298, 'w'));
  reader.Word();
  // A line is cut at 255 characters: "a " takes 2 of them, which leaves 253 of the 298.
  EXPECT_EQ(reader.RestOfLine().size(), 253);
}

TEST(ScriptReader, ALineThatAReadErrorCutsShortIsNeverSeen) {
  const std::string text = "one\n" + std::string(488, '\n') + "deletefile important.tmp\n";
  ScriptReader reader([&](size_t offset) -> std::optional<std::string> {
    if (offset > 0) return std::nullopt;
    return text.substr(0, ScriptReader::kBlockSize);
  });
  EXPECT_EQ(reader.Word(), "one");
  // The half-read command is withheld and the reader acts as at the end of the text; Failed()
  // tells the two apart.
  EXPECT_EQ(reader.Word(), "");
  EXPECT_TRUE(reader.Failed());
}

TEST(CaseBlock, JoinsQuotedTextsAndSetsTheSpecialEntriesAside) {
  // A quoted text may run over a line end, which becomes one blank, and keywords match in either
  // case.
  ScriptReader reader = ScriptReader::OfText(
      "@Default fail\nCONNECT >ok\n\"NO\nCARRIER\" : send a b\n\"BUSY\" : >again\nRING\n@nocarrier :>lost\nENDCASE "
      "next");
  const CaseBlock block = ReadCaseBlock(reader);
  EXPECT_THAT(block.Entries, ElementsAre(FieldsAre("CONNECT", ">ok"), FieldsAre("NO CARRIER", "send a b"),
                                         FieldsAre("BUSY", ">again"), FieldsAre("RING", "")));
  EXPECT_EQ(block.Default, "fail");
  EXPECT_EQ(block.NoCarrier, ">lost");
  EXPECT_EQ(reader.Word(), "next");
}

TEST(CaseBlock, RefusesAnOpenEndAndATwentyFirstEntry) {
  const auto error_of = [](const std::string& text) {
    ScriptReader reader = ScriptReader::OfText(text);
    return ReadCaseBlock(reader).Error.value_or("");
  };
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "a cls\n";
  EXPECT_EQ(error_of(twenty + "endcase"), "");
  EXPECT_EQ(error_of(twenty + "a cls\nendcase"), "Maximum number of CASE conditionals exceeded");
  // No colon follows the quoted text, so the endcase on the next line isn't taken as the end of
  // the block.
  EXPECT_EQ(error_of("\"CONNECT\" >ok\nendcase"), "CASE without ENDCASE ()");
}

TEST(TextMatcher, FindsTheFirstAlternativeToBeComplete) {
  const struct {
    std::string Alternatives;
    std::string Received;
    int Complete;
  } cases[] = {
      {"CONNECT|BUSY", "\r\nBUSY\r\nCONNECT", 1}, {"OK<CR>|", "OK.OK\r", 0},
      {"CONNECT", "connect CONN-ECT", -1},        {"a||b", "xb", 2},
      {"0|1|2|3|4|5|6|7|8|9|x", "9x9|x", 9},
  };
  for (const auto& c : cases) {
    TextMatcher matcher(SplitAlternatives(c.Alternatives));
    // Feeding stops at the first complete alternative, so BUSY wins with index 1 although CONNECT,
    // index 0, arrives later.
    for (size_t i = 0; i < c.Received.size() && !matcher.Complete(); ++i) matcher.Feed(c.Received[i]);
    EXPECT_EQ(static_cast<int>(matcher.Complete().value_or(-1)), c.Complete) << c.Alternatives;
  }
}

}  // namespace
}  // namespace qx
