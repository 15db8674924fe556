/*
 * Drives a serial port, or a pseudo-terminal that stands in for one. Open finds out which it has
 * by trying to raise DTR and RTS; if that fails, lines_ is set, and the line functions then use
 * the lines file instead of modem ioctls. Settings live in settings_ and hang_up_at_close_, and
 * ApplySettings writes them to the kernel, so a change to either takes effect only through it.
 * Poll compares the present levels and counts with those of the previous call, starting from the
 * ones that Open stored.
 */
#include "platform/serial_device.h"

// The kernel's own termios2 takes any bit rate; it cannot be mixed with <termios.h>.
#include <asm/termbits.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <utility>

namespace qx {
namespace {

// CTS costs three system calls there, so it is looked at only this often.
constexpr size_t kPseudoTerminalPiece = 16384;

// The classic codes where they exist: a child program that uses <termios.h> knows no others.
constexpr std::array<std::pair<int, tcflag_t>, 9> kRateCodes = {{{300, B300},
                                                                 {1200, B1200},
                                                                 {2400, B2400},
                                                                 {4800, B4800},
                                                                 {9600, B9600},
                                                                 {19200, B19200},
                                                                 {38400, B38400},
                                                                 {57600, B57600},
                                                                 {115200, B115200}}};

// 9600 is set as B9600. 14400 is not in the table, so BOTHER stays and the kernel takes the number
// from the speed fields.
void SetRate(termios2& mode, int rate) {
  tcflag_t code = BOTHER;
  for (const auto& [classic_rate, classic_code] : kRateCodes) {
    if (classic_rate == rate) code = classic_code;
  }
  // The old rate code has to be cleared first, or its bits would mix with the new ones.
  mode.c_cflag = (mode.c_cflag & ~tcflag_t{CBAUD}) | code;
  mode.c_ispeed = mode.c_ospeed = static_cast<speed_t>(rate);
}

// Data bits other than 5, 6 or 7 give 8, and stop bits other than 2 give one. PARENB without
// PARODD means even parity.
tcflag_t FramingFlags(const LineSettings& settings) {
  tcflag_t flags = CS8;
  if (settings.DataBits == 5) flags = CS5;
  if (settings.DataBits == 6) flags = CS6;
  if (settings.DataBits == 7) flags = CS7;
  if (settings.StopBits == 2) flags |= CSTOPB;
  if (settings.Parity != LineParity::kNone) flags |= PARENB;
  if (settings.Parity == LineParity::kOdd) flags |= PARODD;
  return flags;
}

}  // namespace

std::string SerialDevicePath(int number) {
  const char* named = std::getenv(("QX_COM" + std::to_string(number)).c_str());
  // An empty variable counts as unset. Port 1 is then /dev/ttyS0, since the host counts from 0.
  return named != nullptr && *named != '\0' ? named : "/dev/ttyS" + std::to_string(number - 1);
}

std::unique_ptr<SerialDevice> SerialDevice::Open(const std::string& path) {
  // Without O_NONBLOCK the open could wait for a carrier; O_NOCTTY keeps the port from becoming
  // the controlling terminal.
  Descriptor descriptor(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!descriptor.IsOpen()) return nullptr;
  std::unique_ptr<SerialDevice> device(new SerialDevice(std::move(descriptor)));
  // Also turns away paths that are no terminal, as reading their settings fails.
  if (!device->ApplySettings()) return nullptr;

  int lines = TIOCM_DTR | TIOCM_RTS;
  if (ioctl(device->Handle(), TIOCMBIS, &lines) != 0) {
    // A port without a chip behind it opens too, but fails here with an I/O error.
    if (errno == EIO) return nullptr;
    // Errors other than EIO are taken to mean that there are no modem lines. lines_ must be set
    // before SetDtr, which chooses its way by it.
    device->lines_.emplace(path);
    device->SetDtr(true);
  }
  // Gives the first Poll something to compare with, so it reports only what has happened since the
  // opening.
  device->last_levels_ = device->ReadLevels();
  device->last_counts_ = device->ReadCounts();
  return device;
}

SerialDevice::~SerialDevice() {
  if (hang_up_at_close_) SetDtr(false);
}

// Another user of the open port may have made it blocking or changed its settings; both are put
// back here.
bool SerialDevice::Reclaim() const { return fcntl(Handle(), F_SETFL, O_NONBLOCK) == 0 && ApplySettings(); }

void SerialDevice::SetLine(const LineSettings& settings) {
  settings_ = settings;
  ApplySettings();
}

bool SerialDevice::ApplySettings() const {
  termios2 mode{};
  if (ioctl(Handle(), TCGETS2, &mode) != 0) return false;
  mode.c_iflag = mode.c_oflag = mode.c_lflag = 0;
  // Rebuilds the flags from nothing but the old rate, which therefore stays when Rate is 0. HUPCL
  // drops out too unless it is set again below. CLOCAL keeps a lost carrier from hanging up the
  // port.
  mode.c_cflag = (mode.c_cflag & CBAUD) | FramingFlags(settings_) | CREAD | CLOCAL | CRTSCTS;
  if (hang_up_at_close_) mode.c_cflag |= HUPCL;
  // To the kernel a rate of 0 means "hang up".
  if (settings_.Rate > 0) SetRate(mode, settings_.Rate);
  // A blocking read, as in a child, waits for at least one byte; a non-blocking one fails with
  // EAGAIN when there is none.
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return ioctl(Handle(), TCSETS2, &mode) == 0;
}

void SerialDevice::SetDtr(bool on) const {
  if (!lines_) {
    int line = TIOCM_DTR;
    ioctl(Handle(), on ? TIOCMBIS : TIOCMBIC, &line);
    return;
  }
  ProgramLines lines = lines_->ReadProgramLines();
  // Only a step from on to off counts: with 3 drops so far, switching off gives 4, and switching
  // off again leaves 4. The lines are read first so that Break keeps its state.
  if (lines.Dtr && !on) ++lines.DtrDrops;
  lines.Dtr = on;
  lines.Rts = true;
  lines_->WriteProgramLines(lines);
}

void SerialDevice::SetBreak(bool on) const {
  if (!lines_) {
    ioctl(Handle(), on ? TIOCSBRK : TIOCCBRK);
    return;
  }
  ProgramLines lines = lines_->ReadProgramLines();
  lines.Break = on;
  lines_->WriteProgramLines(lines);
}

void SerialDevice::HoldOutput(bool hold) const { ioctl(Handle(), TCXONC, hold ? TCOOFF : TCOON); }

void SerialDevice::KeepDtrAtClose() {
  // Cleared before ApplySettings, which then leaves HUPCL out; the destructor also leaves DTR
  // alone after this.
  hang_up_at_close_ = false;
  ApplySettings();
}

void SerialDevice::FlushInput() const { ioctl(Handle(), TCFLSH, TCIFLUSH); }

void SerialDevice::FlushOutput() const {
  // What a pseudo-terminal has taken counts as sent, yet a flush would snatch it back from the modem.
  if (!lines_) ioctl(Handle(), TCFLSH, TCOFLUSH);
}

bool SerialDevice::OutputPending() const {
  int queued = 0;
  // For a pseudo-terminal nothing is ever pending, in keeping with FlushOutput.
  return !lines_ && ioctl(Handle(), TIOCOUTQ, &queued) == 0 && queued > 0;
}

size_t SerialDevice::WriteAllowance() const {
  // On a real port the kernel itself heeds CTS through CRTSCTS, so no limit is needed. A
  // pseudo-terminal has no such control, and 0 tells the caller to wait.
  if (!lines_) return std::numeric_limits<size_t>::max();
  return lines_->ReadModemLines().Has(ModemLine::kCts) ? kPseudoTerminalPiece : 0;
}

// Levels alone would miss a line that dropped and came back between two calls. If CTS is on both
// times but its count went from 4 to 6, kCtsChanged is still set.
ComStatusWord SerialDevice::Poll() {
  const ComStatusWord levels = ReadLevels();
  const EventCounts counts = ReadCounts();
  const auto changed = [&](ComStatusBit line) { return levels.Has(line) != last_levels_.Has(line); };

  ComStatusWord status = levels;
  status.Set(ComStatusBit::kCtsChanged, changed(ComStatusBit::kCts) || counts.Cts != last_counts_.Cts);
  status.Set(ComStatusBit::kDsrChanged, changed(ComStatusBit::kDsr) || counts.Dsr != last_counts_.Dsr);
  status.Set(ComStatusBit::kCarrierChanged, changed(ComStatusBit::kCarrier) || counts.Carrier != last_counts_.Carrier);
  // Only the end of a ring is reported, and only if an earlier reading found the line on.
  status.Set(ComStatusBit::kRingEnded, changed(ComStatusBit::kRing) && !levels.Has(ComStatusBit::kRing));
  // Counts are compared for difference, not size, so a counter that wraps round still shows an
  // event.
  status.Set(ComStatusBit::kOverrun, counts.Overruns != last_counts_.Overruns);
  status.Set(ComStatusBit::kParityError, counts.ParityErrors != last_counts_.ParityErrors);
  status.Set(ComStatusBit::kFramingError, counts.FramingErrors != last_counts_.FramingErrors);
  status.Set(ComStatusBit::kBreak, counts.Breaks != last_counts_.Breaks);
  // Stored only now, because `changed` reads the old levels through its reference.
  last_levels_ = levels;
  last_counts_ = counts;
  return status;
}

ComStatusWord SerialDevice::ReadLevels() const {
  // The lines file and the status word keep the four lines in the same bits.
  if (lines_) return ComStatusWord::FromBits(lines_->ReadModemLines().bits());
  int lines = 0;
  ComStatusWord levels;
  // If the lines cannot be read, all four count as off.
  if (ioctl(Handle(), TIOCMGET, &lines) != 0) return levels;
  levels.Set(ComStatusBit::kCts, (lines & TIOCM_CTS) != 0);
  levels.Set(ComStatusBit::kDsr, (lines & TIOCM_DSR) != 0);
  levels.Set(ComStatusBit::kRing, (lines & TIOCM_RNG) != 0);
  levels.Set(ComStatusBit::kCarrier, (lines & TIOCM_CAR) != 0);
  return levels;
}

SerialDevice::EventCounts SerialDevice::ReadCounts() const {
  serial_icounter_struct counted{};
  // Without counters the result is all zeros each time, so no errors or breaks are reported and
  // changes show only in the levels.
  if (lines_ || ioctl(Handle(), TIOCGICOUNT, &counted) != 0) return {};
  return {.Cts = counted.cts,
          .Dsr = counted.dsr,
          .Carrier = counted.dcd,
          .Overruns = counted.overrun + counted.buf_overrun,
          .ParityErrors = counted.parity,
          .FramingErrors = counted.frame,
          .Breaks = counted.brk};
}

}  // namespace qx
