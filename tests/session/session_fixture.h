// A station, 2:280/10, in a call with a scripted peer.
#pragma once

#include <gmock/gmock.h>

#include <array>
#include <string>
#include <vector>

#include "foundation/status/call_state.h"
#include "foundation/status/event_state.h"
#include "foundation/text/checksums.h"
#include "foundation/text/numbers.h"
#include "line/modem/modem_state.h"
#include "line/port/port.h"
#include "session/call/connect_progress_window.h"
#include "session/call/session_driver.h"
#include "session/handshake/password_record.h"
#include "session/handshake/security_manager.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/system_setup.h"
#include "support/fake_clock.h"
#include "support/mail_folder.h"
#include "support/scripted_peer.h"
#include "support/test_nodelist.h"
#include "transfer/support/connection.h"

namespace qx::test {

inline constexpr NetAddress kAlpha{2, 280, 1, 0};
inline constexpr NetAddress kBravo{2, 280, 2, 0};

// Writes the records back to back in their encoded form, with no header or count. The vector is
// taken by value, so the active flag set here stays out of the caller's records.
inline void WritePasswords(const MailFolder& folder, std::vector<SessionPasswordRecord> records) {
  std::string file;
  for (SessionPasswordRecord& record : records) {
    std::array<uint8_t, SessionPasswordRecord::kSize> bytes{};
    record.Options |= PasswordFlag::kActive;
    record.Encode(bytes);
    file += AsText(bytes);
  }
  folder.Write("SYS/PASSWORD.QX", file);
}

inline auto HasLine(const std::string& line) { return testing::Contains(line); }

class SessionFixture : public testing::Test {
 protected:
  static constexpr int kRate = 33600;

  SessionFixture() {
    OpenTestNodelist(g_directories.Nodelist);
    folder_.TakeLog();
    g_system.SystemName = "Harbour";
    g_system.Location = "Rotterdam";
    g_system.SysopName = "Gina Gray";
    g_system.Phone = "5560";
    g_system.NodelistFlags = "CM,XA";
    // Lower than kRate, so the configured speed and the speed of the connection can be told apart.
    g_system.MaxLineSpeed = 9600;
    g_system.BbsName = "The Dock";
    g_mailer.HandshakeSeconds = 20;
    g_mailer.Options = MailerOption::kHangUpByDtrOnly;
    g_events.Record.EventFlags = EventFlag::kAllowUsers | EventFlag::kAllowPickup;
    g_port.ErrorCorrection = true;
    g_modem.ModemResponseLine = "CONNECT 33600/ARQ";
  }

  // Both run the session driver and say whether it has established a session.
  static bool Answer(int rate = kRate) {
    // The direction is set before the driver starts, and an answered call passes no progress
    // window, hence the null.
    g_call.WeCalled = false;
    SessionDriver(PortConnection(), rate, nullptr);
    return g_session.SessionEstablished;
  }

  // The remote's address is filled in before the security manager loads the entry for it, and both
  // come before the driver runs. A password file has to be written before this call, since the
  // manager is opened in here. If the load fails, EXPECT_TRUE marks the test as failed but the
  // session still runs.
  static bool CallAlpha() {
    g_call.WeCalled = true;
    g_call.Remote = {.SystemName = "Alpha Station", .Location = "Amsterdam", .Address = kAlpha};
    g_call.RemoteAkas = {{kAlpha}};
    OpenSecurityManager();
    EXPECT_TRUE(g_security->LoadForRemote());
    ConnectProgressWindow window(g_modem.ModemResponseLine);
    SessionDriver(PortConnection(), kRate, &window);
    return g_session.SessionEstablished;
  }

  // Members are built in this order and before the constructor body. The clock comes first because
  // the peer is constructed with it, which also means it is destroyed after the peer.
  FakeClock clock_{DateTimeRec{1998, 2, 3, 4, 5, 6}};
  MailFolder folder_;
  ScriptedPeer peer_{clock_};
};

}  // namespace qx::test
