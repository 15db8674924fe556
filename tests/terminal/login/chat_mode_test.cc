#include "terminal/login/chat_mode.h"

#include <gtest/gtest.h>

#include "foundation/input/keyboard.h"
#include "foundation/status/call_state.h"
#include "session/handshake/emsi_sequence.h"
#include "startup/config/directories.h"
#include "startup/semaphores.h"
#include "support/screen_checks.h"
#include "support/temp_dir.h"
#include "support/test_line.h"
#include "terminal/login/iemsi_client.h"
#include "terminal/state/terminal_state.h"

namespace qx {
namespace {

using test::ScreenLine;

constexpr int kFirstLocalRow = 13;

std::string Sequence(const std::string& type) { return EmsiFrame("EMSI_" + type, EmsiEnding::kNone); }

class ChatModeTest : public test::ConsoleTest {
 protected:
  // The chat keeps the task's alive semaphore fresh, which belongs in a directory of the test's own.
  ChatModeTest() { g_directories.Semaphore = directory_.Path(); }

  void RemoteTypes(const std::string& text) {
    operator_.Then([this, text] { line_.Send(text); });
  }

  void ExpectRows(int first, const std::vector<std::string>& rows) {
    operator_.Then([first, rows] {
      for (size_t index = 0; index < rows.size(); ++index) EXPECT_EQ(ScreenLine(first + index), rows[index]);
    });
  }

  test::TempDir directory_;
  test::TestLine line_;
};

TEST_F(ChatModeTest, TheHostOpensAndEndsIt) {
  test::FillScreenWithPattern();
  const AreaCopy before(WholeScreen());
  g_call.Remote.Sysop = "Anna";
  operator_.Sees("\xC4 Anna \xC4").Sees(" Conversation mode ");
  RemoteTypes("**EMSI_TCH0000" + Sequence("CHT"));
  operator_.Sees("**EMSI_TCH0000").Sees("Esc-Exit");
  RemoteTypes(Sequence("TCH"));
  operator_.Sees("Server terminated conversation");
  HandleEmsiSequence(Sequence("CHT").substr(2));

  const std::string ack = Sequence("ACK") + "\r";
  EXPECT_EQ(line_.Received(), ack + Sequence("NAK") + "\r" + ack + ack);
  EXPECT_EQ(AreaCopy(WholeScreen()), before);
}

TEST_F(ChatModeTest, TheRemotePaneWrapsWordsAndScrolls) {
  const std::string filler(75, '.');
  RemoteTypes("a\001\tb\r\n" + filler + " wrapped\r" + std::string(82, 'w') + "\r");
  ExpectRows(1, {"a       b", filler, "wrapped", std::string(80, 'w'), "ww"});

  // What was rubbed out is not part of the word that is carried over.
  RemoteTypes(filler + " ");
  for (int round = 0; round < 30; ++round) RemoteTypes("xyz\b\b\b");
  RemoteTypes("kept!");
  ExpectRows(6, {filler, "kept!"});

  operator_.Press(Key::kAltR).Press(Key::kAltE);
  RemoteTypes("gone\r" + filler + " broken" + std::string(9, '\r') + "last");
  ExpectRows(1, {filler + " brok", "en"});
  ExpectRows(11, {"last"});
  operator_.Press(Key::kEsc);
  ChatMode();
}

TEST_F(ChatModeTest, SendsWhatIsTypedAndForgetsItsOwnTranslation) {
  g_terminal_config.OutboundTable.fill('#');
  g_terminal.MacroSet[0] = "one|";
  g_terminal.MacroSet[23] = "~P";
  g_terminal.ProfilePassword = "SECRET";
  operator_.Press(Key::kBackspace).Type("hix").Press(Key::kBackspace).Press(Key::kTab).Type("a").Press(Key::kEnter);
  operator_.Press(Key::kShiftF1).Press(Key::kCtrlF12).Press(Key::kCtrlA).Press(Key::kAltT).Sees("Config").Type("b");
  ExpectRows(kFirstLocalRow, {"hi      a", "b"});
  operator_.Press(Key::kAltC);
  ExpectRows(kFirstLocalRow, {"", ""});
  operator_.Press(Key::kAltQ);
  ChatMode();

  EXPECT_EQ(line_.Received(), "hix\b      a\r\none\rSECRET#");
  EXPECT_EQ(PeekKeyWord(), Key::kAltQ);
  EXPECT_EQ(g_terminal.OutboundTable, IdentityTable());
}

TEST_F(ChatModeTest, TheTaskStaysAliveThroughALongConversation) {
  TouchAliveSemaphore();
  directory_.Remove("QXALIVE.0");
  for (int minute = 0; minute < 10; ++minute) operator_.Then([this] { clock_.AdvanceSeconds(60); }).Type("x");
  operator_.Press(Key::kEsc);
  ChatMode();
  EXPECT_TRUE(directory_.Exists("QXALIVE.0"));
}

TEST_F(ChatModeTest, EndsAfterASilence) {
  operator_.Then([this] {
    clock_.AdvanceSeconds(100);
    line_.Send("x");
  });
  operator_.Then([this] { clock_.AdvanceSeconds(119); });
  ChatMode();
  EXPECT_NEAR(clock_.ElapsedMs(), 220000, 100);

  g_terminal_config.TerminalFlags = TerminalFlag::kInactivityTimeout;
  g_terminal_config.InactivityTenths = 50;
  ChatMode();
  EXPECT_NEAR(clock_.ElapsedMs(), 225000, 100);
}

TEST_F(ChatModeTest, EndsWhenTheCallIsOver) {
  operator_.Then([this] {
    clock_.AdvanceSeconds(10);
    line_.SetCarrier(false);
  });
  ChatMode();
  EXPECT_LT(clock_.ElapsedMs(), 60000);

  // A request that was still waiting in the ring opens no conversation.
  HandleEmsiSequence(Sequence("CHT").substr(2));
  EXPECT_LT(clock_.ElapsedMs(), 60000);
  EXPECT_EQ(line_.Received(), "");
}

}  // namespace
}  // namespace qx
