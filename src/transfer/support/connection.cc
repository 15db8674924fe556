/*
 * Joins the Connection interface to the serial port routines: each override is a single call or a
 * read of g_port. No state is kept here, so a protocol that uses this object works on the same
 * queues as other code that calls the Com routines.
 */
#include "transfer/support/connection.h"

#include "line/modem/modem_commands.h"
#include "line/port/port.h"

namespace qx {
namespace {

class SerialConnection final : public Connection {
 public:
  bool Carrier() override { return ComCarrier(); }
  // Read afresh each time, so a caller that keeps the value will not see a later change.
  int BitRate() override { return g_port.ComCurrentRate; }
  bool HasErrorCorrection() override { return g_port.ErrorCorrection; }
  void HangUp() override { DropLine(); }

  std::span<const uint8_t> Peek() override { return ComPeekBlock(); }
  void Consume(size_t count) override { ComConsume(count); }
  void WaitForInput() override { ComWaitForData(); }
  void PurgeInput() override { ComPurgeInput(); }

  size_t Offer(std::span<const uint8_t> bytes) override { return ComOfferBlock(bytes); }
  void WaitForRoom() override { ComWaitForRoom(); }
  bool OutputEmpty() override { return ComOutputEmpty(); }
  void WaitForOutputEmpty() override { ComWaitForOutputEmpty(); }
  void PurgeOutput() override { ComPurgeOutput(); }
  void HoldOutput() override { ComHoldOutput(); }
  void ResumeOutput() override { ComResumeOutput(); }
  void SendBreak() override { ComSendBreak(BreakLength::kShort); }
};

}  // namespace

// Built on the first call and kept until the program ends, so the reference may be stored.
Connection& PortConnection() {
  static SerialConnection connection;
  return connection;
}

}  // namespace qx
