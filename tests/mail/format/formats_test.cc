/*
 * Pins the byte layouts of stored messages, packets and cached outbound entries by comparing
 * encoded structures with literal bytes and by decoding those bytes again. Further tests cover the
 * attribute bits kept on sending and receiving, the date text and the kludge keywords.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "foundation/text/checksums.h"
#include "mail/format/kludges.h"
#include "mail/format/packet.h"
#include "mail/store/outbound_msg_entry.h"

namespace qx {
namespace {

using std::string_literals::operator""s;

TEST(StoredMsgHeaderTest, KeepsEveryByteAlsoBehindTheEndOfAText) {
  Bytes bytes(StoredMsgHeader::kSize);
  std::iota(bytes.begin(), bytes.end(), 1);
  // Ends the sender's name after three bytes; what lies behind the zero must still survive
  // decoding and encoding.
  bytes[3] = 0;
  const StoredMsgHeader header = StoredMsgHeader::Decode(bytes);
  EXPECT_EQ(header.FromUserName.Text(), "\1\2\3");
  EXPECT_EQ(header.Subject.Text().size(), 71U);
  EXPECT_EQ(header.Encode(), bytes);
  EXPECT_EQ(header.Crc(), Crc16Of(bytes));
}

TEST(StoredMsgHeaderTest, DateTextHasTwoDigitsEverywhere) {
  EXPECT_EQ(MakeMsgDateTime({2003, 3, 5, 9, 7, 3}), "05 Mar 03  09:07:03");
}

TEST(PacketHeaderTest, HasTheType2PlusLayout) {
  const PacketHeader header = MakePacketHeader({2, 280, 10, 4}, {3, 633, 20, 5}, "LONGPASSWORD", {1997, 3, 5, 9, 7, 3});
  // Numbers are little-endian, so 280 appears as 18 01. March is written as 2 because months count
  // from zero, and the password is cut to eight bytes.
  const std::string expected =
      "\x0A\0\x14\0\xCD\x07\x02\0\x05\0\x09\0\x07\0\x03\0\0\0\x02\0\x18\x01\x79\x02\xFE\x02LONGPASS"
      "\x02\0\x03\0\0\0\0\x01\0\x1A\x01\0\x02\0\x03\0\x04\0\x05\0\0\0\0\0"s;
  EXPECT_EQ(AsText(header.Encode()), expected);
  EXPECT_EQ(AsText(PacketHeader::Decode(AsBytes(expected)).Encode()), expected);
}

TEST(PackedMsgHeaderTest, StateAttributesDoNotTravel) {
  const auto all = Flags<MsgAttribute>::FromBits(0xFFFF);
  // Setting every bit shows which ones are stripped: 0x056C on sending, and 0x0200 besides on
  // receipt. An empty entry still gains kKillSent.
  EXPECT_EQ(MakePackedMsgHeader({.Attribute = all}).Attribute.bits(), 0xFA93);
  EXPECT_EQ(MakePackedMsgHeader({}).Attribute, MsgAttribute::kKillSent);
  EXPECT_EQ(ReceivedAttribute(all).bits(), 0xF893);
}

TEST(KludgesTest, KeywordsLineUpWithTheirBits) {
  EXPECT_EQ(FlagsKludgeKeyword("DIR"), KludgeFlag::kDir);
  EXPECT_EQ(FlagsKludgeKeyword("KFS"), KludgeFlag::kKfs);
  EXPECT_EQ(FlagsKludgeKeyword("DNP"), KludgeFlag::kDnp);
  EXPECT_EQ(FlagsKludgeKeyword("kfs"), std::nullopt);
}

TEST(OutboundMsgEntryTest, HasTheLayoutOfTheInfoCache) {
  const OutboundMsgEntry entry{.Destination = {1, 2, 3, 4},
                               .RouteTo = {5, 6, 7, 8},
                               .RouteFlags = RouteFlag::kDeferred | RouteFlag::kHold,
                               .HeaderCrc = 0xBEEF,
                               .Origin = {9, 10, 11, 12},
                               .Attribute = MsgAttribute::kLocal,
                               .Number = 17,
                               .Locked = true,
                               .KludgeFlags = KludgeFlag::kKfs};
  // The lock shares a 32-bit word with the number: 17 plus the top bit gives 11 00 00 80, and
  // decoding has to separate the two again.
  const std::string expected =
      "\1\0\2\0\3\0\4\0\5\0\6\0\7\0\x08\0\x10\0\0\x20\xEF\xBE\0\0\x09\0\x0A\0\x0B\0\x0C\0\0\1\x11\0\0\x80\0\0\4\0"s;
  EXPECT_EQ(AsText(entry.Encode()), expected);
  EXPECT_EQ(OutboundMsgEntry::Decode(AsBytes(expected)).Number, 17U);
  EXPECT_EQ(AsText(OutboundMsgEntry::Decode(AsBytes(expected)).Encode()), expected);
}

}  // namespace
}  // namespace qx
