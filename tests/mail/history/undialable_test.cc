/*
 * Checks how failed dials add up until a node counts as undialable. The fixture opens a small
 * nodelist with two nodes. Cases report failures with RecordUndialable, ask IsNodeDialable for the
 * verdict and read NODIAL.QX to see what was kept. Weight belongs to the listed phone number, so
 * nodes with one number share it and a node listed under a new number starts afresh.
 */
#include "mail/history/undialable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/text/checksums.h"
#include "line/nodelist/nodelist.h"
#include "startup/config/mailer_setup.h"
#include "support/mail_folder.h"
#include "support/test_nodelist.h"

namespace qx {
namespace {

using enum Dialability;

constexpr NetAddress kAlpha{2, 280, 1, 0};
constexpr NetAddress kBravo{2, 280, 2, 0};

class UndialableTest : public testing::Test {
 protected:
  UndialableTest() { ListBravoAs("31-20-5552"); }

  void ListBravoAs(const std::string& phone) {
    CloseNodelist();
    test::OpenTestNodelist(folder_.Path("SYS/"), {.Raw = "Zone,2,Z,Z,Z_Z,1,9600\r\nHost,280,H,H,H_H,2,9600\r\n"
                                                         ",1,A,A,A_A,31-20-5551,9600\r\n,2,B,B,B_B," +
                                                         phone + ",9600\r\n",
                                                  .Control = "DIAL / 00\r\n31-20-\r\nEND\r\nCOST 5 5\r\nEND\r\n"});
  }
  std::string File() const { return folder_.Read("SYS/NODIAL.QX"); }

  test::MailFolder folder_;
};

TEST_F(UndialableTest, ThreeFailuresBarANumberUntilTheNodelistChangesIt) {
  for (int failures = 0; failures < 3; ++failures) {
    EXPECT_EQ(IsNodeDialable(kBravo), kDialable);
    ASSERT_TRUE(RecordUndialable(kBravo, 1));
  }
  EXPECT_EQ(IsNodeDialable(kBravo), kUndialable);
  EXPECT_EQ(IsNodeDialable(kAlpha), kDialable);
  ByteWriter expected;
  kBravo.Encode(expected);
  // The record keeps a checksum of the number, so it no longer matches once the nodelist gives
  // 31-20-5559.
  expected.U32(Crc32Of(AsBytes("31-20-5552")));
  expected.U16(3);
  EXPECT_EQ(File(), AsText(expected.View()));

  ListBravoAs("31-20-5559");
  EXPECT_EQ(IsNodeDialable(kBravo), kDialable);
}

TEST_F(UndialableTest, ACheapOrUnlistedNodeGathersNoWeight) {
  g_mailer.UndialableMinimumCost = 6;
  // Alpha's weight of 2 is dropped because its call costs less than 6. The unlisted 2:280/99 is
  // dropped even with 3.
  ASSERT_TRUE(RecordUndialable(kAlpha, 2) && RecordUndialable({2, 280, 99, 0}, 3));
  EXPECT_EQ(IsNodeDialable(kAlpha), kDialable);
  EXPECT_FALSE(folder_.Exists("SYS/NODIAL.QX"));
  // A single report of the full weight of 3 counts in spite of the low cost.
  ASSERT_TRUE(RecordUndialable(kAlpha, 3));
  EXPECT_EQ(IsNodeDialable(kAlpha), kUndialable);
}

TEST_F(UndialableTest, NodesThatShareANumberShareItsWeightAndAreListedOnce) {
  ListBravoAs("31-20-5551");
  ASSERT_TRUE(RecordUndialable(kAlpha, 1) && RecordUndialable(kBravo, 1) && RecordUndialable(kBravo, 1));
  EXPECT_EQ(IsNodeDialable(kAlpha), kUndialable);
  // Two records of 14 bytes: Bravo's second report adds weight, but no third record.
  EXPECT_EQ(File().size(), 28);
}

TEST_F(UndialableTest, ADamagedFileIsReportedAndLeftAlone) {
  // 29 bytes is no whole number of 14-byte records.
  folder_.Write("SYS/NODIAL.QX", std::string(29, 'x'));
  EXPECT_EQ(IsNodeDialable(kAlpha), kUnknown);
  EXPECT_FALSE(RecordUndialable(kAlpha, 3));
  EXPECT_THAT(folder_.TakeLog(), testing::Contains(testing::HasSubstr("NODIAL.QX: ")).Times(2));
  EXPECT_EQ(File().size(), 29);
}

}  // namespace
}  // namespace qx
