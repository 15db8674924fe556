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
constexpr uint8_t kNoCharacter = 0xFF;
constexpr uint8_t kPortClosed = 0xFE;

constexpr int kRateOfUnknownSpeedCode = 2400;

constexpr ComStatusWord kReportedBits = ComStatusBit::kCarrier | ComStatusBit::kDataWaiting | ComStatusBit::kOverrun |
                                        ComStatusBit::kOutputRoom | ComStatusBit::kOutputEmpty;

struct Driver {
  std::unique_ptr<SerialDevice> Device;
  // Null while the port is closed or suspended.
  std::unique_ptr<SerialPump> Pump;
  std::string OpenFailure;
  LineSettings LastSettings;
};
Driver driver;

bool Has(ComStatusBit bit) { return driver.Pump && driver.Pump->Has(bit); }

void WaitFor(ComStatusBit bit) {
  if (Has(bit)) return;
  if (!driver.Pump) return DelayMs(kWaitSliceMs);
  AttendToConsole();
  // The port's threads live in real time; a replaced clock has to be moved on by hand.
  const bool replaced = ClockIsReplaced();
  driver.Pump->WaitFor(bit, std::chrono::milliseconds(replaced ? 1 : kWaitSliceMs));
  if (replaced && !Has(bit)) DelayMs(kWaitSliceMs);
}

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
  if (!ComIsOpen()) return;
  driver.Device->SetDtr(on);
  g_port.ComDtrLow = !on;
}

}  // namespace

bool ComOpen(DtrAtOpen dtr) {
  if (!ComIsOpen()) {
    const std::string path = SerialDevicePath(g_port.ComPortNumber + 1);
    driver.Device = SerialDevice::Open(path);
    if (!ComIsOpen()) {
      driver.OpenFailure = path + ": " + HostErrorText(errno);
      return false;
    }
    driver.Device->SetLine(driver.LastSettings);
    driver.Pump = SerialPump::Start(*driver.Device);
    if (!driver.Pump) driver.Device.reset();
  }
  if (dtr == DtrAtOpen::kLowered) ComLowerDtr();
  return ComIsOpen();
}

void ComClose() {
  ComSuspend();
  if (ComIsOpen()) driver.Device->KeepDtrAtClose();
  driver.Device.reset();
}

bool ComIsOpen() { return driver.Device != nullptr; }

const std::string& ComOpenFailure() { return driver.OpenFailure; }

void ComSuspend() { driver.Pump.reset(); }

bool ComResume() {
  if (ComIsOpen() && !driver.Pump && driver.Device->Reclaim()) driver.Pump = SerialPump::Start(*driver.Device);
  return driver.Pump != nullptr;
}

int ComPortHandle() { return ComIsOpen() ? driver.Device->Handle() : 0; }

int SpeedCodeToRate(int code) { return RateOfSpeedCode(code).value_or(kRateOfUnknownSpeedCode); }

void ComSetSpeedCode(int code, bool lock) {
  g_port.ComLockedRate = g_port.ComCurrentRate = SpeedCodeToRate(code);
  g_port.ComRateLocked = lock;
}

void ComSetLine(const LineChange& change) {
  g_port.ComCurrentRate = change.Rate.value_or(g_port.ComCurrentRate);
  LineSettings& settings = driver.LastSettings;
  settings = {.Rate = g_port.ComRateLocked ? g_port.ComLockedRate : g_port.ComCurrentRate,
              .DataBits = change.DataBits.value_or(settings.DataBits),
              .StopBits = change.StopBits.value_or(settings.StopBits),
              .Parity = change.Parity.value_or(settings.Parity)};
  g_port.ComSpeedClass = SpeedClassOf(settings.Rate);
  if (ComIsOpen()) driver.Device->SetLine(settings);
}

void ComSetLine8N1(int rate) { ComSetLine({.Rate = rate, .DataBits = 8, .StopBits = 1, .Parity = LineParity::kNone}); }

