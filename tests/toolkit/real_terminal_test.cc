// The screens as an operator gets them: through a pseudo-terminal, from a program on the real clock.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "foundation/dialogs/choice_dialog.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/dialogs/search_pick_list.h"
#include "foundation/input/key_wait.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/main_screen.h"
#include "foundation/status/status_line.h"
#include "platform/code_page.h"
#include "support/child_process.h"
#include "support/test_terminal.h"
#include "toolkit/marked_text.h"
#include "toolkit/menu_bar.h"

namespace qx {
namespace {

using test::TestTerminal;

// What the terminal sends for a key: Alt puts ESC before the letter, and an arrow is a control
// sequence.
constexpr std::string_view kAltM = "\033m";
constexpr std::string_view kAltQ = "\033q";
constexpr std::string_view kDown = "\033[B";
constexpr std::string_view kRight = "\033[C";

enum ItemId { kList, kQuestion, kNote, kBytes, kQuit };

// Berlin and Bern share three letters, so a search for Bern has to take in the fourth.
constexpr std::array<std::string_view, 4> kTowns = {"Amsterdam", "Berlin", "Bern", "Oslo"};

class TownList : public SearchPickList {
 public:
  TownList() : SearchPickList(Rect::OfSize(30, 8, 20, 4), kTowns.size()) {}

 protected:
  PickItem Item(int item) const override { return {std::string(kTowns.at(static_cast<size_t>(item)))}; }
};

// Any command but Alt-Q counts as a pick. Alt-Q ends only the list here, and the console runs on.
std::string AskForTown() {
  TownList list;
  const Command command = list.Process();
  return command == Command::kAltQ ? "list left" : "town " + std::string(kTowns.at(static_cast<size_t>(list.Choice())));
}

std::string AskQuestion() {
  const char answer = ChoiceDialog({.Title = "Question",
                                    .Message = "Send it?",
                                    .Buttons = {Highlighted("Y") + "es", Highlighted("N") + "o"},
                                    .Hotkeys = {'Y', 'N', kChoiceCancelled}});
  return answer == kChoiceCancelled ? "question left" : std::string("answer ") + answer;
}

// Byte b goes to column b % 64 + 1 and row b / 64 + 1 of the window, so 0x41 stands at column 2,
// row 2. The window stays until a key comes.
void ShowEveryByte() {
  Window window(Rect::OfSize(3, 3, 64, 4));
  window.Show();
  for (int byte = 0; byte < 256; ++byte)
    window.Write(byte % 64 + 1, byte / 64 + 1, std::string(1, static_cast<char>(byte)));
  WaitKey();
}

// A main screen with one menu. What the operator chooses shows in the activity area; Alt-Q ends it.
int RunConsole() {
  InitKeyboard();
  SetupPickCommands(MouseUse::kOn);
  // The hook runs while the program waits for a key; ClockTicks() depends on it.
  SetKeyIdleHook(ClockIdleHook);
  DrawMainScreen();
  while (true) {
    MenuBar bar({{"Menu",
                  2,
                  Key::kAltM,
                  {{"List", kList},
                   {"Ask", kQuestion},
                   {"Note", kNote},
                   {"Bytes", kBytes},
                   {"Quit", kQuit, "Alt-Q", Key::kAltQ, MenuItemFlag::kHotInMenu}}}},
                {.BlankedColumns = kClockColumn - 1});
    // Start() gets each key, and one that opens no menu leaves id empty. An empty optional is
    // unequal to every ItemId, kList's 0 included, so nothing happens.
    const std::optional<int> id = bar.Start(WaitKey()) ? bar.Run() : std::nullopt;
    bar.Close();
    if (id == kList) ShowStatus(StatusMode::kActivityOnly, "+ " + AskForTown());
    if (id == kQuestion) ShowStatus(StatusMode::kActivityOnly, "+ " + AskQuestion());
    if (id == kNote) ShowMessageBox("Going by itself", KesErrorCode::kNone, MessageKind::kNote, 15);
    if (id == kBytes) ShowEveryByte();
    if (id == kQuit) break;
  }
  ReleaseTerminal();
  return 0;
}

class RealTerminalTest : public ::testing::Test {
 protected:
  // No key goes out before the main screen is drawn; if it does not come, the test body is
  // skipped.
  void SetUp() override { ASSERT_TRUE(terminal_.WaitFor("Press Alt-H for help")); }

  void Send(std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) terminal_.Type(key);
  }

