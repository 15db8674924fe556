/*
 * Checks bundles from both sides: the bytes of a bundle file and the slot table that finds such
 * files again. Cases create bundles through g_bundles, which makes the new one active, then change
 * the file or the slot and open it again by slot or by address. A slot knows its address only as a
 * checksum; the address record in the file has the last word. The final case covers the semaphores
 * and work files that lie around the bundles.
 */
#include <gmock/gmock.h>

#include "foundation/status/call_state.h"
#include "foundation/text/checksums.h"
#include "foundation/text/numbers.h"
#include "foundation/time/now.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/work_files.h"
#include "support/fake_clock.h"
#include "support/outbound_station.h"

namespace qx {
namespace {

using namespace std::string_literals;
using test::Addr;

class BundleTest : public testing::Test {
 protected:
  static std::string NameOf(int slot) { return "OUT/" + LongToHex(g_bundles.Table().FileNumber(slot)) + ".QXB"; }

  // Declared before the station, so the fake time is in force while the station is built and until
  // it is gone.
  test::FakeClock clock_{{1997, 3, 5, 9, 7, 4}};
  test::OutboundStation station_;
};

TEST_F(BundleTest, FileHoldsHeaderAndRecordsAndCountsOnlyLiveOnes) {
  ASSERT_TRUE(g_bundles.CreateBundle(Addr("280/5.1"), "GO"));
  BundleFile& file = g_bundles.File();
  ASSERT_TRUE(file.BundleAppendRecord({.Content = BundleContent::kAttach, .Message = true, .Prepared = true}, "12"));
  ASSERT_TRUE(file.BundleAppendRecord({.Message = true}, "13"));
  // As the console changes script and destination: neither may touch the count of messages.
  ASSERT_TRUE(file.BundleCancelRecord(file.BundleFindRecord(kScriptRecord).value()));
  ASSERT_TRUE(file.BundleCancelRecord(file.BundleFindRecord(kAddressRecord).value()));
  ASSERT_TRUE(file.BundleAppendRecord(kAddressRecord, "2:290/7"));
  ASSERT_TRUE(file.BundleWriteHeader());

  ByteWriter expected;
  // The s suffix keeps the zero bytes; a plain literal would end at the first one when turned into
  // a string.
  expected.Text("QXBSIG\x1A\0\0\1"s);
  expected.U32(static_cast<uint32_t>(UnixTimeNow()));
  expected.Text("\2\0\0\0\0\0\0\0\1\0"s);
  // The header keeps the checksum of the address the bundle was created for, although the address
  // record now names 2:290/7.
  expected.U32(Crc32Of(AsBytes("2:280/5.1")));
  expected.Zeros(16);
  // A record is a type byte, a length byte and the text. Cancelling sets the top bit and leaves
  // the record in place: the address type 2 becomes octal 202, with length 9 for 2:280/5.1, while
  // the new address follows at the end as type 2, length 7.
  expected.Text("\202\0112:280/5.1\201\2GO\153\00212\040\00213\002\0072:290/7");
  EXPECT_EQ(station_.Read(NameOf(1)), AsText(expected.View()));
  ASSERT_TRUE(g_bundles.OpenBundleBySlot(1));
  EXPECT_EQ(g_bundles.ActiveAddress(), Addr("290/7"));
  EXPECT_THAT(file.ListedNumbers(), testing::ElementsAre(12, 13));
}

TEST_F(BundleTest, DamagedFilesAreRefused) {
  ASSERT_TRUE(g_bundles.CreateBundle(Addr("280/5")));
  g_bundles.CloseActiveBundle();
  const std::string whole = station_.Read(NameOf(1));

  // This record claims 5 bytes of text, but only the 2 of "12" follow. Opening still works, as the
  // address record is whole; the damage shows when the records are listed.
  station_.Write(NameOf(1), whole + "\040\00512");
  ASSERT_TRUE(g_bundles.OpenBundleBySlot(1));
  EXPECT_THAT(g_bundles.File().ListedNumbers(), testing::IsEmpty());
  EXPECT_EQ(g_bundles.File().Error(), KesErrorCode::kInvalidFormat);

  // A header without an address record cannot be opened at all.
  station_.Write(NameOf(1), whole.substr(0, BundleHeader::kSize));
  EXPECT_FALSE(g_bundles.OpenBundleBySlot(1));
  EXPECT_TRUE(g_bundles.Failed());
  EXPECT_FALSE(g_bundles.OpenBundleBySlot(2));
  EXPECT_EQ(g_bundles.Error(), KesErrorCode::kInvalidParameters);
}

TEST_F(BundleTest, AddressRecordTellsEqualChecksumsApart) {
  ASSERT_TRUE(g_bundles.CreateBundle(Addr("280/5")));
  // Gives slot 1 the checksum of the other address, so the search has to reject it by its address
  // record and go on to slot 2.
  g_bundles.Active().AddressCrc = BundleAddressCrc(Addr("290/7"));
  ASSERT_TRUE(g_bundles.CreateBundle(Addr("290/7")));
  ASSERT_TRUE(g_bundles.OpenBundleForAddress(BundleSearch::kAny, Addr("290/7")));
  EXPECT_EQ(g_bundles.ActiveSlot(), 2);
}

TEST_F(BundleTest, SentSlotsAreReusedAndFinishedOnesKeptForPickup) {
  // Slots are filled in order, so node 5/3 is in slot 3 and 5/9 in slot 9.
  for (uint16_t node = 1; node <= BundleTable::kMaxSlots; ++node) ASSERT_TRUE(g_bundles.CreateBundle({2, 5, node, 0}));
  g_bundles.Table().Slot(3).Status.Set(BundleStatus::kFinished);
  // A finished bundle still occupies its slot. A full table refuses the new bundle without
  // counting as a failure.
  EXPECT_FALSE(g_bundles.CreateBundle(Addr("280/5")));
  EXPECT_FALSE(g_bundles.Failed());
  EXPECT_TRUE(g_bundles.OpenBundleForAddress(BundleSearch::kNotInSession, Addr("5/3")));

  g_bundles.Table().Slot(9).Status.Set(BundleStatus::kAllSent);
  g_bundles.Table().Slot(9).Attempts = 4;
  EXPECT_FALSE(g_bundles.OpenBundleForAddress(BundleSearch::kAny, Addr("5/9")));
  ASSERT_TRUE(g_bundles.CreateBundle(Addr("280/5")));
  EXPECT_EQ(g_bundles.ActiveSlot(), 9);
  // The slot's new owner must not inherit the 4 attempts of the old one.
  EXPECT_EQ(g_bundles.Active().Attempts, 0);
  EXPECT_TRUE(g_bundles.Active().IsToBeCalled());
}

TEST_F(BundleTest, WorkFilesAreNamedAndDeleted) {
  g_call.RemoteAkas = {{Addr("200/300.4")}, {Addr("280/5")}};
  // The name is the checksum of the full address text, point included. Only the first of the two
  // addresses gets a file here.
  CreateNodeSessionSemaphores(1);
  EXPECT_TRUE(station_.Exists("SYS/" + LongToHex(Crc32Of(AsBytes("2:200/300.4"))) + ".`00"));
  EXPECT_FALSE(station_.Exists("SYS/" + LongToHex(Crc32Of(AsBytes("2:280/5"))) + ".`00"));

  for (const char* name : {"OUT/1.QXB", "OUT/2.pkt", "OUT/3.^00", "OUT/4.^01", "IN/5.^00", "IN/6.PKT"}) {
    station_.Write(name, "x");
  }
  // The two calls are checked together: packets go from OUT but stay in IN, and of the request
  // files only those ending in ^00 go.
  DeleteOutboundWorkFiles();
  DeleteTaskRequestFiles();
  EXPECT_THAT(station_.List("OUT"), testing::ElementsAre("4.^01"));
  EXPECT_THAT(station_.List("IN"), testing::ElementsAre("6.PKT"));
}

}  // namespace
}  // namespace qx
