/*
 * Starts a test exchange and plays the callers on its devices: they send AT commands, answer, pass
 * data and watch the replies and the carrier. Calls from number 1 to number 2 are ended in turn by
 * a DTR drop, an escape and hang-up, the death of a process and a byte limit. Other tests cover
 * noise and pace, a shell program behind a number, and refused arguments.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "support/paths.h"
#include "support/test_exchange.h"

namespace qx {
namespace {

using test::TestCaller;
using test::TestExchange;
using testing::HasSubstr;

constexpr std::string_view kNoCarrier = "\r\nNO CARRIER\r\n";

// Neighbouring bytes differ by 7 or 8, so no +++ can arise in the data, and i / 256 shifts each
// block against the one before: byte 0 is 0, byte 256 is 1.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
  return bytes;
}

// Numbers 1 and 2 of an exchange.
struct Pair {
  explicit Pair(const std::vector<std::string>& options = {}) : Exchange({"1", "2", "3"}, options) {}

  bool Connect() {
    Caller.Send("ATDT,-2\r");
    return Called.Answer() && Caller.Sees("CONNECT 115200/ARQ\r\n");
  }

  // Built first, as both callers open devices that it names, and destroyed last.
  TestExchange Exchange;
  TestCaller Caller{Exchange.Device("1")};
  TestCaller Called{Exchange.Device("2")};
};

TEST(Qxmodem, RingsConnectsAndDeliversEverythingSentBeforeADtrDrop) {
  Pair pair({"--caller-id", "NMBR = 1", "--ring-interval", "50"});
  pair.Caller.Send("ATDT2\r");
  EXPECT_TRUE(pair.Called.Sees("\r\nRING\r\n\r\nNMBR = 1\r\n\r\nRING\r\n"));
  ASSERT_TRUE(pair.Called.Answer());
  EXPECT_THAT(pair.Caller.ReadThrough("CONNECT 115200/ARQ\r\n"), HasSubstr("RINGING"));
  EXPECT_TRUE(pair.Caller.Carrier() && pair.Called.Carrier());

  TestCaller third(pair.Exchange.Device("3"));
  third.Send("ATD2\r");
  EXPECT_TRUE(third.Sees("BUSY"));
  third.Send("ATD9\r");
  EXPECT_TRUE(third.Sees("NO CARRIER"));

  const std::string data = Pattern(1 << 20);
  // Sent from a thread, as a megabyte may block until the other end reads. The hang-up follows at
  // once, yet every byte has to arrive before NO CARRIER.
  std::thread sender([&] {
    pair.Caller.Send(data);
    pair.Caller.HangUp();
  });
  EXPECT_TRUE(pair.Called.Read(data.size()) == data);
  sender.join();
  EXPECT_EQ(pair.Called.Read(kNoCarrier.size()), kNoCarrier);
  EXPECT_FALSE(pair.Caller.Carrier() || pair.Called.Carrier());
  EXPECT_TRUE(pair.Connect());
}

TEST(Qxmodem, TheEscapeNeedsSilenceAndLeadsToCommands) {
  Pair pair;
  // S12 is the silence asked for around the escape; set to 1, it is shorter than the sleeps of 100
  // ms below.
  pair.Caller.Send("ATE0S12=1\r");
  ASSERT_TRUE(pair.Connect());
  // There is no silence before the pluses, so they are data, and the pause after them changes
  // nothing.
  pair.Caller.Send("a+++");
  EXPECT_TRUE(pair.Called.Sees("a+++"));
  HostClock().SleepMs(100);
  pair.Caller.Send("b");
  EXPECT_EQ(pair.Called.Read(1), "b");

  HostClock().SleepMs(100);
  pair.Caller.Send("+++");
  ASSERT_TRUE(pair.Caller.Sees("OK"));
  pair.Caller.Send("ATH0\r");
  EXPECT_TRUE(pair.Called.Sees(kNoCarrier));
}

TEST(Qxmodem, AnOrderlyCloseKeepsTheCallAndADeathEndsIt) {
  const TestExchange exchange({"1", "2"});
  TestCaller called(exchange.Device("2"));
  auto port = SerialDevice::Open(exchange.Device("1"));
  ASSERT_EQ(write(port->Handle(), "ATD2\r", 5), 5);
  ASSERT_TRUE(called.Answer());
  port->KeepDtrAtClose();
  port.reset();
  // Time for the exchange to see the close, which must not end the call.
  HostClock().SleepMs(50);

  test::ChildProcess heir([&] {
    TestCaller caller(exchange.Device("1"));
    caller.Send("still here");
    // Keeps the child, and with it the open device, alive until SIGKILL, which leaves no chance of
    // an orderly close.
    return pause();
  });
  ASSERT_TRUE(called.Sees("still here"));
  heir.Signal(SIGKILL);
  EXPECT_TRUE(called.Sees(kNoCarrier));
}

TEST(Qxmodem, DropsCarrierAfterTheGivenBytesOfTheFirstCall) {
  Pair pair({"--drop-after", "1000"});
  ASSERT_TRUE(pair.Connect());
  pair.Caller.Send(Pattern(3000));
  EXPECT_TRUE(pair.Called.ReadThrough(kNoCarrier) == Pattern(1000) + std::string(kNoCarrier));
  EXPECT_TRUE(pair.Caller.Sees(kNoCarrier));

  ASSERT_TRUE(pair.Connect());
  pair.Caller.Send(Pattern(3000));
  EXPECT_TRUE(pair.Called.Read(3000) == Pattern(3000));
}

TEST(Qxmodem, PacesTheLineAndDamagesItAlikeForASeed) {
  const auto transmit = [](const char* seed) {
    Pair pair({"--noise", "100", "--seed", seed, "--pace", "100000"});
    EXPECT_TRUE(pair.Connect());
    const int64_t start = HostClock().MonotonicMs();
    pair.Caller.Send(Pattern(5000));
    std::string received = pair.Called.Read(5000);
    EXPECT_GE(HostClock().MonotonicMs() - start, 400);
    return received;
  };
  const std::string first = transmit("7");
  EXPECT_FALSE(first == Pattern(5000));
  // Each transmit() starts a new exchange, so the same seed has to give the same damage again.
  EXPECT_TRUE(first == transmit("7"));
  EXPECT_FALSE(first == transmit("8"));
}

TEST(Qxmodem, AProgramAnswersAndHangsUpWhenItEnds) {
  const TestExchange exchange({"1"}, {"--program", "7=read name; echo hello $name"});
  TestCaller caller(exchange.Device("1"));
  for (const std::string name : {"one", "two"}) {
    ASSERT_TRUE(caller.Dial("7"));
    caller.Send(name + "\n");
    // The whole reply is compared, so the caller's own line must not be echoed. The second name
    // shows that the number is free again.
    EXPECT_EQ(caller.ReadThrough(kNoCarrier), "hello " + name + "\n" + std::string(kNoCarrier));
  }
}

TEST(Qxmodem, RefusesBadArgumentsAndReplacesNoFile) {
  const test::TempDir directory;
  const std::string qxmodem = test::BuiltProgram("qxmodem");
  EXPECT_EQ(test::RunProgram({qxmodem, "--pace", "fast", "1=" + directory.Path("a")}).Status, 2);
  // Status 2 is for a bad argument, 1 for a device path already taken by a file.
  EXPECT_EQ(test::RunProgram({qxmodem, "1=" + directory.Write("a", "precious")}).Status, 1);
  EXPECT_EQ(directory.Read("a"), "precious");
  EXPECT_EQ(directory.List().size(), 1U);
}

}  // namespace
}  // namespace qx
