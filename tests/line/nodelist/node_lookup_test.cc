/*
 * Checks the path from a nodelist line to the node that the mailer dials. Test nodelists are
 * compiled into database files in a temporary directory and opened; LookupNode() finds the node
 * through the index, reads its line from the list and, if asked, translates and prices the number.
 * The control text supplies the dial, cost and phone tables, and a private list can add nodes.
 * Further tests cover the cursors over both indexes, the stored record layout, and how opening
 * reacts to unsuitable files. Those failures end the process, so they run in a child process.
 */
#include "line/nodelist/node_lookup.h"

#include <gmock/gmock.h>

#include <cstdlib>

#include "foundation/process/program.h"
#include "line/nodelist/nodelist_cursor.h"
#include "line/nodelist/phone_cost.h"
#include "startup/config/system_setup.h"
#include "support/file_faults.h"
#include "support/temp_dir.h"
#include "support/test_nodelist.h"

namespace qx {
namespace {

using testing::ExitedWithCode;
using testing::HasSubstr;

class NodeLookupTest : public testing::Test {
 protected:
  NodeLookupTest() {
    g_system.AkaTable[0] = {2, 280, 1, 0};
    // Numbers that start with 49- count as domestic, which decides their default cost and whether
    // the general dial prefix is added.
    g_system.CountryCode = 49;
    g_directories.System = g_directories.Nodelist = dir_.Path();
  }

  // The lines become nodes of net 2:2.
  void OpenWith(const std::string& lines, const std::string& control = {}, const std::string& private_list = {}) {
    test::OpenTestNodelist(dir_.Path(), {"Zone,2,Europe,Here,Some_One,1,300\r\n" + lines, control, private_list});
  }
  static ListedNode Node(uint16_t number, PhoneLookup phone = PhoneLookup::kAsListed) {
    // A node that is not found makes value() throw, which fails the test at once.
    return LookupNode({2, 2, number, 0}, phone).value();
  }
  void Patch(const std::string& name, size_t offset, char value) {
    // The database is closed before its file is rewritten and stays closed, so the caller has to
    // open it again.
    CloseNodelist();
    std::string file = dir_.Read(name);
    file.at(offset) = value;
    dir_.Write(name, file);
  }

