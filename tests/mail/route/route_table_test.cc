/*
 * Checks the route table from source text to routing decision. Compile() writes a source file and
 * opens the table, which turns the source into a binary file; the tests then look at its bytes, at
 * the log and error text, or at what the statements do to a message. Route() sends one message
 * through the table in two steps, first the choice of the system to send to and then the
 * statements about that system. The table keeps the last compiled statements and the last error,
 * so a test must compile before it asks.
 */
#include "mail/route/route_table.h"

#include <gmock/gmock.h>

#include "foundation/files/file_ops.h"
#include "foundation/text/strings.h"
#include "mail/store/netmail_index.h"
#include "platform/host_path.h"
#include "startup/config/system_setup.h"
#include "support/mail_folder.h"

namespace qx {
namespace {

using std::string_literals::operator""s;
using testing::ElementsAre;

constexpr std::string_view kBinary = "OUT/ROUTE.QX@";

NetAddress Address(std::string_view text) { return ParseAddress(text, 0).value(); }

class RouteTableTest : public testing::Test {
 protected:
  // Writes the source and opens the table for the event with the given tag. Equal times of source
  // and binary count as up to date, so a second source written at once would be passed over in
  // favour of the old binary; touching the binary makes the times differ.
  bool Compile(const std::string& source, char tag = 'A') {
    folder_.Write("SYS/ROUTE.QX", source);
    // A test is faster than the time of a file.
    if (KesGetFileTime(RouteBinaryPath()) == KesGetFileTime(SystemFile(kRouteFileName)))
      KesTouchFile(RouteBinaryPath());
    return table_.Open(RouteTable::Compile::kWhenStale, tag);
  }

  // Returns the compiled statements without the file header, so that two sources can be compared
  // by their tokens alone.
  std::string Tokens(const std::string& source) {
    EXPECT_TRUE(Compile(source)) << source;
    return folder_.Read(kBinary).erase(0, RouteBinaryHeader::kSize);
  }

  // The order of the two calls matters: the system statements are matched against RouteTo, which
  // RouteMessage() may just have changed. The origin is fixed at 1:1/1, the address that the
  // FORWARD-FOR and FILES-FOR cases refer to.
  OutboundMsgEntry Route(std::string_view destination, Flags<MsgAttribute> attribute = {},
                         std::string_view flags = "") const {
    OutboundMsgEntry entry{.Destination = Address(destination),
                           .RouteTo = Address(destination),
                           .Origin = {1, 1, 1, 0},
                           .Attribute = attribute};
    table_.RouteMessage(entry, flags);
    table_.ApplySystemStatements(entry, flags);
    return entry;
  }

