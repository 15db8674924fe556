/*
 * Follows an answered call from the identification of the caller to the final bookkeeping. The
 * FTS-1 tests build a packet header by hand, send it as the first block and let the hook read
 * address and password from it; the last test skips the handshake and fills in the global call
 * state itself. The results show in the inbound directories, the send list, the statistics and the
 * log.
 */
#include "session/call/session_phases.h"
#include "foundation/files/file_ops.h"
#include "foundation/status/call_statistics.h"
#include "foundation/status/loop_state.h"
#include "mail/outbound/work_files.h"
#include "mail/send/send_list.h"
#include "session/handshake/fts1_identification.h"
#include "session/session_fixture.h"
#include "startup/config/options.h"
#include "transfer/support/transfer_state.h"

namespace qx::test {
namespace {

using namespace std::string_literals;

const std::string kAck = "\x06";
const std::string kEot = "\x04";

// From 280/1, in the oldest form: without a zone.
std::string Header(const std::string& password) {
  std::string header(58, '\0');
  // Offset 0 holds the node, 18 the packet type and 20 the net, low byte first: 0x0118 is 280. The
  // password starts at 26.
  header.replace(0, 1, "\x01").replace(18, 4, "\x02\0\x18\x01"s).replace(26, password.size(), password);
  return header;
}

std::string FirstBlock(std::string data) {
  data.resize(128);
  const uint16_t crc = Crc16Of(AsBytes(data));
  // The block number and its complement add up to 255 (1 and 254), and the CRC over the 128 padded
  // bytes goes out high byte first.
  return "\x01\x01\xFE" + data + static_cast<char>(crc >> 8) + static_cast<char>(crc);
}

TEST(PacketOrigin, ReadsEachKindOfHeader) {
  // Zone and point bytes are filled in, but nothing marks them as valid yet, so both read as 0.
  // Eight characters fill the password field with no zero behind them.
  std::string header = Header("12345678").replace(34, 1, "\x07").replace(46, 1, "\x03").replace(50, 1, "\x09");
  EXPECT_EQ(PacketOrigin::Decode(AsBytes(header)).Address, (NetAddress{0, 280, 1, 0}));
  EXPECT_EQ(PacketOrigin::Decode(AsBytes(header)).Password, "12345678");

  // These two marks make the zone at 46 and the point at 50 count.
  header.replace(41, 1, "\x01").replace(44, 1, "\x01");
  EXPECT_EQ(PacketOrigin::Decode(AsBytes(header)).Address, (NetAddress{3, 280, 1, 9}));

  // A 2 at offset 16 selects another form: point from 4, zone from 34, domain from 38. The domain
  // overwrites both marks set above and loses its control characters and blank. Its literal is
  // split because "cd" would otherwise be read as part of the hex escape.
  header.replace(16, 1, "\x02")
      .replace(4, 1, "\x05")
      .replace(38, 8,
               "ab\r\x1B"
               "cd \0"s);
  EXPECT_EQ(PacketOrigin::Decode(AsBytes(header)).Address, (NetAddress{7, 280, 1, 5}));
  EXPECT_EQ(PacketOrigin::Decode(AsBytes(header)).Domain, "abcd");
}

class Fts1Answer : public SessionFixture {
 protected:
  Fts1Answer() {
    g_identify_caller_hook.Wire(IdentifyRemoteFromPacket);
    WritePasswords(folder_, {{kAlpha, "secret"}});
  }

  // Just queues the peer's part, so it has to run before RunSession; the C it ends on is the
  // request for the first block.
  void PeerCalls() { peer_.Await("hang up.").Send("\xAE\xAE\xAE").Await("C"); }

  std::vector<std::string> RunSession() {
    EXPECT_TRUE(Answer());
    AnswerSessionPhases();
    return folder_.TakeLog();
  }
};

TEST_F(Fts1Answer, APacketWithTheRightPasswordLandsInTheSecureInbound) {
  PeerCalls();
  // The packet is a single block. The second C asks for files, and the EOT says there are none.
  peer_.Send(FirstBlock(Header("SECRET"))).Await(kAck).Send(kEot).Await(kAck).Await("C").Send(kEot);

  EXPECT_THAT(RunSession(), testing::IsSupersetOf({"- Password protected mail session", "+ Alpha Station, 2:280/1",
                                                   "~ SysOp: Ann Archer", "+ Mail transfer completed"}));
  EXPECT_THAT(folder_.List("SECURE"), testing::SizeIs(1));
  EXPECT_THAT(folder_.List("IN"), testing::IsEmpty());
  EXPECT_THAT(folder_.Read("SYS/QXRCVLST.TMP"), testing::StartsWith("S"));
  EXPECT_TRUE(g_pending.ReceivedMailPending);
  EXPECT_EQ(g_statistics.Today.CompletedSessions, 1);
}

TEST_F(Fts1Answer, NothingIsPackedForARefusedCaller) {
  for (const bool guess_zone : {true, false}) {
    // The header has no zone. With guessing, the caller becomes 2:280/1 and fails on the password;
    // without it, zone 0 already makes the address invalid.
    g_options.NoFts1Zz = !guess_zone;
    peer_.NewCall();
    PeerCalls();
    peer_.Send(FirstBlock(Header("wrong"))).Await("<Click!>");
    EXPECT_THAT(RunSession(), testing::IsSupersetOf({guess_zone ? "? Password error from 2:280/1"
                                                                : "? Invalid or incomplete address: 0:280/1",
                                                     "? Unable to complete mail transfer"}));
    EXPECT_EQ(g_send_list, nullptr);
    EXPECT_THAT(folder_.List("IN"), testing::IsEmpty());
  }
  EXPECT_EQ(g_statistics.Today.FailedSessions, 2);
  EXPECT_EQ(g_statistics.Today.CompletedSessions, 0);
}

TEST_F(Fts1Answer, ACallerThatSendsNoPacketIsDisconnected) {
  PeerCalls();
  peer_.Send(kEot);
  EXPECT_THAT(RunSession(), HasLine("? No remote identification received, call disconnected"));
  // Without a packet there is no caller to enter in the history.
  EXPECT_FALSE(folder_.Exists("SYS/INBOUND.HIS"));
}

using AnswerPhases = SessionFixture;

TEST_F(AnswerPhases, ACallerInSessionWithAnotherTaskIsSentAwayWithoutBlame) {
  g_call.RemoteAkas = {{kAlpha}};
  g_call.RemoteAddressText = "2:280/1";
  g_session.Type = SessionType::kEmsi;
  // Stands for task 01, which is already in session with this caller.
  ASSERT_TRUE(KesTouchFile(NodeSessionSemaphoreName(kAlpha) + "01"));
  AnswerSessionPhases();
  EXPECT_FALSE(ComCarrier());
  EXPECT_EQ(g_send_list, nullptr);
  EXPECT_THAT(folder_.TakeLog(),
              testing::IsSupersetOf({"  Session with remote in progress (2:280/1)", "+ Mail transfer completed"}));
}

}  // namespace
}  // namespace qx::test
