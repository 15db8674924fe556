#include "toolkit/menu_bar.h"

#include "support/screen_checks.h"
#include "toolkit/command_processor.h"

namespace qx {
namespace {

using test::PictureOf;

enum ItemId { kOpen = 1, kPrint, kQuit, kMacro, kSound, kSpeed };

class MenuBarTest : public test::ConsoleTest {
 protected:
  std::vector<Menu> Menus() {
    return {
        {"File",
         2,
         Key::kAltF,
         {{"Open", kOpen, "Alt-O", Key::kAltO, {}, "Open a file"},
          {.Text = "Print", .Id = kPrint, .Options = MenuItemFlag::kDisabled},
          {.Text = "", .Options = MenuItemFlag::kSeparator},
          {"Quit", kQuit, "Alt-Q", Key::kAltQ, MenuItemFlag::kHotInMenu, "Leave"}}},
        {.Title = "Macros", .Column = 8, .OpenKey = Key::kAltM, .Items = {{"Macro", kMacro}}, .Disabled = true},
        {.Title = "Set",
         .Column = 16,
         .OpenKey = Key::kAltS,
         .Items = {{.Text = "Sound", .Id = kSound, .Value = [this] { return sound_ ? "On" : "Off"; }},
                   {"Speed", kSpeed}},
         .ValueWidth = 3},
    };
  }

  bool sound_ = false;
  MenuBar bar_{Menus(), {.HelpRow = true}};
};

TEST_F(MenuBarTest, DrawsItselfAndGivesTheScreenAndTheKeysBack) {
  test::FillScreenWithPattern();
  const AreaCopy before(WholeScreen());
  ASSERT_TRUE(bar_.Start(Key::kAltF));
  operator_.Press(Key::kDown).Press(Key::kEnter);
  EXPECT_EQ(bar_.Run(), kQuit);

  EXPECT_EQ(PictureOf({2, 1, 17, 7}),
            "File  Macros  Se\n"
            "┌──────────────┐\n"
            "│ Open   Alt-O │\n"
            "│ Print        │\n"
            "│──────────────│\n"
            "│ Quit   Alt-Q │\n"
            "└──────────────┘\n");
  EXPECT_EQ(test::ScreenLine(25), "Leave");
  const MenuBarStyle style;
  EXPECT_EQ(CellAt(2, 1).Attr, style.OpenLetter);
  EXPECT_EQ(CellAt(8, 1).Attr, style.Bar);
  EXPECT_EQ(CellAt(16, 1).Attr, style.Letter);
  EXPECT_EQ(g_pick_commands.Keys().Find(Key::kAltQ), Command::kAltQ);

  bar_.Close();
  EXPECT_EQ(AreaCopy(WholeScreen()), before);
}

TEST_F(MenuBarTest, AHotKeyChoosesWithoutDrawing) {
  const AreaCopy before(WholeScreen());
  EXPECT_FALSE(bar_.Start(Key::kAltB));
  EXPECT_FALSE(bar_.Start(Key::kAltM));
  ASSERT_TRUE(bar_.Start(Key::kAltO));
  EXPECT_EQ(bar_.Run(), kOpen);
  EXPECT_EQ(AreaCopy(WholeScreen()), before);
}

TEST_F(MenuBarTest, MovesBetweenMenusPastADisabledOne) {
  ASSERT_TRUE(bar_.Start(Key::kAltF));
  operator_.Press(Key::kRight).Sees("Sound").Press(Key::kRight).Sees("Alt-O").Press(Key::kLeft).Sees("Sound");
  operator_.Press(Key::kAltF).Sees("Alt-O").Click(9, 1).Click(15, 1).Press(Key::kAltM).Sees("Alt-O");
  operator_.Click(19, 1).Click(18, 4);
  EXPECT_EQ(bar_.Run(), kSpeed);

  // Of the hot keys only the marked one works in an open menu.
  operator_.Press(Key::kAltO).Press(Key::kAltQ);
  EXPECT_EQ(bar_.Run(), kQuit);
  operator_.Press(Key::kEsc);
  EXPECT_EQ(bar_.Run(), std::nullopt);
}

TEST_F(MenuBarTest, ASettingShowsItsNewValueWhenTheMenuGoesOn) {
  ASSERT_TRUE(bar_.Start(Key::kAltS));
  operator_.Sees("Sound  Off").Type("sp").Press(Key::kDown).Press(Key::kEnter);
  EXPECT_EQ(bar_.Run(), kSound);
  sound_ = true;
  bar_.HidePullDown();
  EXPECT_EQ(test::ScreenLine(3), "");
  operator_.Sees("Sound  On").Type("sp").Press(Key::kEnter);
  EXPECT_EQ(bar_.Run(), kSpeed);
}

}  // namespace
}  // namespace qx
