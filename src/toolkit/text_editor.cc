/*
 * Turns commands into cursor movement, edits and block operations on text_, and draws the part of
 * the text that starts at origin_. Step hands a command to Move, Edit and HandleBlock in turn;
 * these do not call Update themselves, so the screen follows with the next Update. Update first
 * scrolls origin_ just far enough to show the cursor and then draws from it. Paging and mouse
 * clicks work from origin_ as it stands, so it has to match what is on the screen.
 */
#include "toolkit/text_editor.h"

#include <algorithm>

namespace qx {
namespace {

// The first of `span` places in view that is nearest to `first` and shows `place` with `margin` on both sides.
size_t ScrolledTo(size_t first, size_t span, size_t place, size_t margin = 0) {
  // The start must be high enough to show `end` and low enough to show the place with its margin;
  // the second wins if both cannot be met. With a span of 25, place 30 moves a start of 0 to 6,
  // and place 3 moves a start of 10 to 3. The inner minima keep the unsigned differences from
  // wrapping below 0.
  const size_t end = place + margin + 1;
  return std::min(std::max(first, end - std::min(end, span)), place - std::min(place, margin));
}

// The 1-based column or row in a view that starts at `first`.
int InView(size_t place, size_t first) { return static_cast<int>(place) - static_cast<int>(first) + 1; }

}  // namespace

TextEditor::TextEditor(const Rect& interior, CommandProcessor& commands, const WindowStyle& style)
    : CommandWindow(interior, commands, style), text_([this](EditorError error) { ReportError(error); }) {}

void TextEditor::Update() {
  const TextBuffer& buffer = text_.Buffer();
  const TextPosition cursor = text_.Position();
  origin_ = {ScrolledTo(origin_.Line, Rows(), cursor.Line), ScrolledTo(origin_.Column, Columns(), cursor.Column)};

  for (size_t line = origin_.Line; line < origin_.Line + Rows(); ++line) {
    const std::string_view text = line < buffer.LineCount() ? buffer.Line(line) : std::string_view();
    // Rows behind the last line are written with an empty text. The start is capped at the length
    // of the line, because substr throws beyond it.
    WriteField(1, InView(line, origin_.Line), Width(), text.substr(std::min(origin_.Column, text.size()), Columns()));
  }
  // The block recolours cells, so it has to come after the text is written.
  if (const std::optional<TextRange> block = text_.Block()) Highlight(*block, Colours().Selected);
  ShowStatus();
  PlaceCursor(InView(cursor.Column, origin_.Column), InView(cursor.Line, origin_.Line));
  SetCursorShape(text_.InsertMode() ? CursorShape::kNormal : CursorShape::kBlock);
}

void TextEditor::ShowMatch(const TextRange& match) {
  // Needs a match that ends at column 1 or later, or the subtraction would wrap.
  text_.MoveTo({match.End.Line, match.End.Column - 1});
  if (text_.Buffer().LineCount() > Rows()) {
    origin_.Line = ScrolledTo(origin_.Line, Rows(), match.Begin.Line, (Rows() - 1) / 4 + 1);
  }
  // Brings the start of the match into view from the right. Update then scrolls back if the cursor
  // would be outside, so a match wider than the window shows its end.
  origin_.Column = std::min(origin_.Column, match.Begin.Column);
  Update();
  Highlight(match, Colours().Marks.back());
}

std::optional<Command> TextEditor::Step(Command command) {
  // The comparison relies on the user commands standing behind all others in the enumeration.
  if (command == Command::kQuit || command == Command::kError || command >= Command::kFirstUser) return command;
  Move(command);
  Edit(command);
  HandleBlock(command);
  return std::nullopt;
}

void TextEditor::Move(Command command) {
  const TextPosition cursor = text_.Position();
  switch (command) {
    case Command::kLeft:
      return text_.MoveBy(0, -1);
    case Command::kRight:
      return text_.MoveBy(0, 1);
    case Command::kUp:
      return text_.MoveBy(-1, 0);
    case Command::kDown:
      return text_.MoveBy(1, 0);
    case Command::kWordLeft:
      return text_.MoveWordLeft();
    case Command::kWordRight:
      return text_.MoveWordRight();
    case Command::kFirst:
      return text_.MoveTo({cursor.Line, 0});
    case Command::kLast:
      return text_.MoveTo(text_.Buffer().EndOfLine(cursor.Line));
    case Command::kPageUp:
      return TurnPage(-1);
    case Command::kPageDown:
      return TurnPage(1);
    case Command::kTopOfPage:
      return text_.MoveTo({origin_.Line, cursor.Column});
    case Command::kTopOfText:
      return text_.MoveTo({});
    case Command::kEndOfText:
      return text_.MoveTo(text_.Buffer().End());
    case Command::kMouse:
      return MoveToClick();
    default:
      return;
  }
}

void TextEditor::Edit(Command command) {
  const char character = KeyChar(Commands().LastKey().Word);
  switch (command) {
    case Command::kCharacter:
      // Where char is signed, codes from 0x80 up are negative (0x84 is -124) and would be dropped
      // with the control codes if not for the cast.
      if (static_cast<uint8_t>(character) >= ' ') text_.Type(character);
      return;
    case Command::kSelect:
      return text_.NewLine();
    case Command::kNextTabStop:
      return text_.Tab();
    case Command::kToggleInsert:
      return text_.ToggleInsertMode();
    case Command::kInsertLine:
      return text_.InsertLine();
    case Command::kCentreLine:
      return text_.CentreLine(Columns());
    case Command::kDeleteLeft:
      return text_.DeleteLeft();
    case Command::kDeleteCharacter:
      return text_.DeleteCharacter();
    case Command::kDeleteWord:
      return text_.DeleteWord();
    case Command::kDeleteToLineEnd:
      return text_.DeleteToLineEnd();
    case Command::kDeleteLine:
      return text_.DeleteLine();
    case Command::kSaveText:
      if (!text_.ReadOnly()) Save();
      return;
    default:
      return;
  }
}

void TextEditor::HandleBlock(Command command) {
  switch (command) {
    case Command::kBlockBegin:
      return text_.MarkBlockBegin();
    case Command::kBlockEnd:
      return text_.MarkBlockEnd();
    case Command::kBlockWord:
      return text_.MarkWord();
    case Command::kBlockToggle:
      return text_.ToggleBlock();
    case Command::kBlockCopy:
      return text_.CopyBlock();
    case Command::kBlockMove:
      return text_.MoveBlock();
    case Command::kBlockDelete:
      return text_.DeleteBlock();
    case Command::kBlockIndent:
      return text_.IndentBlock();
    case Command::kBlockUnindent:
      return text_.UnindentBlock();
    case Command::kBlockWrite:
      // The copied text lives only until WriteBlock returns, so an implementation must not keep
      // the view.
      if (const std::optional<TextRange> block = text_.Block()) WriteBlock(text_.Buffer().Text(*block));
      return;
    default:
      return;
  }
}

// One line of the old page stays in view, and the cursor keeps its row where it can.
void TextEditor::TurnPage(int direction) {
  // Needs the cursor at or below the origin, as Update leaves them. With 25 rows, origin 40 and
  // cursor 50, the row is 10; a page down moves the cursor to 74 and the origin to 64, the last
  // line of the old page. Near the top the origin stops at 0.
  const size_t row = text_.Position().Line - origin_.Line;
  text_.MoveBy(direction * (Height() - 1), 0);
  const size_t line = text_.Position().Line;
  origin_.Line = line - std::min(line, row);
}

void TextEditor::MoveToClick() {
  const KeyEvent& click = Commands().LastKey();
  // Behind this check both differences below are at least 0, so the casts cannot wrap.
  if (!Area().Contains(click.Column, click.Row)) return;
  text_.MoveTo({origin_.Line + static_cast<size_t>(click.Row - Area().Top),
                origin_.Column + static_cast<size_t>(click.Column - Area().Left)});
}

// A line end within the range shows as a bar up to the right edge.
void TextEditor::Highlight(const TextRange& range, Attribute attribute) const {
  const size_t end_line = std::min(range.End.Line + 1, origin_.Line + Rows());
  for (size_t line = std::max(range.Begin.Line, origin_.Line); line < end_line; ++line) {
    // Only the lines are clipped here. Columns go to Recolour as they are: a range that begins at
    // column 3 in a view from column 10 gives -6. In a width of 80, a bar from column 5 over a
    // line end covers 76 cells.
    const int first = line == range.Begin.Line ? InView(range.Begin.Column, origin_.Column) : 1;
    const int end = line == range.End.Line ? InView(range.End.Column, origin_.Column) : Width() + 1;
    Recolour(first, InView(line, origin_.Line), end - first, attribute);
  }
}

}  // namespace qx