  test::TempDir dir_;
};

TEST_F(NodeLookupTest, ReadsEveryFieldOfALine) {
  OpenWith(",1,_Some_BBS ,Berlin,John_Doe,49-30-123_456,9600,CM,xa,H16,U,XYZ trailing\r\n");

  // The query leaves the zone at 0 and the node comes back with zone 2. Underscores become spaces
  // in the names but stay in the phone number.
  const ListedNode node = LookupNode({0, 2, 1, 0}).value();
  EXPECT_EQ(node.Address, (NetAddress{2, 2, 1, 0}));
  EXPECT_EQ(node.SystemName + '|' + node.Location + '|' + node.Sysop + '|' + node.Phone + '|' + node.Source,
            "Some BBS|Berlin|John Doe|49-30-123_456|1");
  EXPECT_EQ(node.SpeedCode, 5);
  EXPECT_EQ(node.FlagBits, NodeFlag::kCm | NodeFlag::kXa | NodeFlag::kHst);
  EXPECT_EQ(g_nodelist.NodeFlagText, ",CM,XA,H16,U,XYZ,");

  // Reading by reference does no search, so the address is the one passed in, and the phone stays
  // empty in this shorter record.
  const NodeRecord brief = ReadNodeByReference(node.Reference, {9, 9, 9, 9}).value();
  EXPECT_EQ(AddressToText(brief.Address) + brief.Sysop + brief.Phone + brief.Source, "9:9/9.9John Doe1");

  // A failed lookup must leave the flag text of the last node found.
  EXPECT_FALSE(LookupNode({2, 2, 1, 1}));
  EXPECT_EQ(g_nodelist.NodeFlagText, ",CM,XA,H16,U,XYZ,");
  CloseNodelist();
  EXPECT_FALSE(LookupNode(node.Address));
  EXPECT_FALSE(ReadNodeByReference(node.Reference));
}

TEST_F(NodeLookupTest, SpeedsBecomeCodes) {
  OpenWith(",1,A,B,C,D,300\n,2,A,B,C,D,12000,CM\n,3,A,B,C,D,115200,CM\n,4,A,B,C,D,ISDN,CM\n,5,A,B,C,D,,CM\n");
  uint16_t number = 0;
  // A speed that is missing or not a number, as in nodes 4 and 5, gets code 6.
  for (const int code : {1, 18, 16, 6, 6}) EXPECT_EQ(Node(++number).SpeedCode, code) << number;
}

TEST_F(NodeLookupTest, AShortLineBorrowsNothingFromTheNextAndTheLastLineMayBeShort) {
  OpenWith(",1,Only_a_name\r\n,2,Second,Town,Sue_Two,49-2,9600,CM\r\n,3,Last,X,Y\x1A");

  const ListedNode first = Node(1);
  EXPECT_EQ(first.SystemName + '|' + first.Location + first.Sysop + first.Phone, "Only a name|");
  EXPECT_EQ(g_nodelist.NodeFlagText, "");
  EXPECT_EQ(ReadNodeByReference(first.Reference)->Sysop, "");
  EXPECT_EQ(Node(3).Sysop, "Y");
  EXPECT_EQ(ReadNodeByReference(Node(3).Reference)->Sysop, "Y");
}

TEST_F(NodeLookupTest, OnlyTheOperatorsOwnNumbersMayHoldEscapes) {
  setenv("SECRET", "4711", 1);
  // Nodes 1 to 5 come from the public list, where command characters, control bytes or a $[...]
  // reference make the whole number unpublished. Node 6 from the private list and the PHONE entry
  // for node 7 may use them.
  OpenWith(",1,A,B,C,1|ATZ,300\n,2,A,B,C,1<CR>ATZ,300\n,3,A,B,C,1;H0,300\n,4,A,B,C,$[SECRET],300\n,5,A,B,C,1\b2,300\n",
           "PHONE 2:2/7 $[SECRET]|", "Zone,2,Europe,Here,Some_One\n,6,A,B,C,$[SECRET]|,300\n,7,A,B,C,D,300\n");

  for (uint16_t number = 1; number <= 5; ++number) {
    EXPECT_EQ(Node(number).Phone, "-Unpublished-") << number;
    EXPECT_EQ(Node(number, PhoneLookup::kTranslated).Phone, "-Unpublished-") << number;
  }
  EXPECT_EQ(Node(6, PhoneLookup::kTranslated).Phone, "4711|");
  EXPECT_EQ(Node(7, PhoneLookup::kTranslated).Phone, "4711|");

  // The nodelist manager gets the reference itself, so the value of the variable does not appear
  // in its output.
  g_program.Kind = ProgramKind::kNodelistManager;
  EXPECT_EQ(Node(4, PhoneLookup::kTranslated).Phone, "$[SECRET]");
}

TEST_F(NodeLookupTest, NumbersAreTranslatedAndPricedByTheirLongestPrefixes) {
  OpenWith(",1,A,B,C,49-30-1,300\n,2,A,B,C,-Mail_Only-,300\n",
           "DIAL = 00-/#\n 49-30- /\n 49-8 08\n 1-800 9,/,,1\n 000- internet\nEND\n"
           "COST 10 60\n 49-30- 2\n 49-89-1 3\n 49-8 4\n 44 7\n Internet 1\nEND\n");
  struct Case {
    const char* Listed;
    const char* Dialled;
    uint16_t Cost;
  };
  for (const Case& test : {Case{"49-30-123456", "123456", 2},
                           {"49-89-123", "089-123", 3},
                           {"49-40-1", "49-40-1", 10},
                           {"44-1", "00-44-1#", 7},
                           {"1-800-5", "9,-5,,1", 60},
                           {"490-1", "00-490-1#", 60},
                           {"000-10-0-0-1", "10.0.0.1", 1},
                           {"000-my-host.example", "my-host.example", 1},
                           {"", "", kUnknownCost}}) {
    const PricedPhone dialled = LookupPhoneCost(test.Listed, TranslatePhone::kYes);
    EXPECT_EQ(dialled.Phone, test.Dialled);
    EXPECT_EQ(dialled.Cost, test.Cost) << test.Listed;
    EXPECT_EQ(LookupPhoneCost(test.Listed, TranslatePhone::kNo).Phone, test.Listed);
  }

  EXPECT_EQ(Node(1, PhoneLookup::kPriced).Phone, "49-30-1");
  EXPECT_EQ(Node(1, PhoneLookup::kPriced).Cost, 2);
  EXPECT_EQ(Node(2, PhoneLookup::kTranslated).Phone, "-Mail_Only-");

  EXPECT_EQ(LookupPhoneCost("33-1", TranslatePhone::kNo).Cost, 60);
  OpenWith("", "COST 10 61\n");
  // Opening another nodelist replaces the cost table, so no price from the old one may survive.
  EXPECT_EQ(LookupPhoneCost("33-1", TranslatePhone::kNo).Cost, 61);
}

// 000-0-0-0-0 marks a system without a number; through an Internet translation it would become 0.0.0.0.
TEST_F(NodeLookupTest, ZerosAloneAreNoNumberToTranslateOrDial) {
  // Node 3 has a usable number in the list, but the PHONE entry replaces it with zeros, which must
  // count as unpublished too.
  OpenWith(",1,A,B,C,000-0-0-0-0,300\n,2,A,B,C,000-10-0-0-1,300\n,3,A,B,C,49-30-1,300\n,4,A,B,C,0,300\n",
           "DIAL = 00-/#\n 000- internet\nEND\nCOST 10 60\n Internet 1\nEND\nPHONE 2:2/3 0.0.0.0\n");
  const struct {
    uint16_t Node;
    const char* Dialled;
    bool Unpublished;
  } cases[] = {{1, "000-0-0-0-0", true}, {2, "10.0.0.1", false}, {3, "0.0.0.0", true}, {4, "0", true}};
  for (const auto& c : cases) {
    const ListedNode node = Node(c.Node, PhoneLookup::kTranslated);
    EXPECT_EQ(node.Phone, c.Dialled) << c.Node;
    EXPECT_EQ(node.IsUnpublished(), c.Unpublished) << c.Node;
  }
  // There must be at least one zero and nothing besides zeros and separators; a trailing "x" is
  // enough to make it another number.
  for (const std::string_view number : {"", "-", "0-1", "10.0.0.0", "000-0-0-0-0-0x"}) {
    EXPECT_FALSE(IsZeroNumber(number)) << number;
  }
}

TEST_F(NodeLookupTest, CursorsWalkOnWhileOthersSearch) {
  test::OpenTestNodelist(dir_.Path());
  NodelistCursor cursor;
  EXPECT_EQ(cursor.Search({2, 280, 7, 0})->Key.Type, NodeType::kHub);
  // This search uses the same index between two steps of the cursor, which must keep its own
  // place.
  ASSERT_TRUE(LookupNode({1, 100, 1, 0}));
  EXPECT_EQ(cursor.Next()->Key.Address, (NetAddress{2, 280, 11, 0}));
  EXPECT_FALSE(cursor.Next());

  UserlistCursor users;
  // The search takes the start of a surname and lands on the first key at or after it; keys are
  // padded to 15 characters.
  EXPECT_EQ(users.Search("BAK")->Key.Name, "BAKER BOB      ");
  EXPECT_EQ(ReadNodeByReference(users.Next()->Reference)->Sysop, "Hans Bakker");
}

TEST_F(NodeLookupTest, ALookupReadsOnlyItsPagesAndItsLine) {
  const test::GeneratedNodelist list = test::GenerateNodelist(2000);
  test::OpenTestNodelist(dir_.Path(), {list.Text});
  // Created after the nodelist is open, so the reads made by opening are not counted. What remains
  // is at most three index pages and one line.
  const test::FileFaults observer;
  ASSERT_TRUE(LookupNode(list.Entries[1234].Address));
  EXPECT_LE(std::ranges::count(observer.Calls(), FileOperation::kRead, &test::FileFaults::Call::Operation), 3 + 1);
}

TEST_F(NodeLookupTest, RecordsHaveTheirStoredLayoutAndDistrustLengths) {
  NodeRecord node{.Type = NodeType::kHub, .Address = {1, 2, 3, 4}, .BossNet = 5, .BossNode = 6, .Cost = 0xFFFE};
  node.FlagBits = NodeFlag::kV120h;
  node.SpeedCode = 7;
  node.Sysop = "Al";
  node.Source = "14";
  Bytes bytes = node.Encode();
  ASSERT_EQ(bytes.size(), 178);
  // Numbers are stored low byte first, with the address as node, net, zone, point and the boss as
  // node, then net.
  EXPECT_EQ(AsText(bytes).substr(4, 20), std::string("\4\3\0\2\0\1\0\4\0\6\0\5\0\xFE\xFF\0\0\0\x10\7", 20));
  EXPECT_EQ(AsText(bytes).substr(137, 3), "\2Al");
  EXPECT_EQ(AsText(bytes).substr(174, 3), "\00214");
  EXPECT_EQ(NodeRecord::Decode(bytes).Encode(), bytes);
  // Byte 55 is the length of the phone field; decoding limits it to the field's 40 characters.
  bytes[55] = 255;
  EXPECT_EQ(NodeRecord::Decode(bytes).Phone.size(), 40);

  const NodelistKey key{{2, 0x118, 5, 1}, 0x118, 5, NodeType::kPoint};
  // The address is stored high byte first, so comparing keys as bytes sorts them by address: net
  // 280 is 01 18. The boss net that follows is stored low byte first, as 18 01.
  EXPECT_EQ(key.Encode(), std::string("\0\2\1\x18\0\5\0\1\x18\1\5\0\11\xFF", 14));
  // The surname moves to the front and the name is cut to 15 characters, so a long surname can
  // push out the first name altogether.
  EXPECT_EQ(MakeUserKey("Jan_van_der_Berg", key).Encode(), "BERG JAN VAN DE" + key.Encode().substr(0, 8) + '\11');
  EXPECT_EQ(MakeUserKey("Al Abcdefghijklmnop", key).Name, "ABCDEFGHIJKLMNO");
}

TEST_F(NodeLookupTest, TheRevisionDecidesWhatOpens) {
  constexpr size_t kMinorRevision = 261;
  OpenWith("", "SWEPULSE");
  EXPECT_TRUE(g_nodelist.ShiftPhoneDigits);
  Patch("NODELIST.QXX", kMinorRevision, 2);
  // A missing user list does not stop this database from opening; searches in it just find
  // nothing.
  dir_.Remove("USERLIST.QXX");
  OpenNodelist();
  EXPECT_FALSE(g_nodelist.ShiftPhoneDigits);
  EXPECT_FALSE(g_nodelist.UserlistOpen);
  EXPECT_FALSE(UserlistCursor().Search(""));

  Patch("NODELIST.QXX", kMinorRevision, 5);
  EXPECT_EXIT(OpenNodelist(), ExitedWithCode(137), "");
  EXPECT_THAT(dir_.Read("TABLEACC.ERR"), testing::EndsWith("with the correct compiler.\r\n\r\n"));
}

TEST_F(NodeLookupTest, AnUnusableDatabaseEndsTheMailer) {
  const auto open = [] {
    // EXPECT_EXIT compares the child's standard error, so standard output, where the message goes,
    // is redirected there.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    OpenNodelist();
  };
  EXPECT_EXIT(open(), ExitedWithCode(1), "Unable to open the nodelist index.\n Program aborted.");

  test::CompileTestNodelist(dir_.Path());
  dir_.Remove("PHONE.QXX");
  EXPECT_EXIT(open(), ExitedWithCode(1), "File not found.\nCan't open phone index.\n Program aborted.");

  // Byte 12 starts the record size in the file header. PHONE.QXX is still missing, so error 1003
  // also shows that the data file is checked before that index.
  Patch("PHONE.QXA", 12, 50);
  EXPECT_EXIT(open(), ExitedWithCode(137), "");
  EXPECT_THAT(dir_.Read("TABLEACC.ERR"), HasSubstr("Error 1003: Data File created with different record size"));

  // The earlier damage remains, yet the missing list file is what gets reported, so it is opened
  // before the phone files.
  dir_.Remove("NODELIST.001");
  EXPECT_EXIT(open(), ExitedWithCode(137), "");
  EXPECT_THAT(dir_.Read("TABLEACC.ERR"),
              HasSubstr("Error 4001: File not found\r\n\r\nFile: " + dir_.Path("NODELIST.001")));
}

}  // namespace
}  // namespace qx
