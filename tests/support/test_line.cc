/*
 * Puts COM1 on a pseudo-terminal and works the far end for a test. The test's bytes and line
 * changes go in through that far end; Send, Received and SetCarrier then ask the port itself
 * whether it has caught up. Write, Read and SetCts deal with the far end alone.
 */
#include "support/test_line.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cstdlib>

#include "line/port/port.h"
#include "support/child_process.h"

namespace qx::test {
namespace {

constexpr int kSpeedCode115200 = 115;
constexpr size_t kReadLimit = 1 << 20;

}  // namespace

TestLine::TestLine(Start start) : line_(PseudoLine::Create(Device())) {
  // Set for kClosed as well, since whoever opens the port later, here or in a child process, finds
  // the device by it.
  setenv("QX_COM1", Device().c_str(), 1);
  SetLine(ModemLine::kCarrier, start == Start::kOnline);
  if (start == Start::kClosed) return;
  ComSetSpeedCode(kSpeedCode115200, /*lock=*/true);
  EXPECT_TRUE(ComOpen());
  ComSetLine8N1(g_port.ComLockedRate);
  ComRaiseDtr();
}

TestLine::~TestLine() {
  ComPurgeOutput();
  ComClose();
}

void TestLine::Send(std::string_view bytes) {
  Write(bytes);
  // With nothing sent or the port closed, no character would become ready and the wait would run
  // to its limit.
  if (!bytes.empty() && ComIsOpen()) WaitUntil(ComCharReady);
}

std::string TestLine::Received() {
  std::string bytes;
  // The limit is for a port whose output is on hold.
  WaitUntil(
      [&] {
        // Asked before the read, so that output which had left the port by then is part of it.
        // Asked afterwards, bytes sent between the two steps could be missed. While CTS is off
        // nothing more is expected, and one read is enough.
        const bool sent = ComOutputEmpty() || !line_->Lines().ReadModemLines().Has(ModemLine::kCts);
        line_->Read(bytes, kReadLimit);
        return sent;
      },
      2);
  return bytes;
}

void TestLine::SetCarrier(bool on) {
  SetLine(ModemLine::kCarrier, on);
  if (ComIsOpen()) WaitUntil([on] { return ComCarrier() == on; });
}

void TestLine::Write(std::string_view bytes) {
  bytes.remove_prefix(line_->Write(bytes));
  while (!bytes.empty()) {
    pollfd room = {line_->Handle(), POLLOUT, 0};
    // After a hang-up nobody has the other side open to make room, so the rest is dropped rather
    // than waited for.
    if (poll(&room, 1, -1) > 0 && (room.revents & POLLHUP) != 0) return;
    bytes.remove_prefix(line_->Write(bytes));
  }
}

std::string TestLine::Read(int limit_ms) {
  pollfd data = {line_->Handle(), POLLIN, 0};
  // A timeout needs no special case: the read then finds nothing and the result is empty.
  poll(&data, 1, limit_ms);
  std::string bytes;
  line_->Read(bytes, kReadLimit);
  return bytes;
}

void TestLine::SetCts(bool on) { SetLine(ModemLine::kCts, on); }

void TestLine::SetLine(ModemLine line, bool on) {
  // The lines are written as a set, so the others are read first to keep their state.
  Flags<ModemLine> lines = line_->Lines().ReadModemLines();
  lines.Set(line, on);
  line_->Lines().WriteModemLines(lines);
}

}  // namespace qx::test
