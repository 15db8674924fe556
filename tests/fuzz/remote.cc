// Also the serial device and its pump, in memory and without threads, in the place of the platform's.
#include "fuzz/remote.h"

#include <algorithm>

#include "foundation/text/bytes.h"
#include "foundation/time/deadline.h"
#include "fuzz/input.h"
#include "line/port/port.h"
#include "platform/keyboard.h"
#include "platform/serial_pump.h"

namespace qx {
namespace {

struct {
  bool Carrier = false;
  bool HungUp = false;
  // There is no port: the connection in memory reads `Arrived` itself.
  bool InMemory = false;
  // Sent by the remote, and not yet in the pump's ring.
  std::string Arrived;
  // The ring holds bytes.
  bool Unread = false;
} g_wire;

void HangUp() {
  g_wire.Carrier = false;
  g_wire.HungUp = true;
}

bool Unread() { return g_wire.InMemory ? !g_wire.Arrived.empty() : g_wire.Unread; }

// The rate of the station's port.
constexpr int kMemoryRate = 33600;
// As long as a wait for the port's data, which gives the remote its turns.
constexpr int64_t kWaitSliceMs = 10;

// The line without a port. What the program sends is gone at once, as in the pump here.
class MemoryConnection final : public Connection {
 public:
  bool Carrier() override { return g_wire.Carrier; }
  int BitRate() override { return kMemoryRate; }
  bool HasErrorCorrection() override { return true; }
  void HangUp() override { qx::HangUp(); }

  std::span<const uint8_t> Peek() override { return AsBytes(g_wire.Arrived); }
  void Consume(size_t count) override { g_wire.Arrived.erase(0, count); }
  void WaitForInput() override {
    if (!Unread()) DelayMs(kWaitSliceMs);
  }
  void PurgeInput() override { g_wire.Arrived.clear(); }

  size_t Offer(std::span<const uint8_t> bytes) override { return bytes.size(); }
  void WaitForRoom() override {}
  bool OutputEmpty() override { return true; }
  void WaitForOutputEmpty() override {}
  void PurgeOutput() override {}
  void HoldOutput() override {}
  void ResumeOutput() override {}
  void SendBreak() override {}
};

}  // namespace

std::string SerialDevicePath(int /*number*/) { return {}; }

std::unique_ptr<SerialDevice> SerialDevice::Open(const std::string& /*path*/) {
  return std::unique_ptr<SerialDevice>(new SerialDevice(Descriptor()));
}
SerialDevice::~SerialDevice() = default;
bool SerialDevice::Reclaim() const { return true; }
void SerialDevice::SetLine(const LineSettings& /*settings*/) {}
void SerialDevice::SetBreak(bool /*on*/) const {}
void SerialDevice::KeepDtrAtClose() {}
void SerialDevice::SetDtr(bool on) const {
  if (!on && g_wire.Carrier) HangUp();
}

std::unique_ptr<SerialPump> SerialPump::Start(SerialDevice& device) {
  return std::unique_ptr<SerialPump>(new SerialPump(device));
}
SerialPump::~SerialPump() { PurgeInput(); }
SerialPump::Alarm::Alarm() = default;
size_t SerialPump::Write(std::span<const uint8_t> bytes) { return bytes.size(); }
void SerialPump::PurgeOutput() {}
void SerialPump::HoldOutput(bool /*hold*/) {}
void SerialPump::WaitFor(ComStatusBit /*bit*/, std::chrono::milliseconds /*limit*/) {}

ComStatusWord SerialPump::TakeStatus() {
  if (!g_wire.Arrived.empty()) {
    const std::span<uint8_t> room = received_.FreePiece();
    const size_t count = std::min(room.size(), g_wire.Arrived.size());
    std::copy_n(g_wire.Arrived.begin(), count, room.begin());
    g_wire.Arrived.erase(0, count);
    received_.Produce(count);
  }
  g_wire.Unread = !received_.Empty();
  ComStatusWord status = ComStatusBit::kOutputRoom | ComStatusBit::kOutputEmpty;
  status.Set(ComStatusBit::kCarrier, g_wire.Carrier);
  status.Set(ComStatusBit::kDataWaiting, g_wire.Unread);
  return status;
}

bool SerialPump::Has(ComStatusBit bit) const { return const_cast<SerialPump*>(this)->TakeStatus().Has(bit); }

void SerialPump::Consume(size_t count) {
  received_.Consume(count);
  TakeStatus();
}

void SerialPump::PurgeInput() {
  received_.Clear();
  g_wire.Arrived.clear();
  g_wire.Unread = false;
}

namespace test {
namespace {

// Longer than the silences that the protocols wait for before they expect an answer.
constexpr int64_t kAnswerMs = 700;
constexpr int64_t kPauseMs = 11'000;
// A program that waits in hundredths of a second would spend the fuzzer's time on time-outs.
constexpr int64_t kShortestSleepMs = 200;
constexpr int64_t kHangMs = 3'600'000;
constexpr int64_t kStartOfDayMs = 886'478'706'000;

// It goes on from input to input, as deadlines outlive them.
int64_t g_now_ms = 0;

}  // namespace

Remote::Remote(const std::vector<std::string>& turns, Start start, Wire wire)
    : turns_(turns.begin(), turns.end()), start_ms_(g_now_ms), due_ms_(g_now_ms + kAnswerMs) {
  g_wire = {.Carrier = start == Start::kOnline, .InMemory = wire == Wire::kMemory};
  ReplaceClock(this);
  if (g_wire.InMemory) return;
  Require(ComOpen(), "the port opens");
  ComPurgeInput();
}

Remote::~Remote() {
  DiscardKeyEvents();
  ReplaceClock(nullptr);
}

int64_t Remote::MonotonicMs() {
  if (--patience_ == 0) InjectKeyEvent({Key::kEsc});
  if (patience_ == 0) patience_ = 10;
  return g_now_ms;
}

Connection& Remote::Line() {
  static MemoryConnection memory;
  if (g_wire.InMemory) return memory;
  return PortConnection();
}

int64_t Remote::LocalMs() { return kStartOfDayMs + MonotonicMs() - start_ms_; }

void Remote::SleepMs(int64_t milliseconds) {
  g_now_ms += std::max(milliseconds, kShortestSleepMs);
  if (g_wire.HungUp) return Require(g_now_ms < due_ms_ + kHangMs, "the program stops waiting when the call is over");
  if (g_now_ms >= due_ms_ + (Unread() ? kPauseMs : 0)) TakeTurn();
}

void Remote::TakeTurn() {
  if (turns_.empty()) return HangUp();
  g_wire.Carrier = true;
  g_wire.Arrived += turns_.front();
  due_ms_ = g_now_ms + (turns_.front().empty() ? kPauseMs : kAnswerMs);
  turns_.pop_front();
  // Moves the bytes into the ring.
  ComStatus();
}

}  // namespace test
}  // namespace qx
