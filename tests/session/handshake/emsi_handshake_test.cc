// The packets with literal check digits and digests were worked out apart from this program.
#include "foundation/status/call_statistics.h"
#include "foundation/text/strings.h"
#include "session/session_fixture.h"
#include "startup/config/options.h"

namespace qx::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// The last four digits are the check digits over "EMSI_REQ", without the asterisks and the
// carriage return.
const std::string kReq = "**EMSI_REQA77E\r";
// This one has no carriage return, because our calling side sends two of them back to back before
// it ends the line.
const std::string kInq = "**EMSI_INQC816";
const std::string kAcks = "**EMSI_ACKA490\r**EMSI_ACKA490\r";
const std::string kNak = "**EMSI_NAKEEC3\r";

// The four digits after EMSI_MD5 are the length in hex: 0021 is the 33 characters from "<" to ">".
// The stamp is the fixture's time, 04:05:06.00 on 3 February 1998, so a test that moves the clock
// needs another challenge and other digests.
const std::string kOwnChallenge = "**EMSI_MD50021<00.1998020304050600-Tolvarend/2>91E3";
const std::string kPeerChallenge = "**EMSI_MD50009<42-peer>178B";
// The responses to our challenge with the password SECRET, and with none.
const std::string kSecretResponse = "<ee04bba4ca0fb1a30a29715ca1ba1962>";
const std::string kEmptyResponse = "<58179E364FCBBF375B776FB1A6B61FCB>";

// What the peer presents. The defaults make a complete packet without a password, so a test names
// just the fields that matter to it, in the order declared here.
struct Packet {
  std::string Addresses = "2:280/1";
  std::string Password;
  std::string Link = "8N1,PUA";
  std::string Codes = "ZAP,ZMO";
  std::string Extensions;

  // The length counts the text alone, while the check digits cover the text, its length and the
  // word EMSI_DAT. The asterisks and the carriage return count in neither.
  std::string Bytes() const {
    const std::string text = "{EMSI}{" + Addresses + "}{" + Password + "}{" + Link + "}{" + Codes +
                             "}{fe}{Handmade}{1.0}{S42}{IDENT}{[Alpha][][Ann][][9600][CM]}" + Extensions;
    const std::string body = "EMSI_DAT" + WordToHex(static_cast<uint16_t>(text.size())) + text;
    return "**" + body + WordToHex(Crc16Of(AsBytes(body))) + "\r";
  }
};
const std::string kWithMd5 = "{EMD5}{[<42-peer>]}";

class EmsiHandshake : public SessionFixture {
 protected:
  // Without NoDomain our addresses would go out as 2:280/10@fidonet and the literal packets below
  // would not match. The password is stored in small letters, though the digests are made with
  // SECRET: passwords are compared without regard to case.
  EmsiHandshake() {
    g_options.NoDomain = true;
    WritePasswords(folder_, {{kAlpha, "secret"}});
  }

  // The script has to be laid down before Answer() runs. The second request is the reply to the
  // peer's inquiry, and the peer holds its packet back until it has seen it.
  void PeerCallsWith(const Packet& packet) {
    peer_.Await(kReq).Send(kInq).Await(kReq).Send(packet.Bytes()).Await(kAcks);
  }
  // A carriage return alone would already match the ones sent before the packet, so the script
  // first waits for a tag inside it.
  void PeerTakesOurPacket() { peer_.Await("{TRX#}").Await("\r").Send(kAcks); }
  // When we call, the order is reversed: our packet goes out first, and the peer's follows once
  // ours is acknowledged.
  void PeerAnswersWith(const std::string& greeting, const Packet& packet) {
    peer_.Await("\r").Send("Welcome\r" + greeting + kReq);
    PeerTakesOurPacket();
    peer_.Send(packet.Bytes()).Await(kAcks);
  }
};

