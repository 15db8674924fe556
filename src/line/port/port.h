// The program's one serial port. Everything here runs on the main thread and works on two rings in memory, which the
// port's own threads fill and drain; nothing blocks on the device. On a closed or suspended port every operation is
// harmless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/serial_types.h"

namespace qx {

// A modem reports 1200 bps one way and 75 the other as the first of these rates; the port runs at the second.
inline constexpr int kSplitRate = 1275;
inline constexpr int kSplitPortRate = 1200;

struct PortState {
  // The configured port number less one.
  int ComPortNumber = 0;
  // The configured rate of the port, in bits per second.
  int ComLockedRate = 0;
  // The rate of the connection, as transfers and logs see it; also while the device stays at the locked rate.
  int ComCurrentRate = 0;
  // The device runs at `ComLockedRate` whatever rate is asked for.
  bool ComRateLocked = false;
  // How slow the device is: 1 above 2400 bps, 4 at 2400, 6 at 1200, 20 at 300.
  int ComSpeedClass = 1;
  // DTR was last lowered. It counts as low until it is first raised.
  bool ComDtrLow = true;
  // A call is connected: a modem command stops when carrier drops.
  bool ComOnline = false;
  // The connect line named an error-correcting protocol.
  bool ErrorCorrection = false;
};
// Written by: console/menu, line/modem, line/port, programs/qx2, script/commands, session/call, session/fax,
// session/loop, terminal/dial, terminal/mode.
inline PortState g_port;

// Opening and closing.

enum class DtrAtOpen : uint8_t { kRaised, kLowered };

// Opens port `ComPortNumber` with RTS/CTS flow control and the last line settings; false when there is no such device
// or it is busy. An open port stays open.
bool ComOpen(DtrAtOpen dtr = DtrAtOpen::kRaised);
// Gives unsent bytes a second to leave and closes the port. DTR stays as it is.
void ComClose();
bool ComIsOpen();
// The device and the system's reason, after ComOpen failed.
const std::string& ComOpenFailure();

// Hands the line to a child program: the threads stop and unread bytes are lost, but the device stays open.
void ComSuspend();
// Takes the line back; false when no port is open or the device is gone.
[[nodiscard]] bool ComResume();
// The descriptor of the open device, 0 when closed.
int ComPortHandle();

// Line settings.

// The bit rate that a configuration speed code stands for; 2400 for an unknown code.
int SpeedCodeToRate(int code);
// Takes the configured rate as the locked and the current one. The device is not touched.
void ComSetSpeedCode(int code, bool lock);

// What is left out stays as it was.
struct LineChange {
  std::optional<int> Rate = std::nullopt;
  std::optional<int> DataBits = std::nullopt;
  std::optional<int> StopBits = std::nullopt;
  std::optional<LineParity> Parity = std::nullopt;
};
// With `ComRateLocked` only `ComCurrentRate` follows the rate asked for. A closed port gets the settings when it opens.
void ComSetLine(const LineChange& change);
// Eight data bits, no parity, one stop bit.
void ComSetLine8N1(int rate);

// Data bits, stop bits and parity of `format` only: the device keeps its rate, even where that is not the connection's.
void ComSetFormat(const LineSettings& format);

// Status. The modem lines are polled four times a second.

// Carrier, data, overrun (reported once) and the two transmit bits, with `kCarrierChanged` always set; empty when
// closed.
ComStatusWord ComStatus();
bool ComCarrier();
bool ComCharReady();
bool ComOutputRoom();
// Everything has left the device. True when closed.
bool ComOutputEmpty();

// Waiting. A polling loop gives up its time slice with these: each returns as soon as its condition holds, and after a
// hundredth of a second at the latest.

void ComWaitForData();
void ComWaitForRoom();
void ComWaitForOutputEmpty();

// Waits until carrier is `present`, or is not, for at most `tenths` of a second. False when the time ran out.
bool ComAwaitCarrier(bool present, int tenths);

// Sending.

// Waits up to ten seconds for room, then drops the byte.
void ComPutChar(uint8_t byte);
// Queues the block, waiting for room, and returns how much was taken: less than all when carrier is off or drops, or
// after a minute without progress.
size_t ComWriteBlock(std::span<const uint8_t> block);
size_t ComWriteBlock(std::string_view text);
// Queues as much as fits now, with or without carrier, and returns how much that was.
size_t ComOfferBlock(std::span<const uint8_t> block);

// Receiving.

// Removes and returns the next byte; 0xFF when none waits, 0xFE when closed.
uint8_t ComGetChar();
// Removes and returns the next byte, waiting up to `tenths` of a second for it.
std::optional<uint8_t> ComGetCharTimeout(int tenths);
std::optional<uint8_t> ComPeekChar();
// Moves waiting bytes into `buffer` and returns their number; 0 without carrier.
size_t ComReadBlock(std::span<uint8_t> buffer);
// The same without the carrier test, to drain what arrived before carrier dropped.
size_t ComReadAvailable(std::span<uint8_t> buffer);
// The first waiting bytes in place, with or without carrier; empty only when none wait. Valid until bytes are next
// removed or purged, or the port is suspended or closed.
std::span<const uint8_t> ComPeekBlock();
// Removes the first `count` bytes of what `ComPeekBlock` showed.
void ComConsume(size_t count);

// Control.

// Discard what is not yet sent, or not yet read, in the ring and in the device.
void ComPurgeOutput();
void ComPurgeInput();
// Stop and restart sending, as XOFF and XON would.
void ComHoldOutput();
void ComResumeOutput();
void ComLowerDtr();
void ComRaiseDtr();

enum class BreakLength : uint8_t { kShort, kLong };
// Holds a break for 0.4 or 3.5 seconds.
void ComSendBreak(BreakLength length);

}  // namespace qx
