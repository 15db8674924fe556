/*
 * Checks how received file names are rewritten, sorted into kinds and replaced when refused, and
 * how tilde escapes are decoded. The search tests hand FindUsableName a predicate that counts its
 * own calls, so they show how many names were tried as well as which one was accepted.
 */
#include <gtest/gtest.h>

#include "transfer/naming/received_names.h"
#include "transfer/naming/work_names.h"

namespace qx::test {
namespace {

TEST(ReceivedNamesTest, OnlyATrueExtensionIsReplaced) {
  EXPECT_EQ(ApplyRequestFileExtension("ABCD.REQ"), "ABCD.^00");
  EXPECT_EQ(PktNameToTempExt("abcd.Pkt"), "abcd.$00");
  for (const std::string name : {"A.REQ.REQ", "x.req", "REQ"}) EXPECT_EQ(ApplyRequestFileExtension(name), name);
  for (const std::string name : {"A.PKT.PKT", ".PKT", "A.PKTX"}) EXPECT_EQ(PktNameToTempExt(name), name);
}

TEST(ReceivedNamesTest, Classification) {
  for (const char* name : {"1.$00", "1.pkt", "1.PKT.OLD"})
    EXPECT_EQ(ClassifyReceivedName(name), ReceivedKind::kMailPacket);
  for (const char* name : {"PKT", "A.B.PKT", "0000FFF.MO0"})
    EXPECT_EQ(ClassifyReceivedName(name), ReceivedKind::kOther);
  EXPECT_EQ(ClassifyReceivedName("0000FFFF.SU9"), ReceivedKind::kMailBundle);
}

TEST(ReceivedNamesTest, InventionEndsAlthoughTheFirstNameNeverComesRound) {
  int tried = 0;
  EXPECT_EQ(FindUsableName("FILE.TXT", [&](const std::string&) { return ++tried < 0; }), std::nullopt);
  EXPECT_EQ(tried, 1 + 9 + 90 + 1000);
}

TEST(ReceivedNamesTest, PacketsGetNewHexadecimalNames) {
  // The offered name is the first try. Reading the counter here uses up one value, so the second
  // and third tries carry number + 1 and number + 2.
  const uint32_t number = NextNameCounter();
  int tried = 0;
  EXPECT_EQ(FindUsableName("C:\\IN\\MAIL.$00", [&](const std::string&) { return ++tried == 3; }),
            MakeHexFileName("C:\\IN", number + 2) + ".$00");
  EXPECT_EQ(MakeHexFileName("C:\\OUT", 255), "C:\\OUT\\000000FF");
}

TEST(WorkNamesTest, TildeEscapes) {
  EXPECT_EQ(UnescapeTildeText("My~_File~$x~}~{~'~y"), "My File:x/\\,y");
  // The pair ~~ is taken whole, so the underscore after it stays an underscore, and a tilde at the
  // very end is dropped.
  EXPECT_EQ(UnescapeTildeText("~~_~"), "~_");
}

}  // namespace
}  // namespace qx::test
