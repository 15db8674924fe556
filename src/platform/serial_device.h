#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/descriptor.h"
#include "platform/lines_file.h"
#include "platform/serial_types.h"

namespace qx {

// The device behind COM`number`: what QX_COM`number` names, else /dev/ttyS(`number` - 1).
std::string SerialDevicePath(int number);

// The control side of a serial device, real or a pseudo-terminal with a lines file: raw, with RTS/CTS flow control.
// Unless `KeepDtrAtClose` was called, closing it hangs up, and so does the death of the process.
class SerialDevice {
 public:
  // Opens the device and raises DTR and RTS; null when it is missing, busy or no terminal.
  static std::unique_ptr<SerialDevice> Open(const std::string& path);
  ~SerialDevice();

  int Handle() const { return descriptor_.Get(); }

  // Undoes whatever a child program did to the descriptor and the line settings. False when the device is gone.
  [[nodiscard]] bool Reclaim() const;

  void SetLine(const LineSettings& settings);
  void SetDtr(bool on) const;
  void SetBreak(bool on) const;
  void HoldOutput(bool hold) const;
  void KeepDtrAtClose();

  // Discard what the kernel holds.
  void FlushInput() const;
  void FlushOutput() const;
  // The kernel holds bytes that have not been sent.
  bool OutputPending() const;

  // How many bytes to write at once. The kernel stops for CTS on a real device; on a pseudo-terminal it is up to the
  // writer, which gets 0 while CTS is off and small pieces otherwise, so that it notices in time.
  size_t WriteAllowance() const;

  // The modem's lines, and the events since the last call. For one thread only.
  ComStatusWord Poll();

 private:
  // What the kernel has counted on the device.
  struct EventCounts {
    int Cts = 0;
    int Dsr = 0;
    int Carrier = 0;
    int Overruns = 0;
    int ParityErrors = 0;
    int FramingErrors = 0;
    int Breaks = 0;
  };

  explicit SerialDevice(Descriptor descriptor) : descriptor_(std::move(descriptor)) {}

  bool ApplySettings() const;
  ComStatusWord ReadLevels() const;
  EventCounts ReadCounts() const;

  Descriptor descriptor_;
  // Only for a device without modem lines of its own.
  std::optional<LinesFile> lines_;
  LineSettings settings_;
  bool hang_up_at_close_ = true;
  ComStatusWord last_levels_;
  EventCounts last_counts_;
};

}  // namespace qx
