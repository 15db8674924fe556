#include "terminal/login/iemsi_client.h"

#include <gtest/gtest.h>

#include "foundation/status/call_state.h"
#include "foundation/text/checksums.h"
#include "foundation/text/numbers.h"
#include "line/port/port.h"
#include "session/handshake/emsi_sequence.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"
#include "support/operator.h"
#include "support/scripted_peer.h"
#include "terminal/state/terminal_screen.h"
#include "terminal/state/terminal_state.h"

namespace qx {
namespace {

std::string Sequence(const std::string& type) { return EmsiFrame("EMSI_" + type, EmsiEnding::kCarriageReturn); }

std::string Packet(const std::string& type, const std::string& fields) {
  const std::string body = "EMSI_" + type + WordToHex(fields.size()) + fields;
  return "**" + body + LongToHex(Crc32Of(AsBytes(body))) + "\r";
}

std::string Ici() {
  return Packet("ICI", R"({J\94rg}{a}}b}{Delft}{31-15-123}{}{SECRET}{}{AVT0,25,80,0}{ZAP,ZMO,SLK}{CHT,TAB,ASCII8})"
                       R"({HOT,MAIL,CLR}{Tolvarend/2,2.26}{})");
}

std::string Isi() { return Packet("ISI", "{Board,1.0-beta-two,17}{ The Attic }{Leiden}{Anna}{0}{}{}{}"); }

void SetUpTerminal() {
  g_terminal_config.TerminalFlags = TerminalFlag::kInteractiveEmsi;
  g_terminal.Emulation = TerminalEmulation::kAnsi;
  g_terminal.ProfileRecord = {
      .Name = "J\x94rg",
      .Handle = "a}b",
      .Password = "SECRET",
      .Options = ProfileOption::kHotKeys | ProfileOption::kNewMail | ProfileOption::kScreenClearing};
  g_system.Location = " Delft ";
  g_system.Phone = "31-15-123 ";
}

void Receive(const std::string& type) {
  for (const char c : Sequence(type)) ShowReceived(c);
}

class IemsiClientTest : public testing::Test {
 protected:
  IemsiClientTest() { SetUpTerminal(); }

  test::FakeClock clock_;
  test::ScriptedPeer host_{clock_};
};

TEST_F(IemsiClientTest, LogsInRepeatsItsPacketOnRequestAndThenIgnoresInvitations) {
  for (int round = 0; round < 5; ++round) host_.Await(Ici()).Send(Sequence(round == 0 ? "IRQ" : "NAK"));
  host_.Await(Ici()).Send(Isi());
  Receive("REQ");
  Receive("IRQ");
  Receive("IRQ");
  Receive("REQ");
  Receive("TCH");

  EXPECT_EQ(host_.Heard(), Sequence("CLI") + Ici() + Ici() + Ici() + Ici() + Ici() + Ici() + Sequence("ACK") +
                               Sequence("ACK") + Sequence("ACK"));
  EXPECT_EQ(g_session.RemoteMailerText, "Board 1.0-beta-");
  EXPECT_EQ(g_call.Remote.SystemName + "/" + g_call.Remote.Location + "/" + g_call.Remote.Sysop,
            "The Attic/Leiden/Anna");
}

TEST_F(IemsiClientTest, ItsPacketFollowsTheSettings) {
  g_terminal.ProfilePassword = "DIALLED";
  g_terminal.ProfileRecord.Options = {};
  g_terminal.AvatarZeroOff = true;
  g_options.EzMod = true;
  host_.Await("{DIALLED}{}{ANSI,25,80,0}{ZMO,SLK}{CHT,TAB,ASCII8}{}{Tol").Await("\r").HangUp();
  Receive("IRQ");
  EXPECT_FALSE(g_terminal.IemsiSessionActive);
}

TEST_F(IemsiClientTest, EachDamagedAnswerCostsOneOfFourAttempts) {
  std::string wrong_crc = Isi();
  wrong_crc[20] ^= 1;
  // Both end in the CRC of what came before.
  const std::string no_length = "**EMSI_ISI00G0" + LongToHex(Crc32Of(AsBytes("EMSI_ISI00G0")));
  const std::string cut_short = "**EMSI_ISI0010" + LongToHex(Crc32Of(AsBytes("EMSI_ISI0010")));
  for (const bool fourth_is_good : {false, true}) {
    host_.NewCall();
    host_.Await(Ici()).Send(wrong_crc + no_length + cut_short).Pause(4000);
    host_.Send((fourth_is_good ? "" : wrong_crc) + Isi());
    Receive("IRQ");
    EXPECT_EQ(host_.Heard(), Ici() + (fourth_is_good ? Sequence("ACK") + Sequence("ACK") : Sequence("IIR")));
    EXPECT_EQ(g_terminal.IemsiSessionActive, fourth_is_good);
  }
}

TEST_F(IemsiClientTest, RefusesAPacketThatDoesNotFitWithItsCrc) {
  host_.Await(Ici()).Send("**EMSI_ISI5FF9");
  Receive("IRQ");
  EXPECT_EQ(host_.Heard(), Ici() + Sequence("IIR"));
  EXPECT_LT(clock_.ElapsedMs(), 3000);
}

TEST_F(IemsiClientTest, GivesUpAfterAMinuteOfHeartbeats) {
  host_.Await(Ici());
  for (int beat = 0; beat < 3; ++beat) host_.Pause(15000).Send(Sequence("HBT"));
  Receive("IRQ");
  EXPECT_EQ(host_.Heard(), Ici() + Sequence("IIR"));
  EXPECT_NEAR(clock_.ElapsedMs(), 62000, 500);
}

TEST(IemsiClient, AHostThatNeverFallsSilentCannotHoldTheTerminal) {
  SetUpTerminal();
  test::FakeClock clock;
  test::TestLine line;
  for (const bool escape : {false, true}) {
    const int64_t start = clock.ElapsedMs();
    std::string heard;
    clock.OnSleep([&] {
      heard += line.Received();
      if (escape && heard == Ici()) {
        heard += "<Esc>";
        test::InjectKeys({Key::kEsc});
      }
      if (escape && !heard.ends_with(Sequence("IIR"))) return;
      if (clock.ElapsedMs() - start > 90000 || ComCharReady()) return;
      clock.AdvanceMs(50);
      line.Send("x");
    });
    Receive("IRQ");
    heard += line.Received();
    EXPECT_EQ(heard, escape ? Ici() + "<Esc>" + Sequence("IIR") + "\r" : Ici() + Sequence("IIR"));
    EXPECT_LT(clock.ElapsedMs() - start, 63000);
  }
}

}  // namespace
}  // namespace qx
