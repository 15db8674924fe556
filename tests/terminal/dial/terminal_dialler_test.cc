/*
 * Runs the terminal dialler against a scripted modem and operator on a test clock. A test first
 * queues steps, each a text to wait for and an action, and then makes the dialling call. Whenever
 * the dialler sleeps, the clock's hook looks for the front step's text on the screen or among the
 * bytes sent to the modem, and if it is there sends an answer or injects keys. Steps therefore run
 * strictly in queue order, and one that never comes fails the test when the fixture is destroyed.
 */
#include "terminal/dial/terminal_dialler.h"

#include <deque>
#include <functional>

#include "foundation/input/keyboard.h"
#include "foundation/status/call_state.h"
#include "foundation/text/strings.h"
#include "line/modem/modem_results.h"
#include "line/port/port.h"
#include "startup/config/mailer_setup.h"
#include "support/test_nodelist.h"
#include "terminal/dial/dial_commands.h"
#include "terminal/state/connection.h"
#include "terminal/terminal_fixture.h"

namespace qx::test {
namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

// The test plays both modem and operator, each step as soon as its text is on the screen or has reached the modem.
class TerminalDiallerTest : public TerminalTest {
 protected:
  TerminalDiallerTest() {
    auto& modem = g_mailer.Modem;
    modem.DialCommand = "ATD";
    // With these settings the number 1 goes out as ATDT1 and a CR, which the suffix | turns into.
    // The second text is the one the screen must replace by a marker and the log must leave out.
    modem.DialTexts = {"T", "0800-77,"};
    modem.DialSuffix = "|";
    modem.Responses.Ok = "OK";
    modem.Responses.Busy = "BUSY";
    modem.Responses.Connect = "CONNECT";
    BuildModemResponseTable();
    g_terminal_config.DialRetrySeconds = 30;
    clock_.OnSleep([this] { TakeTurn(); });
  }
  // The message is built only when the check fails, so front() is not reached on an empty queue.
  ~TerminalDiallerTest() override { EXPECT_TRUE(steps_.empty()) << "never came: " << steps_.front().Text; }

  void ModemAnswers(std::string command, std::string answer) {
    steps_.push_back({std::move(command), [this, answer = std::move(answer)] {
                        // Carrier goes up before the text leaves, so it is already there when the
                        // dialler reads the CONNECT.
                        if (Contains(answer, "CONNECT")) line_.SetCarrier(true);
                        line_.Send(answer);
                      }});
  }
  void PressAt(std::string text, Key key) {
    steps_.push_back({std::move(text), [key] { InjectKeys({key}); }});
  }
  void TypeAt(std::string text, std::string keys) {
    steps_.push_back({std::move(text), [keys = std::move(keys)] { InjectText(keys); }});
  }

  // Appends what has newly arrived and returns everything heard during the test, so a position
  // taken earlier stays valid.
  const std::string& Heard() { return heard_ += line_.Received(); }

  void StoreRules(const std::vector<ModemRuleRecord>& rules) const {
    ByteWriter out;
    for (const ModemRuleRecord& rule : rules) rule.Encode(out);
    directory_.Write("MODEM.QX", AsText(out.View()));
  }

  static TerminalCall CallTo(std::string number) {
    return {.Info = {.SystemName = "Board", .PhoneNumber = std::move(number), .FlagsText = ""}};
  }

 private:
  struct Step {
    std::string Text;
    std::function<void()> Action;
  };

  void TakeTurn() {
    // Lets the port's threads catch up before time leaps on.
    Heard();
    // With no step left to wait for, time jumps by half a second a turn, so that long timeouts run
    // out quickly.
    if (steps_.empty()) return clock_.AdvanceMs(500);
    const std::string& text = steps_.front().Text;
    if (Contains(ScreenText(), text) || Heard().find(text, answered_) != std::string::npos) {
      // Bytes heard so far count as used, so the same text matches again only when it is sent
      // anew. This lets two steps wait for the same number and answer two successive dials.
      answered_ = Heard().size();
      steps_.front().Action();
      steps_.pop_front();
    } else if (clock_.ElapsedMs() > 60'000) {
      // A step still waiting after 60 seconds on the test clock is given up: Alt-Q ends the dial,
      // and the destructor then names the step.
      InjectKeys({Key::kAltQ});
    }
  }

