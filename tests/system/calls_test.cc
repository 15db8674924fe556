// The real mailer at a qxmodem: how it answers and dials.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/text/strings.h"
#include "mail/outbound/bundle_table.h"
#include "support/test_exchange.h"
#include "support/test_station.h"

namespace qx {
namespace {

using test::CountOf;
using test::TestCaller;
using test::TestExchange;
using test::TestStation;
using testing::ContainsRegex;

TEST(Calls, AHumanCallerIsAnsweredAtTheThirdRingAndReachesTheBbs) {
  // The caller ID has characters that reach the script changed: "(1)!x" arrives as "~<1>|x" in the
  // sixth argument.
  const TestExchange exchange({"5551", "5552"}, {"--ring-interval", "1500", "--caller-id", "(1)!x"});
  TestStation station({.Ini = "[modem]\nanswer_after = 3\ncaller_id = yes\n[bbs]\nname = Den\nlevel = 50\n"});
  // The seventh argument is the number of the open descriptor of the line, 3 in this test, so
  // ">&$7" writes to the caller and "<&$7" reads from him. printf repeats its format, which puts
  // each argument in brackets.
  station.Write("EXEBBS.CMD",
                "printf '[%s]' \"$@\" > arguments\n"
                "printf 'Name? ' >&$7\n"
                "read name <&$7\n"
                "echo \"Goodbye, $name\" >&$7\n");
  ASSERT_TRUE(station.Start(exchange, "5551"));

  TestCaller caller(exchange.Device("5552"));
  ASSERT_TRUE(caller.Dial("5551"));
  EXPECT_THAT(exchange.Trace(), ContainsRegex("(5551: RING\n.*){3}5551: ATA\n"));
  // The pattern above would also match more than three rings; this count makes the number exact.
  EXPECT_EQ(station.CountInLog("  RING"), 3);
  ASSERT_TRUE(caller.Sees("Press <Esc> twice for Den"));
  caller.Send("\x1B\x1B");
  ASSERT_TRUE(caller.Sees("Name? "));
  // The script is still waiting for the name, so the files are looked at while the program runs.
  EXPECT_TRUE(station.Exists("QXINEXIT.0") && station.Exists("CALLER.0"));
  // Taken before the name lets the script end, so that the ATZ sought below cannot be one from
  // before the call.
  const size_t trace_so_far = exchange.Trace().size();
  caller.Send("Ann\n");
  EXPECT_TRUE(caller.Sees("Goodbye, Ann\n"));
  EXPECT_TRUE(caller.Sees("NO CARRIER"));
  EXPECT_THAT(station.Read("arguments"), ContainsRegex(R"(^\[115200]\[1]\[10080]\[0]\[/ARQ]\[~<1>\|x]\[3]$)"));

  // The mailer has the line back.
  ASSERT_TRUE(station.WaitFor([&] { return Contains(exchange.Trace().substr(trace_so_far), "5551: ATZ"); }));
  EXPECT_EQ(station.Stop(), 0);
}

TEST(Calls, ABusySystemIsRetriedAndThenHeld) {
  const TestExchange exchange({"5551", "5552"});
  TestCaller busy(exchange.Device("5552"));
  // Off the hook, this modem gives callers BUSY.
  busy.Send("ATH1\r");
  ASSERT_TRUE(busy.Sees("OK"));

  // One retry makes two calls in all, hence the two BUSY lines awaited and the two "Calling" lines
  // counted. Without a delay the second follows at once.
  TestStation station({.Ini = "[mailer]\nbusy_retries = 1\nretry_delay_seconds = 0\n"});
  station.Post({"--crash", "2:280/2"});
  station.Launch({.Device = exchange.Device("5551")});
  ASSERT_TRUE(station.WaitForLog("BUSY", 2));
  EXPECT_EQ(station.Stop(), 0);

  const std::string cache = station.Read("outbound/QXBDLINF.QX$");
  // An assertion, because first<kSize>() below must not be used on fewer bytes.
  ASSERT_EQ(cache.size(), BundleTable::kSize);
  const std::optional<BundleTable> table = BundleTable::Decode(AsBytes(cache).first<BundleTable::kSize>());
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->Slot(1).Status.Has(BundleStatus::kHold));
  EXPECT_EQ(station.CountInLog("Calling Bravo Station, 2:280/2, 5552"), 2);
}

// The semaphore is there before the mail, so that only its removal lets the call out.
TEST(Calls, QxnocallStopsCallsWithOneLineInTheLogAndItsRemovalLetsThemOutWithAnother) {
  const TestExchange exchange({"5551", "5552"});
  TestCaller busy(exchange.Device("5552"));
  busy.Send("ATH1\r");
  ASSERT_TRUE(busy.Sees("OK"));

  TestStation station({.Ini = "[mailer]\nretry_delay_seconds = 0\n"});
  const std::string semaphore = station.Path("QXNOCALL.0");
  station.Touch("QXNOCALL.0");
  station.Post({"--crash", "2:280/2"});
  ASSERT_TRUE(station.Start(exchange, "5551"));
  ASSERT_TRUE(station.WaitForLog("Outgoing calls stopped while " + semaphore + " exists"));
  // Each rescan comes from a later look at the semaphores, which finds the file still there.
  for (int look = 0; look < 2; ++look) {
    // Counted before the touch, so that the wait is for the rescan which this touch brings.
    const int rescans = station.CountInLog("Rescan requested");
    station.Touch("QXRESCAN.NOW");
    ASSERT_TRUE(station.WaitForLog("Rescan requested", rescans + 1));
  }
  // The mail has been waiting through both rescans, so a call would have been logged by now.
  EXPECT_EQ(station.CountInLog("Calling"), 0);

  station.Remove("QXNOCALL.0");
  ASSERT_TRUE(station.WaitForLog("Calling Bravo Station, 2:280/2, 5552"));
  EXPECT_EQ(station.Stop(), 0);
  const std::string log = station.Log();
  const std::string allowed = "Outgoing calls allowed again: " + semaphore + " has gone";
  // Several looks found the semaphore, yet the line was logged once.
  EXPECT_EQ(CountOf("Outgoing calls stopped", log), 1);
  EXPECT_EQ(CountOf(allowed, log), 1);
  EXPECT_LT(log.find(allowed), log.find("Calling Bravo Station"));
}

}  // namespace
}  // namespace qx