TEST_F(EmsiHandshake, AnswersAnMd5CallerByteForByte) {
  peer_.Await("\r\rTolvarend/2 2.26\r\n\r\n" + kOwnChallenge + "\n" + kReq);
  // The caller asks for the challenge again and must get the same one, this time ended by a
  // carriage return.
  peer_.Send("**EMSI_M5RF016").Await(kOwnChallenge + "\r").Send(kInq).Await(kReq);
  peer_.Send(
      Packet{.Password = kSecretResponse, .Extensions = kWithMd5 + "{TRX#}{[34D69780]}{TZUTC}{[+0100]}"}.Bytes());
  // The digest answers <42-peer> with SECRET. Of the offered ZAP and ZMO the answer names one,
  // since the answering side settles the protocol.
  peer_.Await(kAcks +
              "**EMSI_DAT00DB{EMSI}{2:280/10}{<998604D291D458EB639F118402809F64>}{8N1,HRQ}{ZAP,XMA,ARC}{fe}"
              "{Tolvarend/2}{2.26}{}{EMD5}{[<00.1998020304050600-Tolvarend/2>]}"
              "{IDENT}{[Harbour][Rotterdam][Gina Gray][5560][9600][CM,XA]}{TRX#}{[34D69772]}F722\r");
  peer_.Send(kAcks);

  ASSERT_TRUE(Answer());
  EXPECT_TRUE(g_session.SecureSession && g_session.RemoteListed && g_session.RemoteTakesRequests);
  EXPECT_EQ(g_session.Protocol, SessionProtocol::kZedZap);
  EXPECT_EQ(g_call.Remote.Location, "Amsterdam");
  // The repeated CM is expected: a duplicate flag is kept, not merged.
  EXPECT_EQ(g_call.Remote.NodelistFlags, "CM,CM,XA,V34,");
  EXPECT_EQ(g_statistics.Today.InboundMailCalls, 1);
  // The list is exact and in order: the caller's packet is taken and judged before ours is sent.
  // The caller's time 34D69780 is 14 seconds past our 34D69772, hence 04:05:20 against 04:05:06.
  EXPECT_THAT(
      folder_.TakeLog(),
      testing::ElementsAre("  Receiving EMSI handshake packet", "+ Alpha, 2:280/1", "~ SysOp: Ann",
                           "~ Using: Handmade 1.0/S42", ": RTime: 03 Feb 98, 04:05:20 (0100)",
                           ": LTime: 03 Feb 98, 04:05:06", "~ Flags: CM", "~ Phone: -Unpublished-", "- sType: EMSI/MD5",
                           "- Password protected mail session", "  Sent EMSI handshake packet"));
}

// At 04:05:06.39 the plain stamp's sequence would end in CC, which a caller that speaks only FTS-1 takes for requests;
// the challenge that goes out instead, a hundredth later, is the one that the caller's digest is checked against.
TEST_F(EmsiHandshake, TheChallengeThatGoesOutIsTheOneThatIsChecked) {
  const std::string sent = "**EMSI_MD50021<00.1998020304050640-Tolvarend/2>0A51";
  clock_.AdvanceMs(390);
  peer_.Await(sent + "\n" + kReq).Send(kInq).Await(kReq);
  // The digest of that challenge with SECRET.
  peer_.Send(Packet{.Password = "<ff2cdb39bd1378ba62b2cadda892b8d5>", .Extensions = kWithMd5}.Bytes()).Await(kAcks);
  // Our packet must repeat the challenge already sent. One made afresh here would carry a later
  // stamp, and the caller's digest would no longer fit it.
  peer_.Await("{EMD5}{[<00.1998020304050640-Tolvarend/2>]}").Await("\r").Send(kAcks);

  ASSERT_TRUE(Answer());
  EXPECT_TRUE(g_session.SecureSession);
  EXPECT_THAT(folder_.TakeLog(), HasLine("- Password protected mail session"));
}

TEST_F(EmsiHandshake, CallsWithAPlainPasswordAndRepeatsOnlyAfterANak) {
  // The caller lists each protocol it can use and leaves the choice to the other side. Without a
  // challenge from the peer the password goes out as it is stored.
  const std::string own_packet =
      "**EMSI_DAT00AF{EMSI}{2:280/10}{secret}{8N1,PUA,HRQ}{ZAP,ZMO,SLK,ZRE,XMA,ARC}{fe}{Tolvarend/2}{2.26}{}"
      "{IDENT}{[Harbour][Rotterdam][Gina Gray][5560][9600][CM,XA]}{TRX#}{[34D69772]}{QXZRE}{[]}46D2\r";
  peer_.Await("\r").Send("Welcome\r").Await("**EMSI_M5RF016" + kInq + kInq + "\xF1\xAE\r").Send(kReq);
  // The NAK draws a second copy. The request after it must not draw a third, and the pause leaves
  // a second in which one would show up.
  peer_.Await(kInq + "\r" + own_packet).Send(kNak).Await(own_packet).Send(kReq).Pause(1000).Send(kAcks);
  // SECRET in capitals must match the stored "secret". HAT and NRQ are what turn off mail and
  // requests for this peer below.
  peer_.Send(Packet{.Password = "SECRET", .Link = "8N1,HAT", .Codes = "ZMO,NRQ"}.Bytes()).Await(kAcks);

  ASSERT_TRUE(CallAlpha());
  // The whole tail is compared, so a third copy of the packet would fail here.
  EXPECT_THAT(peer_.Heard(), testing::EndsWith("\r" + own_packet + own_packet + kAcks));
  EXPECT_EQ(g_session.Type, SessionType::kEmsi);
  EXPECT_EQ(g_session.Protocol, SessionProtocol::kZmodem);
  EXPECT_TRUE(g_session.SecureSession && g_session.NoMailForRemote);
  EXPECT_FALSE(g_session.RemoteTakesRequests);
}

