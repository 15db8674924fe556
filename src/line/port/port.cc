/*
 * Runs the one serial port for the main thread: a file-wide driver pairs the open device with a
 * pump, whose threads move the bytes, and the free functions are thin calls on that pair. A
 * suspended port has a device but no pump, so functions that touch bytes or status test for the
 * pump, while DTR and break test for the device. Line settings pass through the driver, which
 * keeps them for the next open; the rates that other code sees live in `g_port`. Waits come in
 * short slices, so the loops around them can watch a deadline or carrier.
 */
#include "line/port/port.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>

#include "foundation/text/bytes.h"
#include "foundation/time/deadline.h"
#include "platform/clock.h"
#include "platform/error_code.h"
#include "platform/serial_device.h"
#include "platform/serial_pump.h"
#include "startup/config/mailer_setup.h"

namespace qx {
namespace {

constexpr int kWaitSliceMs = 10;
constexpr int kPutLimitTenths = 100;
constexpr int kStallLimitTenths = 600;
constexpr int kShortBreakTenths = 4;
constexpr int kLongBreakTenths = 35;
// Both markers are also possible data bytes. A caller that must tell them apart uses `ComPeekChar`
// or `ComGetCharTimeout`, which return an optional.
constexpr uint8_t kNoCharacter = 0xFF;
constexpr uint8_t kPortClosed = 0xFE;

constexpr int kRateOfUnknownSpeedCode = 2400;

constexpr ComStatusWord kReportedBits = ComStatusBit::kCarrier | ComStatusBit::kDataWaiting | ComStatusBit::kOverrun |
                                        ComStatusBit::kOutputRoom | ComStatusBit::kOutputEmpty;

// The device of the one serial port and the threads that move its bytes, with the line settings that every open
// restores. The port owns it for the whole run; the threads never run without the device.
class PortDriver {
 public:
  // Opens the device at `path` with the kept line settings and starts its threads; false, with the reason kept, when
  // either fails. An open driver stays as it is.
  bool Open(const std::string& path) {
    if (IsOpen()) return true;
    device_ = SerialDevice::Open(path);
    if (!device_) {
      open_failure_ = path + ": " + HostErrorText(errno);
      return false;
    }
    // Set before the threads start, so that the first bytes already move with the kept settings.
    device_->SetLine(settings_);
    pump_ = SerialPump::Start(*device_);
    // A device without threads is given up at once: `IsOpen` stays false, and a later call starts
    // again from the beginning instead of returning early.
    if (!pump_) device_.reset();
    return IsOpen();
  }

  // Stops the threads and closes the device, leaving DTR as it is.
  void Close() {
    // The pump works on a reference to the device, so it has to go first.
    pump_.reset();
    if (device_) device_->KeepDtrAtClose();
    device_.reset();
  }

  // Stops the threads; the device stays open.
  void Suspend() { pump_.reset(); }

  // Starts the threads of an open device again; false when none is open or the device is gone.
  bool Resume() {
    // A pump that still runs is not started twice and counts as success, so calling this without a
    // suspend before it does no harm.
    if (device_ && !pump_ && device_->Reclaim()) pump_ = SerialPump::Start(*device_);
    return pump_ != nullptr;
  }

  bool IsOpen() const { return device_ != nullptr; }
  // The open device; only while IsOpen().
  SerialDevice& Device() const { return *device_; }
  // Null while the port is closed or suspended.
  SerialPump* Pump() const { return pump_.get(); }
  const std::string& OpenFailure() const { return open_failure_; }

  const LineSettings& Settings() const { return settings_; }
  // Keeps `settings` for every later open and gives them to an open device.
  void SetLine(const LineSettings& settings) {
    settings_ = settings;
    if (device_) device_->SetLine(settings_);
  }