  std::deque<Step> steps_;
  std::string heard_;
  size_t answered_ = 0;
};

TEST_F(TerminalDiallerTest, AManualDialRetriesAndNeverShowsTheHiddenPrefix) {
  g_terminal.ProfilePassword = "of the last call";
  // This rule's string must not go out for a manual dial; the bytes compared below have no ATRULE
  // in them.
  StoreRules({{"!XX", "ATRULE|", {}}});
  TypeAt("Number:", "0800-77,12/3\r");
  ModemAnswers("12/3\r", "ATDT0800-77,12/3\rRINGING\r\n");
  ModemAnswers("Sending: ATDT<hidden>12/3", "BUSY\r\n");
  PressAt("Dial retry (BUSY)", Key::kEnter);
  PressAt(" 28 ", Key::kSpace);
  ModemAnswers("12/3\r", "PROTOCOL: LAPM\r\nCONNECT 9600/ARQ\r\n");
  PressAt("Modem reports CONNECT 9600", Key::kEnter);
  ManualDial();

  // An attempt sends two CRs ahead of its command, and a failed one two more after it. With the CR
  // that ends the command itself, this makes five between the two dials.
  EXPECT_EQ(Heard(), "\r\rATDT0800-77,12/3\r\r\r\r\rATDT0800-77,12/3\r");
  EXPECT_THAT(Log(), AllOf(ContainsRegex("Calling Manually, 12/3.*BUSY.*Calling.*CONNECT 9600.*LAPM.*"
                                         "Connected to Manual connection, 12/3"),
                           Not(HasSubstr("0800"))));
  EXPECT_TRUE(g_terminal.Online && IsTimerRunning() && g_port.ErrorCorrection);
  EXPECT_EQ(g_terminal.ProfilePassword, "");
}

TEST_F(TerminalDiallerTest, AnAttemptFailsAtTheRingingLimitOrAfterTwoMinutes) {
  g_mailer.Modem.RingingLimit = 3;
  // Two RINGING lines come at once, and the third only when the screen has counted them, which
  // brings the count to the limit of 3.
  ModemAnswers("T1\r", "RINGING\r\nRINGING\r\n");
  ModemAnswers("RINGING (#2)", "RINGING\r\n");
  PressAt("Maximum number of RINGING messages reached", Key::kEnter);
  // Esc at this message only prevents the retry.
  PressAt("Modem reports RINGING", Key::kEsc);
  TerminalCall call = CallTo("1");
  call.Retry = true;
  EXPECT_EQ(DialTerminalNumber(call), CallEnd::kFailed);

  // No step is queued now, so the modem stays silent and the 60 second guard in TakeTurn is out of
  // play. Anything from 120 to 126 seconds passes.
  const int64_t start_ms = clock_.ElapsedMs();
  EXPECT_EQ(DialTerminalNumber(CallTo("2")), CallEnd::kFailed);
  EXPECT_NEAR(static_cast<double>(clock_.ElapsedMs() - start_ms), 123'000, 3'000);
  // An empty number fails without a byte being sent: the text below ends with the CRs that follow
  // ATDT2.
  EXPECT_EQ(DialTerminalNumber(CallTo("")), CallEnd::kFailed);
  EXPECT_EQ(Heard(), "\r\rATDT1\r\r\r\r\rATDT2\r\r\r");
}

TEST_F(TerminalDiallerTest, AKeyThatAbortsIsNotLostWhileAStringIsSent) {
  StoreRules({{"CM", "AT1|", {}}, {"CM", "AT2|", {}}});
  // Each key is tried at two points: during the dial command of a call without a node, then during
  // the first rule string of a call to a CM node, after which neither AT2 nor the dial command may
  // follow.
  for (const Key key : {Key::kEsc, Key::kMouseRight, Key::kAltQ}) {
    TerminalCall call = CallTo("1");
    for (const std::string_view sending : {"Sending: ATDT1", "Sending: AT1"}) {
      const size_t so_far = Heard().size();
      PressAt(std::string(sending), key);
      EXPECT_EQ(DialTerminalNumber(call), CallEnd::kAborted);
      EXPECT_EQ(Heard().substr(so_far), call.Node ? "\r\rAT1\r\r\r" : "\r\rATDT1\r\r\r");
      // Alt-Q must still be waiting in the keyboard buffer afterwards, while Esc and the right
      // mouse button are used up. The flush keeps Alt-Q out of the next round.
      EXPECT_EQ(PeekKeyWord(), key == Key::kAltQ ? key : Key::kNone);
      FlushKeys();
      call.Node = {.FlagBits = {}, .AddressText = "2:280/2", .FlagsText = "CM"};
    }
  }
}

TEST_F(TerminalDiallerTest, ADialByAddressObeysTheModemRulesAndKnowsTheRemote) {
  OpenTestNodelist(directory_.Path());
  // Only ATB1 is expected, so the first rule fits this node and the MO rule does not. The third
  // matches by address and has no string, but raises the NoDial question.
  StoreRules({{"V34 >9600", "ATB1|", {}}, {"MO", "ATB2|", {}}, {"2:280/2", "", ModemRuleFlag::kNoDial}});
  TypeAt(" Dial ", "2:280/2\r");
  PressAt("System configured as NoDial", Key::kEnter);
  DialByAddress();
  EXPECT_EQ(Heard(), "\r\rATB1\r\r\r");
  EXPECT_EQ(g_call.RemoteAddressText, "");

  g_terminal_config.DefaultProtocol = 2;
  TypeAt(" Dial ", "2:280/2\r");
  // Answering y dials in spite of the rule, whereas Enter above ended the call before any ATD was
  // sent.
  TypeAt("System configured as NoDial", "y");
  ModemAnswers("ATDT5552\r", "CONNECT 33600\r\n");
  DialByAddress();
  EXPECT_EQ(g_call.Remote.SystemName + "," + g_call.Remote.Sysop, "Bravo Station,Bob Baker");
  EXPECT_EQ(g_call.FirstAddress(), (NetAddress{2, 280, 2}));
  EXPECT_EQ(g_terminal.DefaultProtocol, TerminalProtocol::kTelink);

  // The connection from the second dial is still up, so this attempt ends at the message.
  TypeAt(" Dial ", "2:280/2\r");
  PressAt("You are already connected", Key::kEnter);
  DialByAddress();
}

}  // namespace
}  // namespace qx::test