TEST_F(EmsiHandshake, CallsWithTheDigestOnceItHasAChallenge) {
  // The peer's digest answers our challenge, which it learns from our packet, while the challenge
  // in its greeting is what lets us send a digest instead of the password.
  PeerAnswersWith(kPeerChallenge + "\n", {.Password = kSecretResponse, .Extensions = kWithMd5});
  ASSERT_TRUE(CallAlpha());
  EXPECT_TRUE(g_session.SecureSession);
  EXPECT_THAT(peer_.Heard(), HasSubstr("{<998604D291D458EB639F118402809F64>}"));
  EXPECT_FALSE(ContainsIgnoreCase(peer_.Heard(), "secret"));
}

TEST_F(EmsiHandshake, ADamagedChallengeIsIgnored) {
  // Three faults in turn: a last check digit that is off by one, a length of hex 51, which is 81
  // and one over the limit, and a line feed (0A) that cuts the challenge short. The call must
  // still succeed with plain passwords.
  PeerAnswersWith("**EMSI_MD50009<42-peer>178C\n**EMSI_MD50051xxxx\n**EMSI_MD50009<42-p\n", {.Password = "secret"});
  ASSERT_TRUE(CallAlpha());
  EXPECT_THAT(folder_.TakeLog(), testing::IsSupersetOf({"? CRC error in MD5 sequence, ignored",
                                                        "? Remote MD5 sequence exceeds 80 characters, ignored",
                                                        "? Invalid data in MD5 sequence received (0A), ignored"}));
}

TEST_F(EmsiHandshake, ACalledSystemWithoutAPasswordCannotClaimAnotherProtectedAddress) {
  // Alpha and its point 1 share a password, apart from case, so claiming both is accepted. Bravo
  // has another one, so claiming it as well ends the call.
  WritePasswords(folder_, {{kAlpha, "secret"}, {{2, 280, 1, 1}, "SECRET"}, {kBravo, "other"}});
  // A clock that is set back repeats no challenge: the second call's is a hundredth later.
  const std::string empty_responses[] = {kEmptyResponse, "<CD54745E9E68516E3CD8F6A022CE9772>"};
  // The MD5 calls come first and in the order of empty_responses. Another MD5 call before them
  // would move the stamps on and make both digests wrong.
  for (const bool md5 : {true, false}) {
    for (const bool claims_bravo : {false, true}) {
      clock_.Set({1998, 2, 3, 4, 5, 6});
      peer_.NewCall();
      PeerAnswersWith(md5 ? kPeerChallenge : "", {.Addresses = claims_bravo ? "2:280/1 2:280/2" : "2:280/1 2:280/1.1",
                                                  .Password = md5 ? empty_responses[claims_bravo] : "",
                                                  .Extensions = md5 ? kWithMd5 : ""});
      EXPECT_EQ(CallAlpha(), !claims_bravo) << md5;
      // Even the call that goes through is not secure, because the peer proved no password.
      EXPECT_FALSE(g_session.SecureSession);
      EXPECT_THAT(folder_.TakeLog(), HasLine("? Password error from 2:280/2").Times(claims_bravo ? 1 : 0));
    }
  }
}

