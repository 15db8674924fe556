/*
 * Plays an operator against a pick list on a test screen: keys and clicks are queued first, then
 * Process() works through them until a command goes to the caller, and the test reads the choice,
 * the cells or the announced moves. The fixture's helpers close each round with Esc, and the list
 * keeps its place and its search text from one round to the next. The last test drives a command
 * processor alone, with a key reader of its own.
 */
#include "toolkit/pick_list.h"

#include <string>
#include <vector>

#include "foundation/dialogs/search_pick_list.h"
#include "support/screen_checks.h"

namespace qx {
namespace {

using test::PictureOf;

// An item that begins with "-" is disabled.
class WordList : public SearchPickList {
 public:
  // The base is built before words_, so size() is read before the move empties the vector.
  WordList(const Rect& area, std::vector<std::string> words, const PickOptions& options = {})
      : SearchPickList(area, static_cast<int>(words.size()), options), words_(std::move(words)) {}

  std::vector<int> Announced;

 protected:
  PickItem Item(int item) const override {
    const std::string& word = words_.at(static_cast<size_t>(item));
    return {word, word.starts_with('-')};
  }
  void OnItemChanged() override { Announced.push_back(Choice()); }

 private:
  std::vector<std::string> words_;
};

std::vector<std::string> Numbers(int count) {
  std::vector<std::string> words(static_cast<size_t>(count));
  for (size_t number = 0; number < words.size(); ++number) words[number] = std::to_string(number);
  return words;
}

class PickListTest : public test::ConsoleTest {
 protected:
  // Where the bar stands after the keys.
  int After(PickList& list, std::initializer_list<Key> keys) {
    for (const Key key : keys) operator_.Press(key);
    return Finish(list);
  }
  int AfterTyping(PickList& list, std::string_view text) {
    operator_.Type(text);
    return Finish(list);
  }
  // Esc goes in behind the queued input. Had an earlier key ended Process(), the command would not
  // be kQuit.
  int Finish(PickList& list) {
    operator_.Press(Key::kEsc);
    EXPECT_EQ(list.Process(), Command::kQuit);
    return list.Choice();
  }

