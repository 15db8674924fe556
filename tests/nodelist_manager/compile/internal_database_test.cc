/*
 * Checks the PHONE lines of the control file and the internal records in QXNODE.QXA, which
 * override or add to what the lists say about a node. The tests compile, then follow a node
 * through the address index, the user index and the phone data to see that all of them agree.
 */
#include "line/nodelist/data_file.h"
#include "nodelist_manager/compile/compile_fixture.h"
#include "support/file_faults.h"

namespace qx {
namespace {

using testing::HasSubstr;

class InternalDatabaseTest : public test::CompileFixture {
 protected:
  // Creates QXNODE.QXA with a single record before the compile, for a node that no PHONE line
  // mentions.
  void StoreInternalRecord(const NodeRecord& record) {
    TaDataFile file;
    ASSERT_EQ(file.TaCreateData(dir_.Path("QXNODE.QXA"), NodeRecord::kSize), TaError::kNone);
    file.TaAddRec(record);
    file.TaCloseData();
  }
};

TEST_F(InternalDatabaseTest, APhoneLineReplacesTheListedNumber) {
  const std::string control = "DIAL\n49-30- /\nEND\nCOST 3 9\nEND\nPHONE 2:280/4 49-30-44\nPHONE 2:280/11 11\n";
  // Of two PHONE lines for one node the last wins, so 2:280/11 gets 1111. A line for an unlisted
  // node is passed over without failing the compile.
  ASSERT_EQ(CompileWith(control + "PHONE 2:280/11 1111\nPHONE 2:280/99 unlisted"), 0) << output_;

  const ListedNode node = Find("2:280/4", PhoneLookup::kTranslated).value();
  // The number 49-30-44 loses its prefix 49-30- through the DIAL line and leaves 44. Its country
  // is the fixture's 49, so the domestic cost 3 applies.
  EXPECT_EQ(node.SystemName + '|' + node.Phone + '|' + node.Source, "Hideaway|44|14");
  EXPECT_EQ(node.Cost, 3);
  EXPECT_EQ(node.Type, NodeType::kNode);
  EXPECT_EQ(node.Key.Type, NodeType::kNode);
  // The sysop's key must lead to the same record as the address key.
  EXPECT_EQ(UserlistCursor().Search("DRAKE")->Reference, node.Reference);

  EXPECT_EQ(Find("2:280/11")->Phone, "1111");
  EXPECT_EQ(Find("2:280/11")->BossNode, 10);
  // Set by the lookup just above, so these lines must stay in this order.
  EXPECT_EQ(g_nodelist.NodeFlagText, ",XW,");
  EXPECT_FALSE(Find("2:280/99"));

  ASSERT_EQ(CompileWith(control), 0);
  EXPECT_EQ(Find("2:280/4")->Reference.Position, 2);
  // Repeating the compile must not pile up records from the earlier run.
  EXPECT_EQ(dir_.Read("QXNODE.QXA").size(), 3 * NodeRecord::kSize);
}

TEST_F(InternalDatabaseTest, APhoneOnlyCompileChangesNumbersButNoLists) {
  ASSERT_EQ(CompileWith("SWEPULSE\nPHONE 2:280/1 1\nPHONE 2:280/2 2"), 0);
  // The missing private list does no harm here, because a phone-only compile does not read the
  // lists.
  ASSERT_EQ(CompileWith("PVTLIST NOWHERE\nPHONE 2:280/2 22\nPHONE 2:280/3 33", ManagerVerb::kPhoneCompile), 202);

  // Without its PHONE line the node is gone altogether; its listed number does not come back until
  // a full compile reads the lists again.
  EXPECT_FALSE(Find("2:280/1"));
  EXPECT_EQ(Find("2:280/2")->Phone, "22");
  EXPECT_EQ(Find("2:280/3")->Phone, "33");
  EXPECT_EQ(Find("2:280/5")->Phone, "5555");
  // SWEPULSE is absent from the second control file, yet the setting of the full compile stays.
  EXPECT_TRUE(g_nodelist.ShiftPhoneDigits);
}

TEST_F(InternalDatabaseTest, ANodeWithoutAMatchingUserKeyCanBeReplaced) {
  dir_.Write("NODELIST.001",
             "Zone,2,Europe\n,1,No_sysop,X,,1,300\n,2,Long,X,Maximilian_Alexander_Friedrich_von_Hohenberg,2,300\n"
             ",3,No_sysop,X,,3,300\n");
  NodeRecord record{.Address = {2, 2, 3, 0}, .Cost = 77, .Phone = "33", .Sysop = "Ida_Inner", .Source = "2"};
  StoreInternalRecord(record);

  ASSERT_EQ(CompileWith("COST 1 1\nEND\nPHONE 2:2/1 11\nPHONE 2:2/2 22"), 0) << output_;
  EXPECT_EQ(Find("2:2/1")->Phone, "11");
  EXPECT_EQ(Find("2:2/2")->Phone, "22");
  EXPECT_EQ(Find("2:2/3")->Phone, "33");
  // The stored cost is kept, although the COST line would give 1.
  EXPECT_EQ(Find("2:2/3", PhoneLookup::kPriced)->Cost, 77);
  EXPECT_EQ(UserlistCursor().Search("INNER IDA")->Key.Address, record.Address);
  EXPECT_THAT(output_, HasSubstr("+ 5 node(s) processed"));
}

TEST_F(InternalDatabaseTest, AFailureEndsWith4AndMakesTheNextCompileStartAfresh) {
  {
    test::FileFaults faults;
    faults.Fail(FileOperation::kOpen, "QXNODE.QXA", KesErrorCode::kAccessDenied);
    EXPECT_EQ(CompileWith("PHONE 2:280/1 1"), 4);
  }
  EXPECT_THAT(Log(), testing::ContainsRegex("\\? .*QXNODE.QXA: Access denied"));
  EXPECT_THAT(dir_.List(), testing::ElementsAre("NODELIST.001", "NODELIST.QXX", "QXNODE.CTL", "USERLIST.QXX"));

  // A plain compile runs rather than reporting an up-to-date database, since the failure left no
  // phone data behind.
  EXPECT_EQ(Compile(ManagerVerb::kCompile), 0);
  EXPECT_EQ(Find("2:280/1")->Phone, "1");
}

}  // namespace
}  // namespace qx