TEST_F(EmsiHandshake, ARefusedCallerLearnsNothing) {
  WritePasswords(folder_, {{kAlpha, "secret"}, {kBravo, "", PasswordFlag::kNoMail}});
  g_mailer.Options |= MailerOption::kRefuseUnlistedNodes | MailerOption::kRefuseUnlistedPoints;
  // "secrets" shows that a matching beginning is not enough, and plain "secret" that a peer which
  // sent a challenge owes a digest. An unprotected address in front does not hide a protected one
  // behind it, nor one of our own (2:280/10). An address without a zone is reported with zone 0.
  const std::pair<Packet, std::string> cases[] = {
      {{.Password = "wrong"}, "? Password error from 2:280/1"},
      {{.Password = "secrets"}, "? Password error from 2:280/1"},
      {{}, "? Password error from 2:280/1"},
      {{.Password = kEmptyResponse, .Extensions = kWithMd5}, "? Password error from 2:280/1"},
      {{.Password = "secret", .Extensions = kWithMd5}, "? Password error from 2:280/1"},
      {{.Addresses = "2:280/3 2:280/1"}, "? Password error from 2:280/1"},
      {{.Addresses = "2:280/3 2:280/10"}, "? Invalid address (AKA of this system): 2:280/10"},
      {{.Addresses = "280/3"}, "? Invalid or incomplete address: 0:280/3"},
      {{.Addresses = "2:280/99 2:280/3.1"}, "? Refused traffic from unlisted node"},
      {{.Addresses = "2:280/3.1"}, "? Refused traffic from unlisted point"},
      {{.Addresses = "2:280/3", .Codes = "HYD"}, "? No compatible protocols"},
      {{.Addresses = "2:280/2"}, "? Refused traffic (NOMAIL)"},
  };
  for (const auto& [packet, complaint] : cases) {
    clock_.Set({1998, 2, 3, 4, 5, 6});
    peer_.NewCall();
    PeerCallsWith(packet);
    EXPECT_FALSE(Answer()) << complaint;
    EXPECT_FALSE(ComCarrier());
    // Our packet holds our addresses, names and phone number, so it must not go out before the
    // caller has passed the checks.
    EXPECT_THAT(peer_.Heard(), Not(HasSubstr("EMSI_DAT")));
    const std::vector<std::string> log = folder_.TakeLog();
    // The literal is made a std::string because both elements of the braced list must have the
    // same type.
    EXPECT_THAT(log, testing::IsSupersetOf({complaint, std::string("? Session handshake failure")}));
    EXPECT_THAT(log, testing::Each(Not(testing::ContainsRegex("secret|wrong"))));
  }
}

TEST_F(EmsiHandshake, ABadCrcDrawsANakAndParityBitsDoNot) {
  std::string damaged = Packet{.Password = "secret"}.Bytes();
  std::string with_parity = damaged;
  // Byte 30 is the "s" of the password, after 14 bytes of header, 6 of {EMSI}, 9 of the address
  // and a brace. It becomes "r", so length and syntax stay right and the check digits alone give
  // it away.
  damaged[30] ^= 1;
  // The two asterisks stay plain; the high bit is set on all the rest, check digits and carriage
  // return included.
  for (size_t i = 2; i < with_parity.size(); ++i) with_parity[i] |= '\x80';
  peer_.Await(kReq).Send(kInq).Await(kReq).Send(damaged).Await(kNak).Send(with_parity).Await(kAcks);
  PeerTakesOurPacket();
  EXPECT_TRUE(Answer());
}

TEST_F(EmsiHandshake, TakesTheLongestPacketAndHangsUpOnALongerOne) {
  Packet longest{.Password = "secret"};
  // Two asterisks, EMSI_DAT (8), length (4), check digits (4) and the carriage return.
  const size_t framing = 19;
  // The size is taken while Extensions is still empty: 119 bytes, of which 100 are text. With the
  // 2 braces that leaves 24474 letters to reach 24576, or hex 6000.
  longest.Extensions = "{" + std::string(0x6000 + framing - longest.Bytes().size() - 2, 'x') + "}";
  ASSERT_TRUE(longest.Bytes().starts_with("**EMSI_DAT6000"));
  peer_.Await(kReq).Send(kInq).Await(kReq);
  for (size_t at = 0; at < longest.Bytes().size(); at += 2000) peer_.Send(longest.Bytes().substr(at, 2000)).Pause(10);
  PeerTakesOurPacket();
  EXPECT_TRUE(Answer());

  peer_.NewCall();
  // The length field alone must end the call; the text it announces is not sent.
  peer_.Await(kReq).Send(kInq).Await(kReq).Send("**EMSI_DAT6001{EMSI}");
  EXPECT_FALSE(Answer());
  EXPECT_FALSE(ComCarrier());
  EXPECT_THAT(peer_.Heard(), Not(HasSubstr("NAK")));
  EXPECT_THAT(folder_.TakeLog(), HasLine("■ EMSI Recv: EMSI_DAT packet size exceeds 24576b"));
}

