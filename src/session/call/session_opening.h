// What the two sides of the session driver have in common.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "session/handshake/emsi_sequence.h"
#include "session/handshake/md5_challenge.h"

namespace qx {

class Connection;
class ConnectProgressWindow;

// The part of a call in which the handshake is chosen. Once it is over, for good or ill, nothing more is read.
class SessionOpening {
 protected:
  SessionOpening(Connection& line, ConnectProgressWindow* window) : line_(line), window_(window) {}

  bool Over() const { return over_; }

  // The next byte, waiting up to `tenths` for it. One that completes an external-mail string gives the call away.
  std::optional<uint8_t> Read(int tenths);

  // Ends the opening when the operator or a lost carrier has ended the call. True when it is over, for any reason.
  bool SessionAbortCheck();

  // Each of these ends the opening with a session, or without one.
  void RunEmsi();
  void RunYooHoo();
  void EstablishFts1();
  void AbortHandshake(std::string_view complaint);
  void ReportCarrierLost();

  Connection& line_;
  ConnectProgressWindow* const window_;
  Md5Challenges challenges_{.Own = MakeMd5Challenge()};
  EmsiCollector emsi_;

 private:
  bool ExchangeEmsiPackets();
  void Establish();
  void CountFailure();
  void End();

  bool over_ = false;
};

// Greets the caller and follows the handshake that it starts. A human caller is refused or handed to the BBS.
void OpenAnsweredCall(Connection& line, bool speed_allows_bbs);

// Wakes the called system, offers every handshake and follows the first that it takes up.
void OpenPlacedCall(Connection& line, ConnectProgressWindow* window);

}  // namespace qx
