#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qx {

// All that a transfer protocol knows of the line: two queues of bytes and a carrier. Only the waits take time, and
// they may return early or after a moment whether or not their condition holds.
class Connection {
 public:
  virtual ~Connection() = default;

  virtual bool Carrier() = 0;
  virtual int BitRate() = 0;
  virtual bool HasErrorCorrection() = 0;
  virtual void HangUp() = 0;

  // The first waiting bytes in place, also after the carrier has gone; empty only when none wait. They stay valid
  // until the next call of another operation.
  virtual std::span<const uint8_t> Peek() = 0;
  virtual void Consume(size_t count) = 0;
  virtual void WaitForInput() = 0;
  virtual void PurgeInput() = 0;

  // Queues as many of the bytes as there is room for, and returns their number.
  virtual size_t Offer(std::span<const uint8_t> bytes) = 0;
  virtual void WaitForRoom() = 0;
  virtual bool OutputEmpty() = 0;
  virtual void WaitForOutputEmpty() = 0;
  virtual void PurgeOutput() = 0;
  virtual void HoldOutput() = 0;
  virtual void ResumeOutput() = 0;
  virtual void SendBreak() = 0;
};

}  // namespace qx