void ComSetFormat(const LineSettings& format) {
  const int rate = driver.LastSettings.Rate;
  driver.LastSettings = format;
  driver.LastSettings.Rate = rate;
  if (ComIsOpen()) driver.Device->SetLine(driver.LastSettings);
}

ComStatusWord ComStatus() {
  if (!driver.Pump) return {};
  return (driver.Pump->TakeStatus() & kReportedBits) | ComStatusBit::kCarrierChanged;
}

bool ComCarrier() { return Has(ComStatusBit::kCarrier); }
bool ComCharReady() { return Has(ComStatusBit::kDataWaiting); }
bool ComOutputRoom() { return Has(ComStatusBit::kOutputRoom); }
bool ComOutputEmpty() { return !driver.Pump || Has(ComStatusBit::kOutputEmpty); }

void ComWaitForData() { WaitFor(ComStatusBit::kDataWaiting); }
void ComWaitForRoom() { WaitFor(ComStatusBit::kOutputRoom); }
void ComWaitForOutputEmpty() { WaitFor(ComStatusBit::kOutputEmpty); }

bool ComAwaitCarrier(bool present, int tenths) {
  for (const Deadline limit = SetDeadline(tenths); ComCarrier() != present; GiveTimeSlice()) {
    if (DeadlinePassed(limit)) return false;
  }
  return true;
}

void ComPutChar(uint8_t byte) {
  if (!driver.Pump) return;
  if (!ComOutputRoom()) {
    const Deadline limit = SetDeadline(kPutLimitTenths);
    while (!ComOutputRoom() && !DeadlinePassed(limit)) ComWaitForRoom();
  }
  driver.Pump->Write({&byte, 1});
}

size_t ComWriteBlock(std::span<const uint8_t> block) {
  size_t taken = 0;
  Deadline stall_limit;
  while (ComCarrier() && !DeadlinePassed(stall_limit)) {
    const size_t count = driver.Pump->Write(block.subspan(taken));
    taken += count;
    if (taken == block.size()) break;
    if (count > 0 || !stall_limit.IsOn()) stall_limit = SetDeadline(kStallLimitTenths);
    ComWaitForRoom();
  }
  return taken;
}

size_t ComWriteBlock(std::string_view text) { return ComWriteBlock(AsBytes(text)); }

size_t ComOfferBlock(std::span<const uint8_t> block) { return driver.Pump ? driver.Pump->Write(block) : 0; }

uint8_t ComGetChar() {
  const std::optional<uint8_t> byte = ComPeekChar();
  if (!byte) return ComIsOpen() ? kNoCharacter : kPortClosed;
  ComConsume(1);
  return *byte;
}

std::optional<uint8_t> ComGetCharTimeout(int tenths) {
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
  while (filled < buffer.size() && ComCharReady()) {
    const std::span<const uint8_t> waiting = ComPeekBlock();
    const size_t count = std::min(waiting.size(), buffer.size() - filled);
    std::ranges::copy(waiting.first(count), buffer.subspan(filled).begin());
    ComConsume(count);
    filled += count;
  }
  return filled;
}

std::span<const uint8_t> ComPeekBlock() { return driver.Pump ? driver.Pump->Peek() : std::span<const uint8_t>(); }

void ComConsume(size_t count) {
  if (driver.Pump) driver.Pump->Consume(count);
}

void ComPurgeOutput() {
  if (driver.Pump) driver.Pump->PurgeOutput();
}

void ComPurgeInput() {
  if (driver.Pump) driver.Pump->PurgeInput();
}

void ComHoldOutput() {
  if (driver.Pump) driver.Pump->HoldOutput(true);
}

void ComResumeOutput() {
  if (driver.Pump) driver.Pump->HoldOutput(false);
}

void ComLowerDtr() { SetDtr(false); }
void ComRaiseDtr() { SetDtr(true); }

void ComSendBreak(BreakLength length) {
  if (!ComIsOpen()) return;
  driver.Device->SetBreak(true);
  DelayTenths(length == BreakLength::kLong ? kLongBreakTenths : kShortBreakTenths);
  driver.Device->SetBreak(false);
}

}  // namespace qx
