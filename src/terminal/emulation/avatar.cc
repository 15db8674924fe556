/*
 * Interprets Avatar commands one byte at a time. AvatarInput collects the bytes of a command in
 * the emulator's state until IsComplete finds it whole; AvatarExecute then runs it, for the most
 * part through RunCommand. Bytes outside a command go straight to the teletype. Since the
 * unfinished command lives in EmulationState, it may be spread over many calls. A repeated pattern
 * is fed back into AvatarInput, which is thus re-entered while a command is still running.
 */
#include "terminal/emulation/avatar.h"

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/text/ascii.h"
#include "foundation/text/bytes.h"

namespace qx {
namespace {

// The bytes that start a command.
constexpr char kClearScreen = ascii::kFf;
constexpr char kCommandPrefix = ascii::kSyn;
constexpr char kRepeatCharacter = ascii::kEm;  // character, count

// The byte behind kCommandPrefix, and the parameters that follow it.
enum class Command : uint8_t {
  kClear = 0x00,
  kSetAttribute = 0x01,  // attribute
  kBlink = 0x02,
  kUp = 0x03,
  kDown = 0x04,
  kLeft = 0x05,
  kRight = 0x06,
  kClearToEndOfRow = 0x07,
  kPosition = 0x08,  // row, column
  kInsertMode = 0x09,
  kScrollUp = 0x0A,    // lines, top, left, bottom, right
  kScrollDown = 0x0B,  // the same
  kClearArea = 0x0C,   // attribute, rows, columns
  kFillArea = 0x0D,    // attribute, character, rows, columns
  kDeleteCharacter = 0x0E,
  kRepeatPattern = 0x19,  // length, the pattern, count
};

// Relies on the values from kClear to kDeleteCharacter having no gap; 0x0F to 0x18 and everything
// above 0x19 are unknown.
bool IsKnown(Command command) { return command <= Command::kDeleteCharacter || command == Command::kRepeatPattern; }

// How many parameters the command takes, as far as those received so far tell.
size_t ParameterCount(Command command, ByteSpan received) {
  switch (command) {
    case Command::kSetAttribute:
      return 1;
    case Command::kPosition:
      return 2;
    case Command::kClearArea:
      return 3;
    case Command::kFillArea:
      return 4;
    case Command::kScrollUp:
    case Command::kScrollDown:
      return 5;
    case Command::kRepeatPattern:
      // The length byte decides the rest. Until it arrives one parameter is expected; a length of
      // 3 asks for 3 + 2 = 5 (length, pattern, count); a length of 0 ends the command at once,
      // without a count.
      return received.empty() || received[0] == 0 ? 1 : received[0] + 2;
    default:
      // Unknown commands end here too, complete after two bytes, so that AvatarExecute can show
      // both.
      return 0;
  }
}

bool IsComplete(std::string_view bytes) {
  if (bytes[0] == kClearScreen) return true;
  if (bytes[0] == kRepeatCharacter) return bytes.size() == 3;
  if (bytes.size() < 2) return false;
  const ByteSpan parameters = AsBytes(bytes.substr(2));
  return parameters.size() == ParameterCount(static_cast<Command>(bytes[1]), parameters);
}

// A coordinate that is off the screen stays as it is.
void Position(Emulator& emulator, int column, int row) {
  if (column >= 1 && column <= emulator.Columns()) emulator.State().CursorCol = column;
  if (row >= 1 && row <= emulator.Rows()) emulator.State().CursorRow = row;
}

void AvatarScrollArea(Emulator& emulator, Command command, ByteSpan parameters) {
  const auto edge = [&](size_t index) { return std::max<int>(parameters[index], 1); };
  const Rect area{.Left = edge(2), .Top = edge(1), .Right = edge(4), .Bottom = edge(3)};
  // Zero lines stand for the height of the screen. No row of the area then has a source inside it,
  // so the whole area is blanked.
  const int lines = parameters[0] == 0 ? emulator.Rows() : parameters[0];
  emulator.Scroll(area, command == Command::kScrollUp ? lines : -lines, emulator.State().Attr);
}

void AvatarClearArea(Emulator& emulator, Attribute attribute, char fill, int rows, int columns) {
  EmulationState& state = emulator.State();
  state.Attr = attribute;
  // The cells are filled without blinking, though a blink bit in `attribute` stays in state.Attr
  // for the text that follows.
  emulator.Fill(Rect::OfSize(state.CursorCol, state.CursorRow, columns, rows), {fill, WithoutBlink(attribute)});
}

// A pattern may hold commands, but no further pattern: nested counts would multiply without bound.
void AvatarRepeatPattern(Emulator& emulator, ByteSpan parameters) {
  AvatarParser& parser = emulator.State().Avatar;
  const size_t length = parameters.front();
  if (length == 0 || parser.InPattern) return;
  parser.InPattern = true;
  for (int round = 0; round < parameters.back(); ++round) {
    // `parameters` views the string that AvatarInput has taken out of the parser, so commands
    // collected during the replay do not overwrite the pattern.
    for (const char c : AsText(parameters.subspan(1, length))) AvatarInput(emulator, c);
  }
  // Ends the pattern and drops a command that the last round left unfinished; otherwise the next
  // byte from the line would be taken as its parameter.
  parser = {};
}

void RunCommand(Emulator& emulator, Command command, ByteSpan parameters) {
  EmulationState& state = emulator.State();
  // Any other command ends insert mode. A pattern is exempt, as the commands inside it come
  // through here themselves.
  if (command != Command::kRepeatPattern) state.InsertMode = command == Command::kInsertMode;
  switch (command) {
    case Command::kClear:
      emulator.ClearPage(state.Attr);
      return emulator.MoveTo(1, 1);
    case Command::kSetAttribute:
      // An attribute of 0 changes nothing. Any other clears the blinking, so kBlink has to follow
      // kSetAttribute to have an effect.
      if (parameters[0] != 0) state.Attr = WithoutBlink(parameters[0]);
      return;
    case Command::kBlink:
      state.Attr |= kBlinkBit;
      return;
    case Command::kUp:
      return emulator.MoveBy(0, -1);
    case Command::kDown:
      return emulator.MoveBy(0, 1);
    case Command::kLeft:
      return emulator.MoveBy(-1, 0);
    case Command::kRight:
      return emulator.MoveBy(1, 0);
    case Command::kClearToEndOfRow:
      return emulator.EraseInRow(EraseExtent::kToEnd, state.Attr);
    case Command::kPosition:
      return Position(emulator, parameters[1], parameters[0]);
    case Command::kInsertMode:
      return;
    case Command::kScrollUp:
    case Command::kScrollDown:
      return AvatarScrollArea(emulator, command, parameters);
    case Command::kClearArea:
      return AvatarClearArea(emulator, WithoutBlink(parameters[0]), ' ', parameters[1], parameters[2]);
    case Command::kFillArea:
      return AvatarClearArea(emulator, parameters[0], static_cast<char>(parameters[1]), parameters[2], parameters[3]);
    case Command::kDeleteCharacter:
      return emulator.DeleteCharacters(1);
    case Command::kRepeatPattern:
      return AvatarRepeatPattern(emulator, parameters);
  }
}

void AvatarExecute(Emulator& emulator, std::string_view bytes) {
  if (bytes[0] == kClearScreen) return RunCommand(emulator, Command::kClear, {});
  // The count goes through uint8_t because 200 would be negative in a signed char and turn into a
  // huge length.
  if (bytes[0] == kRepeatCharacter) return emulator.TtyOutput(std::string(static_cast<uint8_t>(bytes[2]), bytes[1]));
  const auto command = static_cast<Command>(bytes[1]);
  if (!IsKnown(command)) return emulator.TtyOutput(bytes);
  RunCommand(emulator, command, AsBytes(bytes.substr(2)));
}

}  // namespace

void AvatarInput(Emulator& emulator, char c) {
  std::string& command = emulator.State().Avatar.Command;
  const bool starts_command = c == kClearScreen || c == kCommandPrefix || c == kRepeatCharacter;
  if (command.empty() && !starts_command) return emulator.TtyOutput(c);
  command += c;
  // The buffer is emptied before the command runs, because a pattern calls AvatarInput again and
  // must find it idle.
  if (IsComplete(command)) AvatarExecute(emulator, std::exchange(command, {}));
}

}  // namespace qx
