// Three real stations that relay numbered messages and files while faults strike them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/soak_ledger.h"
#include "support/test_exchange.h"
#include "support/test_station.h"

namespace qx::test {

// In the order of a message's way. The first four are moments of a call.
enum class SoakMoment : uint8_t { kHandshake, kPacket, kFile, kAcknowledging, kSettling, kUnpacking };
// The last two need a call.
enum class SoakFault : uint8_t { kKill, kDrop, kCrackle };
enum class SoakProtocol : uint8_t { kEmsi, kFts1, kZedZap, kDietIfna };

// Two nodes and the hub between them, on an exchange of their own. The seed fixes the mail and the faults; how the
// calls interleave is up to the machine.
class SoakNetwork {
 public:
  SoakNetwork(SoakProtocol protocol, uint32_t seed);
  // A failed test prints the story and the logs.
  ~SoakNetwork();

  // Posts mail, waits for the moment and strikes; a killed mailer is started again. The mail is left to find its way
  // during what follows. Does nothing once the network has stalled.
  void Strike(SoakFault fault, SoakMoment moment);
  void StrikeAtRandom();

  // Waits until every queue is empty, stops the stations and checks what they hold.
  SoakTally Finish();

 private:
  static constexpr size_t kHub = 1;

  // One call on a message's way.
  struct Hop {
    size_t Sender;
    size_t Receiver;
  };

  void Start(size_t station);
  Hop PostMail(bool with_file);
  bool StrikeOnce(SoakFault fault, SoakMoment moment);
  bool AwaitMoment(SoakMoment moment, size_t station, const std::function<bool()>& strike);
  bool Inflict(SoakFault fault, size_t station, bool in_call);
  size_t PeerOf(size_t station) const;
  SoakLedger::Copies CopiesAt(const std::vector<size_t>& stations) const;
  int FailedSends() const;
  void SettleCrackle();
  bool Drained() const;
  void ReleaseUndialables();
  // False once the network has stalled or a mailer has ended.
  bool Supervise();
  void Tell(const std::string& event);

  SoakProtocol protocol_;
  std::mt19937 random_;
  std::string story_;
  std::string inbound_;
  TestExchange exchange_;
  std::array<TestStation, 3> stations_;
  SoakLedger ledger_;
  SoakTally tally_;
  int64_t stall_limit_ = 0;
  // Noise explains a repeat only when it has made a transfer fail.
  SoakLedger::Copies crackled_;
  int failed_sends_before_crackle_ = 0;
};

}  // namespace qx::test
