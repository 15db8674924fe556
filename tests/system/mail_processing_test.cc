// What the real mailer does with mail between calls.

#include <gmock/gmock.h>

#include <algorithm>
#include <map>

#include "foundation/files/kes_file.h"
#include "foundation/text/strings.h"
#include "mail/format/packet.h"
#include "mail/outbound/bundle_table.h"
#include "support/mail_folder.h"
#include "support/paths.h"
#include "support/test_exchange.h"
#include "support/test_station.h"

namespace qx::test {
namespace {

using std::string_literals::operator""s;
using testing::AllOf;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;

// POLL on the second line is taken as an address for HOLD, because the line end does not close
// HOLD's list. Run() waits for the program to end by itself, so no call is involved.
TEST(MailProcessing, ASyntaxErrorInTheRouteFileEndsTheProgram) {
  const TestExchange exchange({"5551"});
  const TestStation station({.Route = "HOLD\r\nPOLL 2:280/2\r\n"});
  EXPECT_EQ(station.Run({.Device = exchange.Device("5551")}).Status, 2);
  EXPECT_THAT(station.Log(), AllOf(HasSubstr("ROUTE.QX: Invalid address: POLL"), HasSubstr("Last command was HOLD")));
  EXPECT_FALSE(station.Exists("outbound/ROUTE.QX@"));
}

// The two messages spell the file differently: one as the inbound directory is configured, one as an editor does.
TEST(MailProcessing, AForwardedFileStaysWhileALocalMessageAttachesIt) {
  const TestExchange exchange({"5551", "5552"});
  TestStation relay({.Ini = "[mailer]\nretry_delay_seconds = 0\n", .Route = "QUALIFY *\r\nFILES-FOR *\r\n"});
  TestStation receiver({.Address = "2:280/2"});
  // A message passing through from 2:280/11 to the receiver. In a file attach the subject holds
  // the file name.
  const auto attach = [](const std::string& name) {
    return TestMessage{.Origin = {2, 280, 11, 0},
                       .Destination = {2, 280, 2, 0},
                       .Attribute = MsgAttribute::kFileAttached,
                       .Subject = name};
  };
  relay.Post({"--attach", relay.Write("inbound/SHARED.ZIP", "data"), "--hold", "2:280/10"});
  relay.Write("inbound/SINGLE.ZIP", "data");
  // SHARED.ZIP is also attached by the held message above, SINGLE.ZIP by this packet only, and the
  // third name points out of the inbound directory, so it must be refused and not sent.
  relay.Write("inbound/1.PKT", MakePacket({attach("SHARED.ZIP"), attach("SINGLE.ZIP"), attach("..\\SETUP.QX")}));
  // Not a packet at all. It has to be set aside as 2.BAD without disturbing the mail of the first
  // packet.
  relay.Write("inbound/2.PKT", std::string(100, 'x'));
  ASSERT_TRUE(receiver.Start(exchange, "5552") && relay.Start(exchange, "5551"));

  ASSERT_TRUE(relay.WaitForLog("Removed sent file"));
  EXPECT_EQ(relay.Stop(), 0);
  EXPECT_EQ(receiver.Stop(), 0);
  // Both archives were to be forwarded, but only SINGLE.ZIP may be removed afterwards. The held
  // message to 2:280/10 has not been sent and still needs SHARED.ZIP.
  EXPECT_THAT(relay.List("inbound"), ElementsAre("2.BAD", "SHARED.ZIP"));
  EXPECT_THAT(relay.Log(), HasSubstr("\"..\\SETUP.QX\": Invalid file attach from 2:280/11"));
  EXPECT_TRUE(Contains(receiver.Log(), "SHARED.ZIP") && !Contains(receiver.Log(), "Rcvd SETUP.QX"));
}

// The packet comes in while the station runs, and is unpacked with the mail of the next call.
TEST(MailProcessing, ATwoDigitYearIsNeverMoreThanTwentyYearsAhead) {
  const TestExchange exchange({"5551", "5552"});
  TestStation station;
  TestStation caller(
      {.Address = "2:280/2", .Ini = "[mailer]\nretry_delay_seconds = 0\n", .Route = "QUALIFY *\r\nNO-ROUTE *\r\n"});
  ASSERT_TRUE(station.Start(exchange, "5551"));
  station.Write("inbound/1.PKT", MakePacket({{.Origin = {2, 280, 3, 0},
                                              .Destination = {2, 280, 1, 0},
                                              .Attribute = {},
                                              .Date = "31 Dec 99  23:59:58",
                                              .Text = "Old news\r"}}));
  caller.Post({"--text", "Wake up", "2:280/1"});
  ASSERT_TRUE(caller.Start(exchange, "5552"));
  std::string message;
  ASSERT_TRUE(station.WaitFor([&] {
    for (const std::string& name : station.List("netmail")) {
      // The file is read into `message` inside the condition, and the return follows at once, so
      // the variable still holds the right message when its header is decoded below.
      if (name.ends_with(".MSG") && Contains(message = station.Read("netmail/" + name), "Old news")) return true;
    }
    return false;
  }));
  EXPECT_EQ(caller.Stop(), 0);
  EXPECT_EQ(station.Stop(), 0);

  const StoredMsgHeader header = StoredMsgHeader::Decode(AsBytes(message));
  EXPECT_EQ(header.DateTime.Text(), "31 Dec 99  23:59:58");
  const DateTimeRec written = UnpackDateTime(header.DateWritten.Packed());
  // Read as 2099, the year "99" would lie more than twenty years ahead, so it must become 1999.
  // The date text in the header stays as the packet had it.
  EXPECT_EQ(written.Year, 1999);
  EXPECT_EQ(written, (DateTimeRec{1999, 12, 31, 23, 59}));
}

// Each good message is stored once; the cut one is not stored at all, and the damaged packets stay as they came.
TEST(MailProcessing, ADamagedPacketIsSetAsideWithTheMessagesBeforeTheDamageStored) {
  const TestExchange exchange({"5551"});
  TestStation station;
  const auto message = [](const std::string& text) {
    return TestMessage{.Origin = {2, 280, 2, 0}, .Destination = {2, 280, 1, 0}, .Attribute = {}, .Text = text};
  };
  const std::string three = MakePacket({message("First\r"), message("Second\r"), message("Third\r")});
  const std::string two = MakePacket({message("Alone\r"), message("Never\r")});
  // Keyed by the name each packet should end up with. The first loses five bytes: the two closing
  // zeros, the NUL of the text and its last two characters, so it breaks off within message 3. In
  // the second, both messages are equally long, so half of what lies between packet header and
  // closing zeros is one message, and seven bytes more end inside the header of message 2. The
  // third is shorter than a packet header.
  const std::map<std::string, std::string> damaged = {
      {"1.BAD", three.substr(0, three.size() - 5)},
      {"2.BAD", two.substr(0, PacketHeader::kSize + (two.size() - PacketHeader::kSize - 2) / 2 + 7)},
      {"3.BAD", three.substr(0, 30)},
  };
  for (const auto& [name, packet] : damaged) station.Write("inbound/" + name.substr(0, 2) + "PKT", packet);
  // An empty packet is deleted and not set aside, which is why only three renames are awaited.
  station.Write("inbound/4.PKT", "");
  ASSERT_TRUE(station.Start(exchange, "5551"));
  ASSERT_TRUE(station.WaitForLog("Renamed to ", 3));
  EXPECT_EQ(station.Stop(), 0);

  EXPECT_THAT(station.List("inbound"), ElementsAre("1.BAD", "2.BAD", "3.BAD"));
  // Byte for byte what came in: unpacking the good messages must not change the packet that is
  // kept.
  for (const auto& [name, packet] : damaged) EXPECT_TRUE(station.Read("inbound/" + name) == packet) << name;
  std::vector<std::string> texts;
  for (const std::string& name : station.List("netmail")) {
    if (name.ends_with(".MSG")) texts.push_back(station.Read("netmail/" + name).substr(StoredMsgHeader::kSize));
  }
  std::ranges::sort(texts);
  // The s suffix keeps the closing NUL in the expected text. "Third" and "Never" were cut and must
  // not appear, not even in part. The texts are sorted first, so the numbering of the messages
  // does not matter.
  EXPECT_THAT(texts, ElementsAre("Alone\r\0"s, "First\r\0"s, "Second\r\0"s));
  const std::string log = station.Log();
  // The mark at the start is the log class: "?" for damage, a blank for the harmless empty packet.
  // [^\r]* keeps each match within one log line, so the reason and the file name must stand
  // together.
  EXPECT_THAT(log, ContainsRegex("\\? [0-9:]+  Packet cut short at byte " + std::to_string(three.size() - 5) +
                                 ", in the text of message 3: [^\r]*1\\.PKT\r\n"));
  EXPECT_THAT(log, ContainsRegex("\\? [0-9:]+  Packet cut short at byte " + std::to_string(damaged.at("2.BAD").size()) +
                                 ", in the header of message 2: [^\r]*2\\.PKT\r\n"));
  EXPECT_THAT(log, ContainsRegex("\\? [0-9:]+  Packet shorter than its header: [^\r]*3\\.PKT\r\n"));
  EXPECT_THAT(log, ContainsRegex("  [0-9:]+  Empty packet deleted: [^\r]*4\\.PKT\r\n"));
  EXPECT_EQ(CountOf("Invalid packet data", log), 0);
}

// A file that cannot be read gives an empty string; for station.ini the search for the address
// line then fails the test.
std::string ExampleFile(std::string_view name) {
  return std::string(AsText(ReadWholeFile(SourcePath("examples/" + std::string(name))).value_or(Bytes())));
}

// The example station as a new user sets it up, with the log classes that qxsetup gives it: its address is the test's,
// and a node listed with 000-0-0-0-0, which its QXNODE.CTL makes 0.0.0.0, has no number.
TEST(MailProcessing, TheExampleStationsLogSaysOnceWhyMailStaysAndNoZerosAreDialled) {
  const TestExchange exchange({"5551"});
  std::string example = ExampleFile("station.ini");
  // The newline at the end keeps a longer address such as 2:999/10 from matching. The erase leaves
  // that newline in place, so the lines before and after do not run together.
  const size_t address = example.find("\naddress = 2:999/1\n");
  ASSERT_NE(address, std::string::npos);
  example.erase(address, std::string_view("\naddress = 2:999/1").size());
  // LogEverything is off so that the example's own log classes decide what is written. The added
  // line lists 2:280/7 with the all-zero number.
  TestStation station(
      {.Ini = example,
       .LogEverything = false,
       .Nodelist = {.Raw = std::string(kSmallNodelist) + ",7,Net_Only,Utrecht,Ida_Irving,000-0-0-0-0,9600,CM\r\n",
                    .Control = ExampleFile("QXNODE.CTL")}});
  // Two messages for the same unlisted system, one crash and one normal. The reason for holding
  // them may be logged only once, not for each message.
  station.Post({"--crash", "2:777/1"});
  station.Post({"2:777/1"});
  station.Post({"--crash", "--attach", station.Write("REPORT.TXT", "figures"), "2:280/7"});
  ASSERT_TRUE(station.Start(exchange, "5551"));
  ASSERT_TRUE(station.WaitForLog("Holding mail for 2:280/7: no number to dial"));
  ASSERT_TRUE(station.WaitForLog("Holding mail for 2:777/1: not in the nodelist"));
  EXPECT_EQ(station.Stop(), 0);

  EXPECT_EQ(station.CountInLog("Holding mail for 2:777/1"), 1);
  EXPECT_THAT(station.Log(), ContainsRegex("\n- [0-9:]+  Holding mail for 2:280/7: no number to dial\r\n"));
  EXPECT_FALSE(Contains(station.Log(), "Calling"));
  // Checked in the modem trace as well as in the log, so a dial command that was sent without
  // being logged would also be noticed.
  EXPECT_FALSE(Contains(exchange.Trace(), "ATD"));
  const std::string cache = station.Read("outbound/QXBDLINF.QX$");
  // Asserted before decoding, because first<kSize>() requires that many bytes to be there.
  ASSERT_EQ(cache.size(), BundleTable::kSize);
  const std::optional<BundleTable> table = BundleTable::Decode(AsBytes(cache).first<BundleTable::kSize>());
  ASSERT_TRUE(table);
  // One slot for each of the two systems with waiting mail, and both must be on hold.
  for (const int slot : {1, 2}) EXPECT_TRUE(table->Slot(slot).Status.Has(BundleStatus::kHold)) << slot;
}

}  // namespace
}  // namespace qx::test
