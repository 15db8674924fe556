/*
 * Checks the text format of EMSI packets from the inside out: escaping and reading of fields,
 * framing with check digits, then whole packets. EmsiWriter's output is fed back through
 * EmsiReader, so both must agree on the escapes. EmsiData rests on the same syntax, and its tests
 * feed it hand-written extensions.
 */
#include "session/handshake/emsi_packet.h"

#include <gmock/gmock.h>

#include "foundation/text/latin1.h"
#include "session/handshake/emsi_data.h"
#include "session/handshake/emsi_sequence.h"

namespace qx {
namespace {

using testing::ElementsAre;

TEST(EmsiPacket, EscapesWhatTheLineOrTheSyntaxCannotCarry) {
  // Translated text depends on these tables: in code page 437 hex 82 is the é that Latin-1 has at
  // E9.
  ASSERT_TRUE(SelectLatin1Tables(437));
  EmsiWriter out;
  out.AppendField("a}b]{\\\r\xE9");
  out.AppendList(std::vector<std::string>{"1:2/3", "x}"});
  out.OpenExtension("TAG");
  out.AppendSubfield("[a]}");
  out.AppendSubfield("caf\x82", EmsiText::kTranslated);
  out.CloseExtension();
  // A closing brace is doubled everywhere, a closing bracket just inside subfields.
  EXPECT_EQ(out.Text(), R"({a}}b]{\5c\0d\e9}{1:2/3 x}}}{TAG}{[[a]]}}][caf\e9]})");

  EmsiReader in(out.Text());
  // The carriage return is gone: control characters are dropped on reading, even when escaped.
  EXPECT_EQ(in.ReadField(), "a}b]{\\\xE9");
  EXPECT_THAT(in.ReadList(), ElementsAre("1:2/3", "x}"));
  EXPECT_EQ(in.ReadField(), "TAG");
  EXPECT_THAT(in.ReadSubfields(3, EmsiText::kTranslated), ElementsAre("[a]}", "caf\x82", ""));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(in.ReadField(), "");
}

TEST(EmsiPacket, DecodesEscapesOfOtherWriters) {
  // A bad second hex digit counts as 0, so \4x gives hex 40, "@". An unfinished escape at the end
  // is dropped.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"(a\\b)", R"(a\b)"}, {R"(\E9)", "\xE9"}, {R"(\4x)", "@"}, {R"(a\0a\1Bb)", "ab"},
      {"a\nb", "ab"},        {R"(ab\4)", "ab"},  {"ab\\", "ab"},
  };
  for (const auto& [sent, read] : cases) EXPECT_EQ(EmsiDecodeEscapes(sent), read) << sent;
}

TEST(EmsiPacket, AnOverlongFieldIsCutAndDoesNotDisturbTheNext) {
  // The doubled brace lies beyond the 239 characters kept, but must still be read as part of the
  // field.
  const std::string text = "{" + std::string(300, 'x') + "}}y}{}{next}{unclosed";
  EmsiReader in(text);
  EXPECT_EQ(in.ReadField(), std::string(239, 'x'));
  EXPECT_EQ(in.ReadField(), "");
  EXPECT_EQ(in.ReadField(), "next");
  EXPECT_EQ(in.ReadField(), "unclosed");
}

TEST(EmsiPacket, SequencesAreCheckedInEitherCase) {
  EXPECT_EQ(EmsiFrame("EMSI_REQ", EmsiEnding::kCarriageReturn), "**EMSI_REQA77E\r");
  // The check digits are those of the name in capitals.
  EXPECT_TRUE(EmsiCheckSequence("emsi_reqa77e"));
  EXPECT_FALSE(EmsiCheckSequence("EMSI_REQA77F"));
  EXPECT_FALSE(IsEmsiSequence("EMSI_REQA77E", "ACK"));
}

TEST(EmsiData, APacketThatWouldOutgrowTheLimitIsNotWritten) {
  EmsiData data{.Addresses = std::vector<std::string>(100, "2:280/1")};
  EXPECT_TRUE(data.Encode());
  // 4000 addresses of 7 characters with spaces between make 31999, more than the 24576 a receiver
  // takes.
  data.Addresses.resize(4000, "2:280/1");
  EXPECT_FALSE(data.Encode());
}

EmsiData WithExtensions(const std::string& extensions) {
  return EmsiData::Decode("{EMSI}{2:280/1}{}{8n1}{zap}{00}{Peer}{1}{}" + extensions);
}

TEST(EmsiData, UnknownAndShortExtensionsDoNotHideThoseBehindThem) {
  // Tags match in either case, and missing subfields read as empty.
  const EmsiData data =
      WithExtensions("{MOH#}{[1]}{ident}{[ Alpha ][Delft]}{TRX#}{[34D69772]}{QXZRE}{[]}{TZUTC}{[+0100]}");
  EXPECT_EQ(data.CompatibilityCodes, "ZAP");
  ASSERT_TRUE(data.Ident);
  EXPECT_EQ(data.Ident->SystemName, "Alpha");
  EXPECT_EQ(data.Ident->Sysop, "");
  EXPECT_EQ(data.Time, 0x34D69772);
  EXPECT_TRUE(data.ZmodemRealEscape);
  EXPECT_EQ(data.TzUtc, "0100");
}

TEST(EmsiData, InvalidTimesAreMarkedSo) {
  // Small hex digits are refused in a time.
  const EmsiData data = WithExtensions("{TRX#}{[34d69772]}{TZUTC}{[1:00]}");
  EXPECT_EQ(data.Time, 0);
  EXPECT_EQ(data.TzUtc, "????");
}

}  // namespace
}  // namespace qx
