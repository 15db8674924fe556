#include "toolkit/edited_text.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>

#include "foundation/text/strings.h"

namespace qx {
namespace {

using testing::ElementsAre;
using Operation = std::function<void(EditedText&)>;

TextPosition PositionOf(std::string_view text, size_t offset) {
  const std::string_view before = text.substr(0, offset);
  return {static_cast<size_t>(std::ranges::count(before, '\n')), offset - (before.rfind('\n') + 1)};
}

std::string Lines(size_t count) { return ReplaceAll(std::string(count, 'x'), "x", "x\n"); }

// Texts are written with "|" for the cursor and "[" and "]" around the block.
class EditedTextTest : public testing::Test {
 protected:
  void Load(std::string_view picture) {
    ASSERT_TRUE(text_.Assign(RemoveChars(picture, "[|]")));
    const auto move_to = [&](char mark, const CharSet& others) {
      const std::string plain = RemoveChars(picture, others);
      if (Contains(plain, mark)) text_.MoveTo(PositionOf(plain, plain.find(mark)));
      return Contains(plain, mark);
    };
    if (move_to('[', "|]")) text_.MarkBlockBegin();
    if (move_to(']', "[|")) text_.MarkBlockEnd();
    move_to('|', "[]");
  }

  // A cursor beyond the end of its line stands behind dots.
  std::string Picture() const {
    const TextBuffer& buffer = text_.Buffer();
    std::string picture = buffer.Text();
    const TextPosition cursor = text_.Position();
    const TextPosition in_text = std::min(cursor, buffer.EndOfLine(cursor.Line));
    std::vector<std::pair<size_t, std::string>> marks = {
        {buffer.Text({{}, in_text}).size(), std::string(cursor.Column - in_text.Column, '.') + '|'}};
    if (const std::optional<TextRange> block = text_.Block()) {
      marks.emplace_back(buffer.Text({{}, block->Begin}).size(), "[");
      marks.emplace_back(buffer.Text({{}, block->End}).size(), "]");
    }
    std::ranges::sort(marks, std::greater());
    for (const auto& [offset, mark] : marks) picture.insert(offset, mark);
    return picture;
  }