 private:
  // Declared before the pump, so that it is destroyed after it.
  std::unique_ptr<SerialDevice> device_;
  std::unique_ptr<SerialPump> pump_;
  std::string open_failure_;
  LineSettings settings_;
};
PortDriver driver;

// False for whatever bit is asked while the port is closed or suspended.
bool Has(ComStatusBit bit) { return driver.Pump() && driver.Pump()->Has(bit); }

void WaitFor(ComStatusBit bit) {
  if (Has(bit)) return;
  // Nothing can signal the bit now, but the slice is still spent, or a caller's polling loop would
  // spin.
  if (!driver.Pump()) return DelayMs(kWaitSliceMs);
  AttendToConsole();
  // The port's threads live in real time; a replaced clock has to be moved on by hand.
  const bool replaced = ClockIsReplaced();
  driver.Pump()->WaitFor(bit, std::chrono::milliseconds(replaced ? 1 : kWaitSliceMs));
  if (replaced && !Has(bit)) DelayMs(kWaitSliceMs);
}

// 1275 shares the class of 1200; a rate without a case of its own, such as 9600, gets 1.
int SpeedClassOf(int rate) {
  switch (rate) {
    case 300:
      return 20;
    case 1200:
    case kSplitRate:
      return 6;
    case 2400:
      return 4;
    default:
      return 1;
  }
}

void SetDtr(bool on) {
  // `ComDtrLow` changes only together with a real device, so a call on a closed port leaves it as
  // it was.
  if (!ComIsOpen()) return;
  driver.Device().SetDtr(on);
  g_port.ComDtrLow = !on;
}

}  // namespace

bool ComOpen(DtrAtOpen dtr) {
  if (!driver.Open(SerialDevicePath(g_port.ComPortNumber + 1))) return false;
  // Comes after the open, because `SetDtr` ignores a closed port. It also lowers DTR on a port
  // that was open already.
  if (dtr == DtrAtOpen::kLowered) ComLowerDtr();
  return true;
}

void ComClose() { driver.Close(); }

bool ComIsOpen() { return driver.IsOpen(); }

const std::string& ComOpenFailure() { return driver.OpenFailure(); }

void ComSuspend() { driver.Suspend(); }

bool ComResume() { return driver.Resume(); }

int ComPortHandle() { return ComIsOpen() ? driver.Device().Handle() : 0; }

int SpeedCodeToRate(int code) { return RateOfSpeedCode(code).value_or(kRateOfUnknownSpeedCode); }

void ComSetSpeedCode(int code, bool lock) {
  g_port.ComLockedRate = g_port.ComCurrentRate = SpeedCodeToRate(code);
  g_port.ComRateLocked = lock;
}

void ComSetLine(const LineChange& change) {
  // Falls back on `g_port` and not on the driver's settings, whose rate is the locked one while
  // the lock is on.
  g_port.ComCurrentRate = change.Rate.value_or(g_port.ComCurrentRate);
  const LineSettings& kept = driver.Settings();
  // Locked at 38400 and asked for 2400, the port keeps 38400 for the device, `ComCurrentRate`
  // becomes 2400 and the speed class below is 1. Without the lock the device goes to 2400 and the
  // class is 4.
  const LineSettings settings = {.Rate = g_port.ComRateLocked ? g_port.ComLockedRate : g_port.ComCurrentRate,
                                 .DataBits = change.DataBits.value_or(kept.DataBits),
                                 .StopBits = change.StopBits.value_or(kept.StopBits),
                                 .Parity = change.Parity.value_or(kept.Parity)};
  g_port.ComSpeedClass = SpeedClassOf(settings.Rate);
  driver.SetLine(settings);
}

void ComSetLine8N1(int rate) { ComSetLine({.Rate = rate, .DataBits = 8, .StopBits = 1, .Parity = LineParity::kNone}); }

void ComSetFormat(const LineSettings& format) {
  LineSettings settings = format;
  // The driver's rate is what the device runs at; `ComCurrentRate` may differ from it under a
  // lock.
  settings.Rate = driver.Settings().Rate;
  driver.SetLine(settings);
}

ComStatusWord ComStatus() {
  // An empty word thus marks a closed or suspended port, since a running one reports at least
  // `kCarrierChanged`.
  if (!driver.Pump()) return {};
  return (driver.Pump()->TakeStatus() & kReportedBits) | ComStatusBit::kCarrierChanged;
}

bool ComCarrier() { return Has(ComStatusBit::kCarrier); }
bool ComCharReady() { return Has(ComStatusBit::kDataWaiting); }
bool ComOutputRoom() { return Has(ComStatusBit::kOutputRoom); }
// True without a pump, so that a loop waiting for the output to drain ends.
bool ComOutputEmpty() { return !driver.Pump() || Has(ComStatusBit::kOutputEmpty); }

void ComWaitForData() { WaitFor(ComStatusBit::kDataWaiting); }
void ComWaitForRoom() { WaitFor(ComStatusBit::kOutputRoom); }
void ComWaitForOutputEmpty() { WaitFor(ComStatusBit::kOutputEmpty); }

bool ComAwaitCarrier(bool present, int tenths) {
  // The state is tested before the deadline, so one that already holds succeeds whatever `tenths`
  // is. Without a pump carrier reads as off.
  for (const Deadline limit = SetDeadline(tenths); ComCarrier() != present; GiveTimeSlice()) {
    if (DeadlinePassed(limit)) return false;
  }
  return true;
}

void ComPutChar(uint8_t byte) {
  if (!driver.Pump()) return;
  if (!ComOutputRoom()) {
    const Deadline limit = SetDeadline(kPutLimitTenths);
    while (!ComOutputRoom() && !DeadlinePassed(limit)) ComWaitForRoom();
  }
  // Offered even after the limit has run out; the count is ignored, which is how the byte gets
  // dropped.
  driver.Pump()->Write({&byte, 1});
}

size_t ComWriteBlock(std::span<const uint8_t> block) {
  size_t taken = 0;
  Deadline stall_limit;
  // Carrier can only read as on while there is a pump, so the loop needs no test of its own for
  // it. The limit is off at first and does not end the loop.
  while (ComCarrier() && !DeadlinePassed(stall_limit)) {
    const size_t count = driver.Pump()->Write(block.subspan(taken));
    taken += count;
    if (taken == block.size()) break;
    // The minute starts at the first wait and again after each progress. With room for 1000 of
    // 3000 bytes, 1000 are taken and the limit is set; when 200 more fit, 1200 are taken and it is
    // set anew.
    if (count > 0 || !stall_limit.IsOn()) stall_limit = SetDeadline(kStallLimitTenths);
    ComWaitForRoom();
  }
  return taken;
}

size_t ComWriteBlock(std::string_view text) { return ComWriteBlock(AsBytes(text)); }

size_t ComOfferBlock(std::span<const uint8_t> block) { return driver.Pump() ? driver.Pump()->Write(block) : 0; }

uint8_t ComGetChar() {
  const std::optional<uint8_t> byte = ComPeekChar();
  if (!byte) return ComIsOpen() ? kNoCharacter : kPortClosed;
  ComConsume(1);
  return *byte;
}

std::optional<uint8_t> ComGetCharTimeout(int tenths) {
  // A closed port fails at once; a suspended one waits out the time.
  if (!ComIsOpen()) return std::nullopt;
  if (!ComCharReady()) {
    const Deadline limit = SetDeadline(tenths);
    while (!ComCharReady()) {
      if (DeadlinePassed(limit)) return std::nullopt;
      ComWaitForData();
    }
  }
  return ComGetChar();
}

std::optional<uint8_t> ComPeekChar() {
  const std::span<const uint8_t> waiting = ComPeekBlock();
  if (waiting.empty()) return std::nullopt;
  return waiting.front();
}

size_t ComReadBlock(std::span<uint8_t> buffer) { return ComCarrier() ? ComReadAvailable(buffer) : 0; }

size_t ComReadAvailable(std::span<uint8_t> buffer) {
  size_t filled = 0;
  // One peek may show only part of what waits, hence the loop. With a buffer of 100, a peek of 60
  // is copied whole, and of a following 80 only 40.
  while (filled < buffer.size() && ComCharReady()) {
    const std::span<const uint8_t> waiting = ComPeekBlock();
    const size_t count = std::min(waiting.size(), buffer.size() - filled);
    std::ranges::copy(waiting.first(count), buffer.subspan(filled).begin());
    // Only after the copy, because removing bytes ends the validity of the peeked span.
    ComConsume(count);
    filled += count;
  }
  return filled;
}

std::span<const uint8_t> ComPeekBlock() { return driver.Pump() ? driver.Pump()->Peek() : std::span<const uint8_t>(); }

void ComConsume(size_t count) {
  if (driver.Pump()) driver.Pump()->Consume(count);
}

void ComPurgeOutput() {
  if (driver.Pump()) driver.Pump()->PurgeOutput();
}

void ComPurgeInput() {
  if (driver.Pump()) driver.Pump()->PurgeInput();
}

void ComHoldOutput() {
  if (driver.Pump()) driver.Pump()->HoldOutput(true);
}

void ComResumeOutput() {
  if (driver.Pump()) driver.Pump()->HoldOutput(false);
}

void ComLowerDtr() { SetDtr(false); }
void ComRaiseDtr() { SetDtr(true); }

void ComSendBreak(BreakLength length) {
  // The device is enough here, so a break also works on a suspended port. The main thread stays in
  // the delay until the break ends.
  if (!ComIsOpen()) return;
  driver.Device().SetBreak(true);
  DelayTenths(length == BreakLength::kLong ? kLongBreakTenths : kShortBreakTenths);
  driver.Device().SetBreak(false);
}

}  // namespace qx