  // The clock's separator changes every second.
  bool ClockTicks() {
    // What has already arrived is taken in first, so that only a later write to row 1 counts.
    terminal_.Receive();
    const int writes = terminal_.WritesTo(1);
    return test::WaitUntil([&] {
      terminal_.Receive();
      return terminal_.WritesTo(1) > writes;
    });
  }

  // The terminal has to come first: the program is started on its device, and members are
  // destroyed in reverse, the program before the terminal.
  TestTerminal terminal_;
  test::ChildProcess program_{RunConsole, {.Terminal = terminal_.Device()}};
};

TEST_F(RealTerminalTest, KeysAndMouseWorkAMenuAListAndADialog) {
  Send({kAltM, "\r", "bern", "\r"});
  ASSERT_TRUE(terminal_.WaitFor("town Bern"));
  Send({kAltM, "\r"});
  // The list's rows are 8 to 11, so row 11 is Oslo. One click moves the bar, the next selects.
  terminal_.Click(31, 11);
  terminal_.Click(31, 11);
  ASSERT_TRUE(terminal_.WaitFor("town Oslo"));
  Send({kAltM, "\r", kDown, kAltQ});
  ASSERT_TRUE(terminal_.WaitFor("list left"));

  // Down reaches Ask, the second item; in the dialog Right moves from Yes to No.
  Send({kAltM, kDown, "\r", kRight, "\r"});
  ASSERT_TRUE(terminal_.WaitFor("answer N"));
  Send({kAltM});
  terminal_.Click(5, 4);
  ASSERT_TRUE(terminal_.WaitFor("Send it?"));
  EXPECT_TRUE(ClockTicks());
  Send({"y"});
  ASSERT_TRUE(terminal_.WaitFor("answer Y"));

  // The dialog hands Alt-Q on to the program.
  Send({kAltM, "a", "\r", kAltQ});
  EXPECT_EQ(program_.Wait(), 0);
}

TEST_F(RealTerminalTest, ABoxTimesOutAndAnIdleScreenWritesOnlyTheClock) {
  ASSERT_TRUE(ClockTicks());
  std::vector<TestTerminal::Row> before;
  for (int row = 2; row <= TestTerminal::kRows; ++row) before.push_back(terminal_.RowAt(row));

  // The box may come and go between two looks, so the writes to its row tell that it was there.
  constexpr int kBoxRow = 14;
  const int box_row_writes = terminal_.WritesTo(kBoxRow);
  Send({kAltM, "n", "\r"});
  // Both halves are needed: the row looks as before until the box opens, and its writes have grown
  // while the box still stands.
  ASSERT_TRUE(test::WaitUntil([&] {
    terminal_.Receive();
    return terminal_.WritesTo(kBoxRow) > box_row_writes && terminal_.RowAt(kBoxRow) == before[kBoxRow - 2];
  }));
  ASSERT_TRUE(ClockTicks());
  std::vector<int> writes;
  for (int row = 2; row <= TestTerminal::kRows; ++row) writes.push_back(terminal_.WritesTo(row));

  ASSERT_TRUE(ClockTicks() && ClockTicks());
  for (int row = 2; row <= TestTerminal::kRows; ++row) {
    EXPECT_EQ(terminal_.RowAt(row), before[static_cast<size_t>(row - 2)]) << row;
    // Counting writes also catches a row rewritten with the same text.
    EXPECT_EQ(terminal_.WritesTo(row), writes[static_cast<size_t>(row - 2)]) << row;
  }
}

TEST_F(RealTerminalTest, EveryByteArrivesAsAGlyphInTheWindowsColours) {
  Send({kAltM, "b", "\r"});
  ASSERT_TRUE(terminal_.WaitFor("αßΓπ") && ClockTicks());
  for (int byte = 0; byte < 256; ++byte) {
    std::string glyph;
    AppendUtf8(GlyphOf(static_cast<char>(byte)), glyph);
    // The interior begins at column 3, row 3, so 0x41 is looked up at 4, 4.
    EXPECT_EQ(terminal_.At(3 + byte % 64, 3 + byte / 64), (TestTerminal::Place{glyph, "0;30;47"})) << byte;
  }
  // ESC comes as a glyph. Sent raw it would begin a control sequence.
  EXPECT_EQ(terminal_.At(3 + 0x1B, 3).Glyph, "←");
  EXPECT_EQ(terminal_.At(2, 2), (TestTerminal::Place{"┌", "0;34;47"}));
  // Row 8 lies just below the frame, in the shadow: what stood there keeps its glyph and changes
  // colour.
  EXPECT_EQ(terminal_.At(59, 8), (TestTerminal::Place{"│", "0;90;40"}));
}

}  // namespace
}  // namespace qx