  std::vector<EditorError> errors_;
  EditedText text_{[this](EditorError error) { errors_.push_back(error); }};
};

void TypeX(EditedText& text) { text.Type('X'); }

Operation Beyond(Operation operation) {
  return [operation = std::move(operation)](EditedText& text) {
    text.MoveBy(0, 2);
    operation(text);
  };
}

Operation Overwriting(Operation operation) {
  return [operation = std::move(operation)](EditedText& text) {
    text.ToggleInsertMode();
    operation(text);
    text.ToggleInsertMode();
  };
}

TEST_F(EditedTextTest, EveryOperationHasItsEffectAndNoneChangesAReadOnlyText) {
  const struct {
    std::string_view Before;
    Operation Action;
    std::string_view After;
  } cases[] = {
      {"a|b", TypeX, "aX|b"},
      {"a|b", Overwriting(TypeX), "aX|"},
      {"a|\nb", Overwriting(TypeX), "aX|\nb"},
      {"a|\n", Beyond(TypeX), "a  X|\n"},
      {"abc|d", &EditedText::Tab, "abc     |d"},
      {"abc|", &EditedText::Tab, "abc.....|"},
      {"a|b", &EditedText::NewLine, "a\r\n|b"},
      {"a|b\nc\r\n", &EditedText::NewLine, "a\n|b\nc\r\n"},
      {"a|b\nc", Overwriting(&EditedText::NewLine), "ab\n|c"},
      {"a|b", &EditedText::InsertLine, "a|\r\nb"},
      {"|   ab", [](EditedText& text) { text.CentreLine(6); }, "|  ab"},
      {"a\r\n|b\n", &EditedText::DeleteLeft, "a|b\n"},
      {"|a", &EditedText::DeleteLeft, "|a"},
      {"a|", Beyond(&EditedText::DeleteLeft), "a.|"},
      {"a|\r\nb", Beyond(&EditedText::DeleteCharacter), "a  |b"},
      {"a|", &EditedText::DeleteCharacter, "a|"},
      {"o|ne  two", &EditedText::DeleteWord, "o|two"},
      {"o|ne\ntwo", &EditedText::DeleteToLineEnd, "o|\ntwo"},
      {"a\nb|b\nc", &EditedText::DeleteLine, "a\n|c"},
      {"a\nb|b", &EditedText::DeleteLine, "a\n|"},
      {"2:2/0  |x", &EditedText::MoveWordLeft, "|2:2/0  x"},
      {"a|\n  b", &EditedText::MoveWordRight, "a\n  |b"},
      {"one t|wo three", &EditedText::MarkWord, "one [t|wo] three"},
      {"|a[b]c", TypeX, "X|a[b]c"},
      {"a[b\nc]d|", &EditedText::CopyBlock, "ab\ncd[|b\nc]"},
      {"a[b\nc]d|e", &EditedText::MoveBlock, "ad[|b\nc]e"},
      {"|a\n[b\r\n]c", &EditedText::MoveBlock, "[|b\r\n]a\nc"},
      {"[a]b|", Beyond(&EditedText::MoveBlock), "b  [|a]"},
      {"[a|b]c", &EditedText::MoveBlock, "[a|b]c"},
      {"a[b\nc]d|", &EditedText::DeleteBlock, "a|d"},
      {"a]b[c|", &EditedText::DeleteBlock, "abc|"},
      {"[a\n\nb\n]c|", &EditedText::IndentBlock, "[  a\n\n  b\n]c|"},
      {"[ a\n   b]\n c|", &EditedText::UnindentBlock, "[a\n b]\n c|"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Before);
    const std::string original = RemoveChars(each.Before, "[|]");
    Load(each.Before);
    each.Action(text_);
    EXPECT_EQ(Picture(), each.After);
    EXPECT_EQ(text_.Modified(), text_.Buffer().Text() != original);

    Load(each.Before);
    text_.SetReadOnly();
    each.Action(text_);
    EXPECT_EQ(text_.Buffer().Text(), original);
  }
  EXPECT_TRUE(errors_.empty());
}

TEST(TextBufferTest, RandomReplacementsAgreeWithAPlainString) {
  std::mt19937 random(7);
  const std::string_view pieces[] = {"", "a", "bcd", "\n", "e\nf", "\n\ngh\n"};
  TextBuffer buffer;
  std::string model;
  for (int round = 0; round < 3000; ++round) {
    const size_t begin = random() % (model.size() + 1);
    const size_t end = std::min<size_t>(begin + random() % 5, model.size());
    const std::string_view piece = pieces[random() % std::size(pieces)];
    const TextBuffer::Change change = buffer.Replace({PositionOf(model, begin), PositionOf(model, end)}, piece);
    model.replace(begin, end - begin, piece);
    ASSERT_EQ(buffer.Text(), model);
    ASSERT_EQ(buffer.Size(), model.size());
    ASSERT_EQ(change.End, PositionOf(model, begin + piece.size()));
  }
}

TEST_F(EditedTextTest, AFullBufferRefusesMoreButStillMovesABlock) {
  EXPECT_FALSE(text_.Assign(std::string(TextBuffer::kMaxSize + 1, 'x')));
  Load("[ab]c|d\n" + std::string(TextBuffer::kMaxSize - 5, 'x'));
  text_.Type('X');
  text_.MoveBlock();
  EXPECT_EQ(text_.Buffer().Line(0), "cabd");

  // The blanks in front of it do not fit, and the block must not get lost over that.
  text_.MoveTo({0, 10});
  text_.MoveBlock();
  EXPECT_THAT(Picture().substr(0, 20), testing::StartsWith("c[ab]d......|\n"));
  EXPECT_THAT(errors_, ElementsAre(EditorError::kFileTooLarge, EditorError::kBufferFull, EditorError::kBufferFull));
}

TEST_F(EditedTextTest, NoTextCanBeMadeThatHasTooManyLinesToLoad) {
  EXPECT_FALSE(text_.Assign(Lines(TextBuffer::kMaxLines) + 'x'));
  EXPECT_EQ(text_.Buffer().Size(), 0U);
  Load(Lines(TextBuffer::kMaxLines));
  text_.NewLine();
  text_.MoveTo(text_.Buffer().End());
  text_.Type('X');
  EXPECT_FALSE(text_.Modified());
  EXPECT_THAT(errors_, ElementsAre(EditorError::kLineLimitExceeded, EditorError::kLineLimitReached,
                                   EditorError::kLineLimitReached));
}

TEST_F(EditedTextTest, AFullLineIsBrokenByTypingAndRefusesALongerReplacement) {
  const std::string full(EditedText::kMaxLineLength, 'x');
  Load(full + '|');
  EXPECT_FALSE(text_.ReplaceMatch({{0, 0}, {0, 1}}, "yy"));
  text_.Type('X');
  EXPECT_EQ(Picture(), full + "\r\nX|");
  EXPECT_THAT(errors_, ElementsAre(EditorError::kLineTooLong, EditorError::kLineBroken));
}

}  // namespace
}  // namespace qx
