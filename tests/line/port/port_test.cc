/*
 * Runs the serial port functions against a test line whose far end the tests read, write and steer
 * through CTS and carrier. Bytes pass between callers and device through a receive and a transmit
 * ring, and the tests push at their limits: full rings, holds, purges, suspension, closing and a
 * vanished device. Speed and line format are read back from the device itself.
 */
#include "line/port/port.h"

#include <asm/termbits.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <thread>

#include "foundation/text/bytes.h"
#include "foundation/time/deadline.h"
#include "line/port/send_text.h"
#include "platform/serial_pump.h"
#include "support/child_process.h"
#include "support/fake_clock.h"
#include "support/test_line.h"

namespace qx {
namespace {

using test::TestLine;
using test::WaitUntil;

std::string RandomBytes(size_t count, unsigned seed) {
  std::minstd_rand random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() >> 8);
  return bytes;
}

// Sends `data` while the far end echoes it; returns what came back.
std::string RoundTrip(TestLine& line, std::string_view data, const std::function<void()>& halfway) {
  std::thread echo([&] {
    for (size_t count = 0; count < data.size();) {
      const std::string piece = line.Read(100);
      line.Write(piece);
      count += piece.size();
    }
  });
  std::string back;
  std::array<uint8_t, 3001> buffer{};
  bool first_half = true;
  // Sending and receiving alternate because the echo comes back while data is still going out;
  // sending everything first could stall both ends. The loop ends on bytes received, not sent. For
  // 3 MiB, `halfway` runs once, after more than 1572864 bytes were accepted.
  for (size_t sent = 0; back.size() < data.size();) {
    sent += ComOfferBlock(AsBytes(data.substr(sent, 5003)));
    if (sent > data.size() / 2 && std::exchange(first_half, false)) halfway();
    if (sent == data.size() || !ComOutputRoom()) ComWaitForData();
    back += AsText(std::span(buffer).first(ComReadBlock(buffer)));
  }
  echo.join();
  return back;
}

// Uses termios2 because it reports the speed as a plain number, so 14400 can be compared directly.
termios2 DeviceMode() {
  termios2 mode{};
  EXPECT_EQ(ioctl(ComPortHandle(), TCGETS2, &mode), 0);
  return mode;
}

TEST(Port, CarriesMegabytesBothWaysThroughACtsStallAndASuspension) {
  TestLine line;
  const std::string before = RandomBytes(3 << 20, 1);
  EXPECT_TRUE(RoundTrip(line, before, [&] {
                line.SetCts(false);
                const int64_t end = NowMs() + 50;
                while (NowMs() < end) ComWaitForOutputEmpty();
                line.SetCts(true);
              }) == before);

  ComSuspend();
  // None of these calls may queue anything while suspended: a stray 'x' would come back ahead of
  // the second transfer and spoil the comparison.
  ComPutChar('x');
  EXPECT_EQ(ComWriteBlock("lost"), 0U);
  EXPECT_EQ(ComGetCharTimeout(0), std::nullopt);
  ComPurgeInput();
  ASSERT_TRUE(ComResume());

  const std::string after = RandomBytes(1 << 20, 2);
  EXPECT_TRUE(RoundTrip(line, after, [] {}) == after);
}

TEST(Port, AFullReceiveRingHoldsTheSenderBackAndLosesNothing) {
  TestLine line;
  const std::string data = RandomBytes(3 * SerialPump::kReceiveRingSize, 3);
  std::thread sender([&] { line.Write(data); });
  // The ring must be seen full before the first byte is taken, or the reader might keep pace and
  // the sender never be held back.
  ASSERT_TRUE(WaitUntil([] { return ComPeekBlock().size() == SerialPump::kReceiveRingSize; }));
  std::string received;
  while (received.size() < data.size()) received += static_cast<char>(ComGetCharTimeout(600).value());
  sender.join();
  EXPECT_TRUE(received == data);
}

TEST(Port, GivesUpOnALineThatTakesNothing) {
  TestLine line;
  test::FakeClock clock;
  clock.OnSleep([&] { clock.AdvanceMs(490); });
  line.SetCts(false);

  // The block takes what fits in the ring and gives up after 60 s. The single character gives up
  // after another 10 s and is dropped, so no 'b' arrives below.
  EXPECT_EQ(ComWriteBlock(std::string(20000, 'a')), SerialPump::kTransmitRingSize);
  EXPECT_EQ(clock.ElapsedMs(), 60000);
  ComPutChar('b');
  EXPECT_EQ(clock.ElapsedMs(), 70000);
  EXPECT_EQ(line.Read(0), "");

  line.SetCts(true);
  EXPECT_TRUE(line.Received() == std::string(SerialPump::kTransmitRingSize, 'a'));
}

TEST(Port, BlocksNeedCarrierButWhatArrivedCanStillBeDrained) {
  TestLine line;
  line.Send("tail");
  line.SetCarrier(false);
  std::array<uint8_t, 8> buffer{};
  EXPECT_EQ(ComStatus().bits(), 0x6108U);
  EXPECT_EQ(ComWriteBlock("no"), 0U);
  EXPECT_EQ(ComReadBlock(buffer), 0U);
  EXPECT_EQ(ComReadAvailable(buffer), 4U);
  EXPECT_EQ(ComGetChar(), 0xFF);
  ComPutChar('y');
  EXPECT_EQ(line.Received(), "y");

  ComClose();
  EXPECT_EQ(ComStatus().bits(), 0U);
  // 0xFE tells a closed port from an open one with nothing to read, which gave 0xFF above.
  EXPECT_EQ(ComGetChar(), 0xFE);
  EXPECT_TRUE(ComOutputEmpty());
  EXPECT_FALSE(ComResume());
}

TEST(Port, PurgesEmptyTheRingsAndEndAHold) {
  TestLine line;
  ComHoldOutput();
  ComWriteBlock("held");
  EXPECT_EQ(line.Read(50), "");
  ComResumeOutput();
  EXPECT_EQ(line.Received(), "held");

  ComHoldOutput();
  ComWriteBlock("stale");
  line.Send("stale");
  // No ComResumeOutput follows: the purge itself has to lift the hold, or "fresh" would never
  // leave.
  ComPurgeOutput();
  ComPurgeInput();
  ComWriteBlock("fresh");
  line.Send("f");
  EXPECT_EQ(line.Received(), "fresh");
  EXPECT_EQ(ComGetChar(), 'f');
}

TEST(Port, ClosingSendsTheLastBytesAndLeavesDtrAndAReopenRestoresTheLine) {
  TestLine line;
  ComSetSpeedCode(128, /*lock=*/false);
  ComSetLine({.Rate = 14400, .StopBits = 2});
  ComWriteBlock("ATH1\r");
  ComClose();
  EXPECT_EQ(line.Read(0), "ATH1\r");
  EXPECT_TRUE(line.Lines().Dtr);

  TestLine other_device(TestLine::Start::kClosed);
  ASSERT_TRUE(ComOpen(DtrAtOpen::kLowered));
  EXPECT_FALSE(other_device.Lines().Dtr);
  EXPECT_EQ(DeviceMode().c_ospeed, 14400U);
  EXPECT_NE(DeviceMode().c_cflag & CSTOPB, 0U);
  EXPECT_NE(DeviceMode().c_cflag & CRTSCTS, 0U);
}

TEST(Port, OnlyTheCurrentRateFollowsWhenLockedAndZeroIsNoRate) {
  TestLine line;
  ComSetSpeedCode(57, /*lock=*/true);
  ComSetLine({.Rate = 2400});
  ComSetLine({.DataBits = 7, .Parity = LineParity::kEven});
  // With the speed locked, the device stays at 57600 while the current rate records 2400. The
  // second ComSetLine names no rate and leaves both alone.
  EXPECT_EQ(DeviceMode().c_ospeed, 57600U);
  EXPECT_EQ(g_port.ComCurrentRate, 2400);
  EXPECT_EQ(g_port.ComSpeedClass, 1);

  ComSetSpeedCode(75, /*lock=*/false);
  ComSetLine({});
  EXPECT_EQ(g_port.ComSpeedClass, 6);
  // Speed 0 asks a terminal driver to hang up, so it must not reach the device.
  ComSetLine({.Rate = 0});
  EXPECT_EQ(DeviceMode().c_ospeed, 1200U);
}

TEST(Port, ACarrierChangeIsReportedOnce) {
  TestLine line(TestLine::Start::kClosed);
  const auto device = SerialDevice::Open(line.Device());
  const auto pump = SerialPump::Start(*device);
  line.SetCarrier(true);
  ASSERT_TRUE(WaitUntil([&] { return pump->Has(ComStatusBit::kCarrier); }));
  // The two words differ in bit 0x0008 alone, the change mark that taking the status clears.
  EXPECT_EQ(pump->TakeStatus().bits(), 0x60B8U);
  EXPECT_EQ(pump->TakeStatus().bits(), 0x60B0U);
}

TEST(Port, OpensOnlyATerminal) {
  for (const char* device : {"/nonexistent", "/dev/null"}) {
    setenv("QX_COM1", device, 1);
    EXPECT_FALSE(ComOpen()) << device;
  }
}

TEST(Port, AVanishedDeviceReadsAsLostCarrierAndCostsNoCpu) {
  TestLine line;
  const LinesFile lines(line.Device());
  line.Unplug();
  // A modem that died leaves its lines as they were.
  ASSERT_TRUE(lines.Create());
  lines.WriteModemLines(ModemLine::kCts | ModemLine::kCarrier);
  ComPutChar('x');
  ASSERT_TRUE(WaitUntil([] { return !ComCarrier(); }));

  // std::clock counts processor time, so a wait that spins on the dead device instead of sleeping
  // would exceed a fifth of a second.
  const std::clock_t before = std::clock();
  EXPECT_EQ(ComGetCharTimeout(6), std::nullopt);
  EXPECT_LT(std::clock() - before, CLOCKS_PER_SEC / 5);
  EXPECT_FALSE(ComCarrier());
}

TEST(Port, EscapedStringsInsertThePasswordAndPause) {
  TestLine line(TestLine::Start::kOnHook);
  test::FakeClock clock;
  // The password is expanded as well: its | becomes a carriage return and its ~p sends no
  // character. The ~ at the very end has nothing to apply to and sends nothing either.
  ComSendEscaped("a~~b~|c~b~x~!~P|~", "p|~pw");
  EXPECT_EQ(line.Received(), "a~b|c\tp\rw\r");
  EXPECT_EQ(clock.ElapsedMs() / 100, 10);
}

}  // namespace
}  // namespace qx
