/*
 * Plays the handshake against a scripted peer and compares the bytes, the session state and the
 * log with what is expected. A handshake test first queues the peer's part on peer_, then starts
 * our side with Answer or CallAlpha, and only then looks at the results. Hello builds the peer's
 * packet and kOwnHello holds the bytes our station has to send, both through Framed. The last test
 * needs no line and puts a packet through Decode and Encode alone.
 */
#include "session/handshake/yoohoo_hello.h"
#include "session/session_fixture.h"
#include "startup/config/options.h"

namespace qx::test {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;
using testing::Not;

const std::string kYooHoo = "\xF1";
const std::string kEnq = "\x05";
const std::string kAck = "\x06";

// The text may not be longer than the field, or the unsigned subtraction wraps round.
std::string Field(std::string text, size_t size) { return text.append(size - text.size(), '\0'); }

// The CRC covers the packet without its start byte 1F and follows it with the high byte first.
std::string Framed(const std::string& hello) {
  const uint16_t crc = Crc16Of(AsBytes(hello));
  return "\x1F" + hello + static_cast<char>(crc >> 8) + static_cast<char>(crc);
}

// The defaults make a caller that is accepted, so a test names only the fields it changes. Numbers
// have their low byte first: 18 01 in the address is net 280, and a capability field of 0C is
// logged as 000C.
struct Hello {
  std::string Name = "Alpha\0somenet"s;
  std::string Address = "\x02\0\x18\x01\x01\0\0\0"s;
  std::string Password = "SECRET";
  std::string Capabilities = "\x0D\xC0";

  std::string Bytes() const {
    return Framed("o\0\x01\0\x01\0\x03\0\x04\0"s + Field(Name, 60) + Field("Ann", 20) + Address + Field(Password, 8) +
                  Field("", 8) + Field(Capabilities, 14));
  }
};

const std::string kOwnHello =
    Framed("o\0\x01\0\xFE\0\x02\0\x1A\0"s + Field("Harbour\0fidonet"s, 60) + Field("Gina Gray", 20) +
           "\x02\0\x18\x01\x0A\0\0\0"s + "secret\0\0"s + Field("\x01\0\x1A\x02"s, 8) + Field("\x0D\x40", 14));

class YooHooHandshake : public SessionFixture {
 protected:
  // Hello sends this password in capitals, so a secure session also shows that case does not
  // matter.
  YooHooHandshake() { WritePasswords(folder_, {{kAlpha, "secret"}}); }

  void PeerCallsWith(const Hello& hello) {
    peer_.Await("twice").Send(kYooHoo + kYooHoo).Await(kEnq).Send(hello.Bytes()).Await(kAck + kYooHoo);
  }

  void SetUp() override { g_mailer.Bbs.Level = 100; }
};

TEST_F(YooHooHandshake, AnswersByteForByteAndRecoversFromDamageBothWays) {
  std::string swapped = Hello{}.Bytes();
  // The start byte and 128 bytes of fields come first, so 129 and 130 are the two CRC bytes; the
  // fields themselves stay intact.
  std::swap(swapped[129], swapped[130]);
  peer_.Await("twice").Send(kYooHoo).Await(kEnq).Send(swapped).Await("?").Send(Hello{}.Bytes()).Await(kAck + kYooHoo);
  peer_.Send(kEnq).Await(kOwnHello).Send("?").Await(kOwnHello).Send(kAck);

  ASSERT_TRUE(Answer());
  EXPECT_EQ(g_session.Protocol, SessionProtocol::kZedZap);
  EXPECT_TRUE(g_session.SecureSession && g_session.RemoteTakesRequests);
  EXPECT_EQ(g_call.Remote.Location, "Amsterdam");
  EXPECT_THAT(folder_.TakeLog(), testing::ElementsAre("  Receiving handshake packet", "? CRC error in handshake packet",
                                                      "+ Alpha, 2:280/1@somenet", "~ SysOp: Ann", "~ Using: Rover 3.04",
                                                      "- sType: FTS-6/ZedZap", "- Password protected mail session",
                                                      "  Remote reports CRC error", "  Sent handshake packet"));
}

TEST_F(YooHooHandshake, AnAcknowledgementBehindALateRequestIsNotLost) {
  PeerCallsWith({});
  // The second request and the acknowledgement arrive together, so handling the one must not throw
  // away the other.
  peer_.Send(kEnq).Await(kOwnHello).Send(kEnq + kAck);
  EXPECT_TRUE(Answer());
}

TEST_F(YooHooHandshake, CallsAndFallsBackToDietIfna) {
  peer_.Await("\r").Send("Welcome\r").Await(kYooHoo).Send(kEnq).Await(kOwnHello).Send(kAck + kYooHoo).Await(kEnq);
  // A station that we called may leave out its password and the session is merely not secure; a
  // caller who does so is refused, as the next test shows.
  peer_.Send(Hello{.Name = "", .Password = "", .Capabilities = "\x01"}.Bytes()).Await(kAck);

  ASSERT_TRUE(CallAlpha());
  EXPECT_EQ(g_session.Protocol, SessionProtocol::kSeaLink);
  EXPECT_FALSE(g_session.SecureSession);
  EXPECT_THAT(folder_.TakeLog(), testing::IsSupersetOf({"+ Alpha Station, 2:280/1", "- sType: FTS-6/DietIFNA",
                                                        "~ Remote refused file requests"}));
}

TEST_F(YooHooHandshake, ARefusedCallerGetsNoHello) {
  g_options.NoZap = true;
  // Each case spoils one field of an acceptable hello, so the complaint can come from that field
  // alone.
  const std::pair<Hello, std::string> cases[] = {
      {{.Password = "wrong"}, "? Password error from 2:280/1"},
      {{.Password = ""}, "? Password error from 2:280/1"},
      {{.Address = "\0\0\x18\x01\x01\0\0\0"s}, "? Invalid or incomplete address: 0:280/1"},
      {{.Capabilities = "\x0C"}, "- sType: FTS-6/??? (CAP=000C)"},
  };
  for (const auto& [hello, complaint] : cases) {
    peer_.NewCall();
    PeerCallsWith(hello);
    peer_.Send(kEnq);
    EXPECT_FALSE(Answer());
    EXPECT_THAT(peer_.Heard(), Not(HasSubstr("Harbour")));
    EXPECT_THAT(folder_.TakeLog(), HasLine(complaint));
  }
}

TEST(YooHooHello, DropsControlCharactersAndStaysWithinItsFields) {
  // Decode takes the packet without its start byte, hence the substr.
  YooHooHello hello = YooHooHello::Decode(AsBytes(Hello{.Name = "A\r\n! B\x1B\0n\x1Bt"s}.Bytes().substr(1)));
  EXPECT_EQ(hello.SystemName, "A! B");
  EXPECT_EQ(hello.Domain, "nt");

  // Name and password fill their fields with no zero byte behind them, so decoding has to stop at
  // the field's end.
  hello = YooHooHello::Decode(AsBytes(Hello{.Name = std::string(60, 'n'), .Password = "12345678"}.Bytes().substr(1)));
  EXPECT_EQ(hello.SystemName, std::string(60, 'n'));
  EXPECT_EQ(hello.Domain, "");
  EXPECT_EQ(hello.Password, "12345678");

  hello.Domain = std::string(20, 'd');
  // The domain is kept whole and the name is cut to make room: 38 + 1 + 20 + 1 = 60 bytes.
  EXPECT_EQ(AsText(hello.Encode()).substr(10, 60), std::string(38, 'n') + '\0' + hello.Domain + '\0');
}

}  // namespace
}  // namespace qx::test