  // Columns 2 to 9 and rows 2 to 5, so a page is four items and the scroll bar stands in column
  // 10.
  const Rect area_ = Rect::OfSize(2, 2, 8, 4);
};

TEST_F(PickListTest, ScrollsPagesAndShowsItsPlaceOnTheScrollBar) {
  WordList list(area_, Numbers(10), {.ScrollBar = true});
  // Up has nowhere to go at 0, Down gives 1, and PgDn adds the four rows of a page: 1 + 4 = 5.
  EXPECT_EQ(After(list, {Key::kUp, Key::kDown, Key::kPgDn}), 5);
  EXPECT_EQ(list.FirstShown(), 4);
  EXPECT_EQ(After(list, {Key::kPgDn, Key::kPgDn, Key::kDown}), 9);
  EXPECT_EQ(PictureOf(list.Outline()),
            "┌────────┐\n"
            "│6       ↑\n"
            "│7       ▒\n"
            "│8       █\n"
            "│9       ↓\n"
            "└────────┘\n");
  EXPECT_EQ(CellAt(9, 5).Attr, ColourSet().Selected);
  EXPECT_EQ(After(list, {Key::kCtrlPgUp}), 0);
  // The first 0 comes before the bar has moved at all; keys that leave it at 9 add nothing.
  EXPECT_EQ(list.Announced, (std::vector{0, 1, 5, 9, 0}));
}

TEST_F(PickListTest, TheBarNeverRestsOnADisabledItem) {
  WordList list(area_, {"-a", "b", "-c", "d", "-e", "-f"});
  EXPECT_EQ(After(list, {Key::kUp}), 1);
  list.PageEnd();
  EXPECT_EQ(list.Choice(), 3);
  list.PageStart();
  EXPECT_EQ(list.Choice(), 1);
  // Down skips item 2 and lands on 3. Items 4 and 5 are disabled, so no later key gets further.
  EXPECT_EQ(After(list, {Key::kDown, Key::kDown, Key::kPgDn, Key::kCtrlPgDn}), 3);
  operator_.Click(2, 4);
  EXPECT_EQ(Finish(list), 3);
  EXPECT_EQ(CellAt(2, 4).Attr, ColourSet().Disabled);
}

TEST_F(PickListTest, ColumnsFillDownwardsAndScrollWhole) {
  const ScopedKeys keys(g_pick_commands, DefaultListKeys());
  WordList list(Rect::OfSize(2, 2, 8, 2), Numbers(7), {.ItemWidth = 4});
  // Two columns of two rows show four items. Down gives 1, and each Right adds a column of two: 3,
  // then 5, with the view moved on by one whole column. A further Right would give 7, past the
  // end, and takes the last item, 6.
  EXPECT_EQ(After(list, {Key::kDown, Key::kRight, Key::kRight}), 5);
  EXPECT_EQ(PictureOf(list.Area()), "2   4   \n3   5   \n");
  EXPECT_EQ(After(list, {Key::kRight}), 6);
  EXPECT_EQ(PictureOf(list.Area()), "4   6   \n5       \n");
}

TEST_F(PickListTest, SurvivesACountThatShrinksToNothing) {
  WordList list(area_, Numbers(10), {.ScrollBar = true});
  list.SetChoice(9);
  list.SetSelected(9, true);
  list.SetSelected(1, true);
  // Five items in four rows leave 1 as the highest first item. The mark on item 9 goes with the
  // item; the one on item 1 stays.
  list.SetCount(5);
  EXPECT_EQ(list.Choice(), 4);
  EXPECT_EQ(list.FirstShown(), 1);
  EXPECT_EQ(list.SelectedCount(), 1);

  list.SetCount(0);
  list.PageEnd();
  operator_.Type("1").Click(2, 2).Click(10, 3);
  // Enter on an empty list selects nothing, so Process() runs on to Esc.
  EXPECT_EQ(After(list, {Key::kDown, Key::kPgDn, Key::kCtrlPgDn, Key::kEnter}), 0);
  EXPECT_EQ(PictureOf({2, 2, 3, 2}), "  \n");
  // SetChoice() and SetCount() moved the bar above without an announcement.
  EXPECT_TRUE(list.Announced.empty());
}

TEST_F(PickListTest, SelectsAmongVeryManyItems) {
  WordList list(area_, Numbers(61440));
  list.SelectAll(true);
  list.SetSelected(61438, false);
  EXPECT_EQ(After(list, {Key::kCtrlPgDn}), 61439);
  // The last page shows 61436 to 61439, so row 3 is a selected item and row 4 is 61438, the one
  // taken out.
  EXPECT_EQ(list.SelectedCount(), 61439);
  EXPECT_EQ(CellAt(2, 3).Attr, ColourSet().Highlight());
  EXPECT_EQ(CellAt(2, 4).Attr, ColourSet().Text);
}

TEST_F(PickListTest, MouseMovesThenSelectsAndOtherClicksGoToTheCaller) {
  WordList list(area_, Numbers(10), {.ScrollBar = true});
  operator_.Click(3, 4).Click(3, 4);
  EXPECT_EQ(list.Process(), Command::kSelect);
  EXPECT_EQ(list.Choice(), 2);

  // The two clicks in column 10 work the scroll bar and stay in the list; the one at 40, 20 is
  // outside it and ends Process().
  operator_.Click(10, 4).Click(10, 2).Click(40, 20);
  EXPECT_EQ(list.Process(), Command::kMouse);
  EXPECT_EQ(list.Choice(), 8);
  EXPECT_EQ(list.Commands().LastKey().Column, 40);
}

TEST_F(PickListTest, TypeAheadNarrowsThenStartsOverFromTheNextItem) {
  WordList list(area_, {"ab", "ac", "ba"});
  EXPECT_EQ(AfterTyping(list, "a"), 0);
  EXPECT_EQ(AfterTyping(list, "c"), 1);
  EXPECT_EQ(PictureOf({1, 6, 5, 6}), "└AC──\n");
  // "ACA" fits nothing, so the search starts again with "A" after item 1 and wraps round to 0.
  EXPECT_EQ(AfterTyping(list, "a"), 0);
  EXPECT_EQ(list.SearchText(), "A");

  list.MoveToMatch();
  EXPECT_EQ(list.Choice(), 1);
  list.SetSearchText(" zz ");
  list.SearchBackspace();
  list.MoveToMatch();
  EXPECT_EQ(list.SearchText(), "Z");
  EXPECT_EQ(list.Choice(), 1);
  EXPECT_EQ(ErrorBeeps(), 1);

  After(list, {Key::kDown});
  EXPECT_EQ(PictureOf({1, 6, 3, 6}), "└──\n");
}

TEST_F(PickListTest, NumericJumpStartsAtTheTopAndASixteenthCharacterClears) {
  WordList list(area_, {"1a", "x", "1b", "abcdefghijklmnopq"});
  list.SetChoice(1);
  EXPECT_EQ(AfterTyping(list, "1"), 2);
  list.ClearSearch();
  list.SetNumericJump(true);
  // Without the numeric jump the bar's own item 2 would fit; with it the search begins at item 0.
  EXPECT_EQ(AfterTyping(list, "1"), 0);
  list.ClearSearch();
  EXPECT_EQ(AfterTyping(list, "abcdefghijklmnop"), 3);
  EXPECT_EQ(list.SearchText(), "");
}

TEST_F(PickListTest, ProgramKeysReachTheCallerByTheirNumbers) {
  WordList list(area_, Numbers(3));
  const std::pair<Key, int> cases[] = {
      {Key::kF1, 0xC9},       {Key::kF12, 0xD4},          {Key::kShiftF11, 0xDF}, {Key::kCtrlF12, 0xEC},
      {Key::kLeft, 0xED},     {MakeKey(0x4E, '+'), 0xF0}, {Key::kCtrlH, 0xF1},    {Key::kSpace, 0xF6},
      {Key::kShiftTab, 0xFA}, {Key::kAltZ, 0xFD},         {Key::kAltQ, 0xFE},     {Key::kMouseRight, 4},
  };
  for (const auto& [key, number] : cases) {
    operator_.Press(key);
    EXPECT_EQ(static_cast<int>(list.Process()), number);
  }
}

TEST(CommandProcessorTest, SequencesInjectionAndScopedTables) {
  CommandProcessor processor({{Key::kCtrlK, Command::kFirst, KeyOfChar('b')}, {Key::kUp, Command::kUp}});
  EXPECT_EQ(processor.Next(), Command::kError);

  std::deque keys = {Key::kCtrlK, KeyOfChar('b'), Key::kCtrlK, Key::kUp, KeyOfChar('b'), Key::kUp, Key::kUp};
  processor.SetKeyReader([&] {
    const Key key = keys.front();
    keys.pop_front();
    return KeyEvent{key};
  });
  processor.Inject(Command::kLast);
  // The injected command comes first and takes no key. Ctrl-K b is the sequence for kFirst; Ctrl-K
  // Up is none and uses up both keys; the b alone is a character.
  for (const Command expected : {Command::kLast, Command::kFirst, Command::kNone, Command::kCharacter}) {
    EXPECT_EQ(processor.Next(), expected);
  }
  {
    const ScopedKeys changed(processor, {{Key::kUp, Command::kHelp}});
    EXPECT_EQ(processor.Next(), Command::kHelp);
  }
  EXPECT_EQ(processor.Next(), Command::kUp);
}

}  // namespace
}  // namespace qx
