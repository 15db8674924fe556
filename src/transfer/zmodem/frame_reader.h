// Reading Zmodem frames from the line: headers, and the subpackets of data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "transfer/support/transfer_line.h"
#include "transfer/zmodem/frame.h"
#include "transfer/zmodem/zmodem.h"

namespace qx {

struct Subpacket {
  std::optional<FrameEnd> End;         // none when it did not arrive whole
  Frame Failure = Frame::kError;       // and then why: kError, kTimeout, kLineBroken or kCan
  std::span<const uint8_t> Data = {};  // valid until the next subpacket is read
};

// Takes Zmodem headers and subpackets from the line.
class FrameReader {
 public:
  explicit FrameReader(TransferLine& line) : line_(line) {}

  // Hunts for the next header, through at most as many other characters as the line carries bits in a second.
  FrameHeader GetHeader(KeepAliveWait keep_alive = KeepAliveWait::kNo);

  Subpacket ReceiveData(size_t max_size = kMaxSubpacketSize);

  // That of the last binary header, which subpackets follow.
  FrameCheck Check() const { return check_; }

  // The file position that error messages name.
  void SetPosition(int64_t position) { position_ = position; }

 private:
  class Hunt;

  // One character of the line, after any decoding.
  struct Symbol {
    enum class Kind : uint8_t { kByte, kFrameEnd, kFailure };

    static Symbol Failed(Frame failure) { return {Kind::kFailure, 0, failure}; }
    bool IsByte() const { return What == Kind::kByte; }
    bool Is(uint8_t byte) const { return IsByte() && Value == byte; }

    Kind What = Kind::kByte;
    uint8_t Value = 0;
    Frame Failure = Frame::kError;  // what to report where a byte was needed
  };

  static Symbol Unescape(uint8_t byte);

  Symbol ReadByte(int tenths);
  Symbol ReadNoXonXoff();
  Symbol ReadEscaped();
  Symbol ReadHexByte();

  FrameHeader ReadHexHeader();
  FrameHeader ReadBinHeader(FrameCheck check);
  std::optional<Frame> ReadCrc(FrameCrc crc, std::string_view error_text);
  size_t DecodeWaiting(std::span<uint8_t> room);
  void LogAtPosition(std::string_view text) const;

  TransferLine& line_;
  FrameCheck check_ = FrameCheck::kCrc16;
  int64_t position_ = 0;
  std::array<uint8_t, kMaxSubpacketSize> data_{};
};

}  // namespace qx
