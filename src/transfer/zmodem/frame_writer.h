#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "transfer/support/transfer_line.h"
#include "transfer/zmodem/frame.h"

namespace qx {

// Puts Zmodem headers and subpackets on the line, each in one piece.
class FrameWriter {
 public:
  // With `real_escape`, 0x7F and 0xFF are escaped too.
  FrameWriter(TransferLine& line, bool real_escape);

  // For binary headers and subpackets.
  void SetCheck(FrameCheck check) { check_ = check; }

  void SendHexHeader(Frame type, uint32_t value = 0);
  void SendBinHeader(Frame type, uint32_t value = 0);
  // At most kMaxSubpacketSize bytes.
  void SendData(std::span<const uint8_t> data, FrameEnd end);

  // Sends the string with which the sender asked to be interrupted; it may call for a pause or a break.
  void SendAttention(std::string_view text);

  // Sends the cancel sequence and, outside terminal mode, hangs up. A second call does nothing.
  void CancelTransfer();

 private:
  void Put(uint8_t byte) { buffer_[size_++] = byte; }
  void PutHex(std::span<const uint8_t> bytes);
  void PutEscaped(std::span<const uint8_t> bytes);
  void Flush();

  TransferLine& line_;
  FrameCheck check_ = FrameCheck::kCrc16;
  std::array<uint8_t, 256> escaped_as_{};  // the byte behind ZDLE; 0 for a byte that goes as it is
  uint8_t last_sent_ = 0;
  std::array<uint8_t, 2 * kMaxSubpacketSize + 16> buffer_{};
  size_t size_ = 0;
  bool cancelled_ = false;
};

}  // namespace qx
