// A real mailer that gets a fax call from qxmodem.
#include <gmock/gmock.h>

#include <cstdio>
#include <regex>

#include "mail/format/stored_message.h"
#include "support/test_exchange.h"
#include "support/test_station.h"
#include "support/test_terminal.h"

namespace qx::test {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;
using testing::Not;

TEST(Stations, StoreAThreePageFaxAndAnnounceIt) {
  TestStation station({.Ini = "[directories]\nfax = faxes\n[fax]\nreceive = yes\n"});
  const TestExchange exchange({"5551"},
                              {"--fax", "5551=" + station.Path("1") + "," + station.Path("2") + "," + station.Path("3"),
                               "--fax-header", "S1440V2T1R1L2C0 +31 20 5550000"});
  TestTerminal screen;
  ASSERT_TRUE(station.Start(exchange, "5551", {.Terminal = screen.Device()}));
  const std::string pages[] = {"\n" + std::string(100000, '\x11'), "\x12\x13", std::string(700, '\0')};
  // Fine, as a modem's resolution digit other than 0 says, and two-dimensional.
  std::string expected = "ZyXEL\0\2\0\0\0\0\x08\3\0\3\0"s;
  for (int i = 0; i < 3; ++i) {
    // A page must be whole when it appears.
    std::rename(station.Write("page", pages[i]).c_str(), station.Path(std::to_string(i + 1)).c_str());
    expected += pages[i] + "\x00\x18\x00\x03\x00\x06\x00\x0C\x80\x01\x30\x00"s;
  }
  ASSERT_TRUE(station.WaitForLog("Fax received: "));
  const std::vector<std::string> faxes = station.List("faxes");
  ASSERT_THAT(faxes, testing::ElementsAre(testing::MatchesRegex("[0-3][0-9][A-Z]{3}001\\.FAX")));
  EXPECT_TRUE(station.Read("faxes/" + faxes[0]) == expected);

  // What the sysop reads of it: a fax, its pages and its file; no mail session, and no address.
  // The activity area cuts the path where the line ends.
  const std::string received = "Fax received: 3 pages in " + station.Path("faxes/" + faxes[0]);
  EXPECT_TRUE(screen.WaitFor(received.substr(0, 30))) << screen.Text();
  EXPECT_THAT(screen.Text(), AllOf(Not(HasSubstr("Mail transfer")), Not(HasSubstr("0:0/0"))));
  EXPECT_EQ(station.Stop(), 0);
  const std::string log = station.Log();
  EXPECT_THAT(log, AllOf(HasSubstr("Fax transmission, +31 20 5550000"), HasSubstr("  " + received + "\r\n"),
                         Not(HasSubstr("Mail transfer")), Not(HasSubstr("0:0/0")), Not(HasSubstr("$ From"))));
  // The machine sends faster than its 14400 bps, but the figure is never above what such a fax line carries.
  std::smatch rate;
  ASSERT_TRUE(std::regex_search(log, rate, std::regex("Rcvd .*FAX; [0-9]+b, ([0-9]+) CPS")));
  EXPECT_LE(std::stoi(rate[1]), 14400 / 8) << rate[0];

  const std::string message = station.Read("netmail/1.MSG");
  const StoredMsgHeader header = StoredMsgHeader::Decode(AsBytes(message));
  EXPECT_EQ(header.FromUserName.Text(), "Tolvarend/2");
  EXPECT_NE(header.ToUserName.Text(), "");
  EXPECT_EQ(header.Subject.Text(), station.Path("faxes/" + faxes[0]));
  EXPECT_EQ(header.Attribute.bits(), 0x0111);
  EXPECT_THAT(message.substr(StoredMsgHeader::kSize),
              testing::StartsWith("\1INTL 2:280/1 2:280/1\r\1PID: QX/2 2.26\r\1FLAGS FAX PGM NPD\r\r\1MSGID: 2:280/1"));
  EXPECT_THAT(message, testing::EndsWith("\r              Remote ID: +31 20 5550000 (DFRS: N/A)\r"
                                         "        Number of pages: 3\r"
                                         "    Vertical resolution: High\r"
                                         "          Coding scheme: 2D\r"
                                         "       Recording length: Unlimited\r"
                                         "        Recording width: 2048 x 255\r"
                                         "\r--- Fax cover message\r\r\0\0"s));
}

}  // namespace
}  // namespace qx::test