  test::MailFolder folder_;
  RouteTable table_;
};

TEST_F(RouteTableTest, CompilesToTheBinaryFormat) {
  // Numbers take two bytes, the low one first: net 280 is 0x0118 and becomes 18 01. The trailing
  // zeros here are point 0, which the shorter forms leave out.
  const std::string exact = "\4\2\0\x18\1\1\0\0\0"s;
  const std::string net = "\2\2\0\x18\1"s;
  EXPECT_EQ(Tokens("HOLD 2:280/1"), "\x14" + exact);
  EXPECT_EQ(Tokens("SCHEDULE A 2:280/*"), "\xE6\x1F" + net);
  // The target of the route is written twice, as the exact address and once more without a point,
  // before the pattern that is routed to it.
  EXPECT_EQ(Tokens("ROUTE-TO 2:280/1 2:280/*"), "\x0B" + exact + "\3\2\0\x18\1\1\0"s + net);
  EXPECT_EQ(Tokens("no-route %!cm ; a comment"), "\x0A\7\2CM");
  // A script name is stored in capitals behind its length, here 4 for DIAL.
  EXPECT_EQ(Tokens("SCRIPT\n dial 2:* EXCEPT *"), "\x32\4DIAL\1\2\0\x13\0"s);

  const std::string header = folder_.Read(kBinary).substr(0, RouteBinaryHeader::kSize);
  EXPECT_EQ(header.substr(0, 50), PadRight("Tolvarend Binary Route File\r\n\x1A", 46, '\0') + "\0\xFF\xC4\xC3"s);
  EXPECT_EQ(ByteReader(AsBytes(header)).At(54).U32(), KesGetFileTime(SystemFile(kRouteFileName)));
  // The checked tail starts at 58 and is 462 bytes long, which makes a header of 520 bytes.
  EXPECT_EQ(header.substr(58), PadRight(CharString('\xFF', 8) + "\0\1"s, 462, '\0'));
}

TEST_F(RouteTableTest, DifferentSpellingsCompileAlike) {
  // Gives the station a second address for the MYPOINTS case, where its point 6 is dropped and
  // 3:4/5.* comes out.
  g_system.AkaTable[5] = {3, 4, 5, 6};
  // An address takes the parts it leaves out from the one before it: after 2:280/2, ".5" is
  // 2:280/2.5 and "281/3" is 2:281/3. A repeated command adds to the running one, and QUALIFY is
  // the same command as SEND-TO. Under EXCEPT a plain node also covers its points, which it does
  // not after HOLD.
  const std::pair<const char*, const char*> cases[] = {
      {"HOLD 2:280/1 2 .5 281/3 282/*", "HOLD 2:280/1 2:280/2 2:280/2.5 2:281/3 2:282/*"},
      {"HOLD 2:280/1\nHOLD 2:280/2", "HOLD 2:280/1. 2:280/2.0"},
      {"HUB-ROUTE 2:280/1@net", "HUB-ROUTE 2:280/1.*"},
      {"HOLD * EXCEPT 2:280/1", "HOLD * EXCEPT 2:280/1.*"},
      {"SCHEDULE @\n%CM\nQUALIFY 2:280/1", "SCHEDULE @ SEND-TO %CM 2:280/1."},
      {"DIRECT $[MYPOINTS]", "DIRECT 2:280/10.* 3:4/5.*"},
  };
  for (const auto& [short_form, long_form] : cases) EXPECT_EQ(Tokens(short_form), Tokens(long_form)) << short_form;
}

TEST_F(RouteTableTest, ASyntaxErrorIsReportedAndLeavesNoBinaryFile) {
  struct Case {
    std::string Source;
    std::string Message;
    std::string LastCommand;
    RouteError Kind = RouteError::kSourceCommand;
  };
  // With 51 characters after the percent sign this flag is one too long. Its first 51 characters,
  // sign included, hold 50 and must still compile.
  const std::string flag = "%" + CharString('F', 51);
  const Case cases[] = {
      {"2:280/1", "Invalid command: 2:280/1", "", RouteError::kSourceFormat},
      {"HOLD\nPoll 2:280/1", "Invalid address: POLL", "HOLD", RouteError::kSourceFormat},
      {"Schedule X", "Invalid SCHEDULE construct: \"Schedule X\"", "\"Unknown\"", RouteError::kSourceFormat},
      {"SEND-TO *\nSCHEDULE\nA", "Invalid SCHEDULE construct: \"SCHEDULE\"", "QUALIFY", RouteError::kSourceFormat},
      {"ROUTE-TO 2:280/*", "Invalid command/address: 2:280/*", "ROUTE-TO"},
      {"HOLD 2:280/1\n2", "Invalid command/address: 2", "HOLD"},
      {"HOLD 2:0/1", "Invalid command/address: 2:0/1", "HOLD"},
      {"HOLD 2:280/65536", "Invalid command/address: 2:280/65536", "HOLD"},
      {"HOLD 2:*/1", "Invalid command/address: 2:*/1", "HOLD"},
      {"FORWARD-TO %CM", "%CM: Flags not allowed for this command", "FORWARD-TO"},
      {"HOLD %!", "Invalid flag: %!", "HOLD"},
      {"HOLD " + flag, "Invalid flag (>50 characters): " + flag, "HOLD"},
  };
  for (const Case& c : cases) {
    // A good compile comes first, so that there is a binary file which the failing one has to
    // remove.
    ASSERT_TRUE(Compile("FORWARD-TO 2:* EXCEPT " + flag.substr(0, 51)));
    folder_.TakeLog();
    EXPECT_FALSE(Compile(c.Source));
    std::vector<std::string> expected = {"? ROUTE.QX: " + c.Message};
    // This line is logged only if a command came before the error, so the case that starts with an
    // address expects none.
    if (!c.LastCommand.empty()) expected.push_back("? ROUTE.QX: └─Last command was " + c.LastCommand);
    expected.push_back("? " + HostPath(SystemFile(kRouteFileName)) + ": " + RouteErrorText(c.Kind));
    EXPECT_EQ(folder_.TakeLog(), expected);
    EXPECT_FALSE(folder_.Exists(kBinary));
  }
  // Works on the error of the last case. The exit happens in a child process, so the test itself
  // goes on.
  EXPECT_EXIT(table_.ExitOnError(), testing::ExitedWithCode(2), "");
}

TEST_F(RouteTableTest, CompilesOnlyWhenAllowedAndStale) {
  EXPECT_FALSE(table_.Open(RouteTable::Compile::kNever, 'A'));
  EXPECT_TRUE(table_.IsMissing());
  EXPECT_FALSE(table_.Open(RouteTable::Compile::kWhenStale, 'A'));
  EXPECT_EQ(table_.ErrorText(), "Unable to compile route file");
  EXPECT_FALSE(Compile("; no statements"));

  ASSERT_TRUE(Compile("HOLD *"));
  folder_.TakeLog();
  EXPECT_TRUE(table_.Open(RouteTable::Compile::kWhenStale, 'A'));
  // Makes the binary stale. With kNever it is opened all the same and nothing is logged; only the
  // next call, which may compile, brings it up to date.
  KesTouchFile(SystemFile(kRouteFileName));
  EXPECT_TRUE(table_.Open(RouteTable::Compile::kNever, 'A'));
  EXPECT_TRUE(folder_.TakeLog().empty());
  EXPECT_TRUE(table_.Open(RouteTable::Compile::kWhenStale, 'A'));
  EXPECT_THAT(folder_.TakeLog(), ElementsAre("  Compiled " + HostPath(RouteBinaryPath()) + " successfully"));
}

TEST_F(RouteTableTest, RefusesADamagedBinaryFile) {
  ASSERT_TRUE(Compile("HOLD *"));
  const std::string good = folder_.Read(kBinary);
  // Offset 66 is the byte behind the eight 0xFF at 58, which the compiler writes as 0. The other
  // cases spoil the tokens by adding bytes to a good file: one that is no token here, and two
  // statements or addresses that break off too early.
  const std::pair<std::string, std::string> cases[] = {
      {std::string(good).replace(66, 1, "\1"), "Invalid format"},
      {good + "\5", RouteErrorText(RouteError::kInvalidToken)},
      {good + "\4\1", RouteErrorText(RouteError::kInvalidBinaryFormat)},
      {good + "\x0B\0"s, RouteErrorText(RouteError::kInvalidBinaryFormat)},
  };
  for (const auto& [bytes, error] : cases) {
    folder_.Write(kBinary, bytes);
    EXPECT_FALSE(table_.Open(RouteTable::Compile::kNever, 'A'));
    EXPECT_EQ(table_.ErrorText(), error);
  }
}

TEST_F(RouteTableTest, OnlyTheFirstRunOfTheEventsSectionsApplies) {
  // The table is opened for event A. Statements before the first SCHEDULE hold for it too, and two
  // A sections in a row count as one run. The A section after the second B comes too late, so node
  // 6 is not denied.
  ASSERT_TRUE(
      Compile("DENY 1:1/1 SCHEDULE B DENY 1:1/2 SCHEDULE A DENY 1:1/3 SCHEDULE A DENY 1:1/4\n"
              "SCHEDULE B DENY 1:1/5 SCHEDULE A DENY 1:1/6 ROUTE-TO"));
  std::vector<int> denied;
  for (uint16_t node = 1; node <= 6; ++node) {
    if (table_.IsDenied({1, 1, node, 0}, "")) denied.push_back(node);
  }
  EXPECT_THAT(denied, ElementsAre(1, 3, 4));
}

TEST_F(RouteTableTest, StatementsSetTheRouteAndItsMarks) {
  using enum RouteFlag;
  struct Case {
    const char* Source;
    const char* Destination;
    const char* RouteTo;
    Flags<RouteFlag> Marks;
    Flags<MsgAttribute> Attribute = {};
    const char* NodeFlags = "";
  };
  // NO-ROUTE for node 5 also catches its point 5.3 but sends the mail to the node, whereas
  // NO-ROUTE for 5.* leaves the point as the target.
  const char* routed = "ROUTE-TO 2:280/1 2:280/* NO-ROUTE 2:280/5";
  // Each EXCEPT turns the one before it round: 2:281/1 matches, 2:280/2 is excepted, and 2:280/1
  // is excepted from the exception and matches again.
  const char* nested = "HOST-ROUTE 2:* EXCEPT 2:280/* EXCEPT 2:280/1";
  // For a plain message the last matching route statement wins, so HOST-ROUTE undoes the target
  // 1:1/1. A message with files passes over all of these.
  const char* for_plain = "ROUTE-TO 1:1/1 * NO-ROUTE * HUB-ROUTE * HOST-ROUTE * FORWARD-TO * FORWARD-FOR *";
  // The counterpart for messages with files, which in turn does nothing for a plain message.
  const char* for_files = "ROUTE-FILES 1:1/1 * FILES-FOR 1:1/1";
  // Marks are compared as a whole, so a mark too many fails as well. Flags match whole names only:
  // a node with ICM does not have CM, and %!CM holds its mail.
  const Case cases[] = {
      {routed, "2:280/6", "2:280/1", kRouteToGiven},
      {routed, "2:280/5", "2:280/5", kNoRoute},
      {routed, "2:280/5.3", "2:280/5", kNoRoute},
      {"NO-ROUTE 2:280/5.*", "2:280/5.3", "2:280/5.3", kNoRoute},
      {"DIRECT 2:280/5.3 EXCEPT 2:280/*", "2:280/5.3", "2:280/5.3", kDirect, MsgAttribute::kFileAttached},
      {"DIRECT 2:280/5 EXCEPT 2:280/*", "2:280/5", "2:280/5", {}},
      {nested, "2:281/1", "2:281/1", kHostRoute},
      {nested, "2:280/1", "2:280/1", kHostRoute},
      {nested, "2:280/2", "2:280/2", {}},
      {for_plain, "2:2/2", "2:2/2", kHostRoute | kForwardAllowed},
      {for_plain, "2:2/2", "2:2/2", {}, MsgAttribute::kFileAttached},
      {for_files, "2:2/2", "1:1/1", kRouteFiles | kForwardAllowed, MsgAttribute::kFileAttached},
      {for_files, "2:2/2", "2:2/2", {}},
      {"FORWARD-FOR 2:* FORWARD-TO 1:*", "2:2/2", "2:2/2", {}},
      {"ROUTE-TO 1:1/1 * HOLD 1:1/1 QUALIFY 2:2/2", "2:2/2", "1:1/1", kRouteToGiven | kHold},
      {"HOLD * SCRIPT S *", "2:2/2", "2:2/2", kScriptCall, MsgAttribute::kCrash},
      {"HOLD * SCRIPT S * UNHOLD 2:* NO-SCRIPT 2:*", "2:2/2", "2:2/2", {}},
      {"QUALIFY %CM HOLD %!CM", "2:2/2", "2:2/2", kQualified, {}, ",XA,CM,"},
      {"QUALIFY %CM HOLD %!CM", "2:2/2", "2:2/2", kHold, {}, ",ICM,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Source + " for "s + c.Destination);
    ASSERT_TRUE(Compile(c.Source));
    const OutboundMsgEntry entry = Route(c.Destination, c.Attribute, c.NodeFlags);
    EXPECT_EQ(AddressToText(entry.RouteTo), c.RouteTo);
    EXPECT_EQ(entry.RouteFlags, c.Marks);
  }
}

TEST_F(RouteTableTest, TheLastMatchingScriptWinsAlsoInALargeFile) {
  std::string source = "SCRIPT first *\n";
  // Makes the file large and puts the script for net 2000 at its very end. Node 1 there matches
  // both the first and the last statement and gets the last; node 2 matches only the first.
  for (int net = 1; net <= 2000; ++net)
    source += "SCRIPT s" + std::to_string(net) + " 2:" + std::to_string(net) + "/1\n";
  ASSERT_TRUE(Compile(source));
  EXPECT_EQ(table_.RouteScriptFor({2, 2000, 1, 0}, ""), "S2000");
  EXPECT_EQ(table_.RouteScriptFor({2, 2000, 2, 0}, ""), "FIRST");
}

TEST_F(RouteTableTest, PollsSingleSystemsThatWereNotCalled) {
  const auto called = [](const NetAddress& address) { return address.Node == 2; };
  // Room for two entries, which the polls for nodes 1 and 3 fill. Collecting again therefore fails
  // for want of space.
  g_netmail_index.Reset(2);
  ASSERT_TRUE(Compile("POLL 2:280/1 2 3"));
  ASSERT_TRUE(table_.CollectRoutePolls(called));
  EXPECT_EQ(g_netmail_index.Entries()[1].RouteTo.Node, 3);
  EXPECT_FALSE(table_.CollectRoutePolls(called));
  EXPECT_EQ(table_.ErrorText(), "Unable to generate poll message descriptor");
  // A pattern compiles, but there is no single system to call in it, so the error appears only
  // when the polls are collected.
  ASSERT_TRUE(Compile("POLL 2:280/*"));
  EXPECT_FALSE(table_.CollectRoutePolls(called));
  EXPECT_EQ(table_.ErrorText(), "Invalid format encountered in binary route file");
}

}  // namespace
}  // namespace qx
