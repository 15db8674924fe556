// What the real mailer does with mail between calls.

#include <gmock/gmock.h>

#include "foundation/text/strings.h"
#include "support/mail_folder.h"
#include "support/test_exchange.h"
#include "support/test_station.h"

namespace qx::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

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
  const auto attach = [](const std::string& name) {
    return TestMessage{.Origin = {2, 280, 11, 0},
                       .Destination = {2, 280, 2, 0},
                       .Attribute = MsgAttribute::kFileAttached,
                       .Subject = name};
  };
  relay.Post({"--attach", relay.Write("inbound/SHARED.ZIP", "data"), "--hold", "2:280/10"});
  relay.Write("inbound/SINGLE.ZIP", "data");
  relay.Write("inbound/1.PKT", MakePacket({attach("SHARED.ZIP"), attach("SINGLE.ZIP"), attach("..\\SETUP.QX")}));
  relay.Write("inbound/2.PKT", std::string(100, 'x'));
  ASSERT_TRUE(receiver.Start(exchange, "5552") && relay.Start(exchange, "5551"));

  ASSERT_TRUE(relay.WaitForLog("Removed sent file"));
  EXPECT_EQ(relay.Stop(), 0);
  EXPECT_EQ(receiver.Stop(), 0);
  EXPECT_THAT(relay.List("inbound"), ElementsAre("2.BAD", "SHARED.ZIP"));
  EXPECT_THAT(relay.Log(), HasSubstr("\"..\\SETUP.QX\": Invalid file attach from 2:280/11"));
  EXPECT_TRUE(Contains(receiver.Log(), "SHARED.ZIP") && !Contains(receiver.Log(), "Rcvd SETUP.QX"));
}

}  // namespace
}  // namespace qx::test