TEST_F(EmsiHandshake, AHeartbeatBuysTimeAndAGarbledHeaderLogsNoPassword) {
  // Debug logging is on so that the password check on the log below also covers what it adds.
  g_options.EmsiDebug = true;
  std::string garbled = Packet{.Password = "secret"}.Bytes();
  // The new header is as long as the old one, so the rest, password included, stays intact behind
  // a name that is not known. The last carriage return is dropped.
  garbled.replace(0, 10, "**EMSI_DXT").pop_back();
  peer_.Await(kReq).Send(kInq).Await(kReq).Pause(15000).Send("**EMSI_HBTEAEE\r").Send(garbled).Await(kReq).HangUp();
  EXPECT_FALSE(Answer());
  // The 15 second pause accounts for less than half of this; the rest is the waiting that the
  // heartbeat allows.
  EXPECT_GT(clock_.ElapsedMs(), 32000);
  const std::vector<std::string> log = folder_.TakeLog();
  EXPECT_THAT(log,
              testing::IsSupersetOf({"  Heartbeat, timeout increased", "■ EMSI Recv: Timeout", "? EMSI-Recv: Failed"}));
  EXPECT_THAT(log, testing::Each(Not(HasSubstr("secret"))));
}

TEST_F(EmsiHandshake, ListsTheCallersAddressesAndPresentsOursByItsZone) {
  g_options.NoDomain = false;
  g_call.PresentAllAkas = true;
  g_system.AkaTable[3] = {1, 100, 7, 0};
  g_mailer.Options |= MailerOption::kAkaByZone;
  // The second 1:100/1 is a duplicate, 2:0/5 and junk are not usable, "!net" is cut off, and point
  // 0 is the node itself.
  std::string addresses = "1:100/1@somenet 1:100/1 2:0/5 junk 1:100/1.7!net 1:100/2.0";
  for (int point = 1001; point <= 1120; ++point) addresses += " 1:100/1." + std::to_string(point);
  PeerCallsWith({.Addresses = addresses});
  PeerTakesOurPacket();

  ASSERT_TRUE(Answer());
  EXPECT_THAT(peer_.Heard(), HasSubstr("{EMSI}{1:100/7@fidonet 2:280/10@fidonet}{}"));
  // There are 123 different valid addresses: 1:100/1, 1:100/1.7, 1:100/2 and 120 points. The list
  // stops at 100.
  EXPECT_EQ(g_call.RemoteAkas.size(), 100);
  // The log lines break by width, not by count: five addresses fit on the first and four longer
  // ones on the next.
  EXPECT_THAT(folder_.TakeLog(),
              testing::IsSupersetOf({"? Invalid or incomplete address: 2:0/5", "+ Alpha, 1:100/1",
                                     "~   AKA: 1:100/1.7, 1:100/2, 1:100/1.1001, 1:100/1.1002, 1:100/1.1003",
                                     "~   AKA: 1:100/1.1004, 1:100/1.1005, 1:100/1.1006, 1:100/1.1007"}));
}

TEST_F(EmsiHandshake, TheAnsweringSideChoosesTheProtocol) {
  // Our preference decides, not the order of the offer: DZA stands first in the first case, yet
  // ZAP is taken. {QXZRE} is returned for ZAP and ZMO but not for DZA or SLK.
  const struct {
    std::string Offer;
    bool EzMod, NoDza;
    std::string Answer;
    bool RealEscape;
  } cases[] = {
      {"DZA,ZAP,ZMO", false, false, "ZAP", true},
      {"ZAP,ZMO", true, false, "ZMO", true},
      {"SLK,DZA", false, false, "DZA", false},
      {"SLK,DZA", false, true, "SLK", false},
  };
  for (const auto& c : cases) {
    g_options.EzMod = c.EzMod;
    g_options.NoDza = c.NoDza;
    peer_.NewCall();
    PeerCallsWith({.Password = "secret", .Codes = c.Offer, .Extensions = "{QXZRE}{[]}"});
    PeerTakesOurPacket();
    EXPECT_TRUE(Answer());
    // The opening brace proves that no other protocol stands before the chosen one.
    EXPECT_THAT(peer_.Heard(), HasSubstr("{" + c.Answer + ",XMA,ARC}"));
    EXPECT_EQ(Contains(peer_.Heard(), "{QXZRE}"), c.RealEscape) << c.Answer;
  }
}

}  // namespace
}  // namespace qx::test
