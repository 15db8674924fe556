#include "terminal/transfer/transfer_dialog.h"

#include <utility>

#include "foundation/dialogs/choice_dialog.h"
#include "foundation/files/paths.h"
#include "foundation/input/key_wait.h"
#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "line/port/port.h"
#include "terminal/state/line_settings.h"
#include "terminal/state/terminal_sounds.h"
#include "toolkit/marked_text.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

// In the order of the protocols.
constexpr std::string_view kProtocolLetters = "ZXTSM";
constexpr int kProtocolChoiceTenths = 600;

constexpr int kTextColumn = 2;
constexpr int kFieldRow = 2;
constexpr int kFirstHintRow = 4;

std::string DirectionName(TransferDirection direction) {
  return direction == TransferDirection::kSending ? "Transmit" : "Receive";
}

std::string ProtocolButton(size_t number) {
  const std::string name(ProtocolName(static_cast<TerminalProtocol>(number)));
  const size_t letter = UpperCaseAscii(name).find(kProtocolLetters[number]);
  return name.substr(0, letter) + Highlighted(name.substr(letter, 1)) + name.substr(letter + 1);
}

}  // namespace

std::optional<TerminalProtocol> SelectTransferProtocol(TransferDirection direction) {
  const bool sending = direction == TransferDirection::kSending;
  if (!sending) g_terminal.DefaultProtocol = TerminalProtocol::kZmodem;
  const std::string_view letters = kProtocolLetters.substr(
      0, sending ? kProtocolLetters.size() : static_cast<size_t>(TerminalProtocol::kZmodemText));

  ChoiceList buttons;
  for (size_t number = 0; number < letters.size(); ++number) buttons.push_back(ProtocolButton(number));
  buttons.push_back(Highlighted("C") + "ancel");
  const size_t chosen =
      letters.find(ChoiceDialog({.Title = "Protocol (" + DirectionName(direction) + ")",
                                 .Message = {},
                                 .Buttons = buttons,
                                 .Hotkeys = std::string(letters) + kChoiceCancelled,
                                 .DefaultKey = letters[static_cast<size_t>(g_terminal.DefaultProtocol)],
                                 .TimeoutTenths = kProtocolChoiceTenths}));
  if (chosen == std::string_view::npos) return std::nullopt;
  return g_terminal.DefaultProtocol = static_cast<TerminalProtocol>(chosen);
}

std::string TransferTitle(TransferDirection direction, TerminalProtocol protocol) {
  return DirectionName(direction) + ' ' + std::string(ProtocolName(protocol));
}

std::optional<XmodemVariant> XmodemVariantOf(TerminalProtocol protocol) {
  switch (protocol) {
    case TerminalProtocol::kXmodem:
      return XmodemVariant::kXmodem;
    case TerminalProtocol::kTelink:
      return XmodemVariant::kTelink;
    case TerminalProtocol::kSeaLink:
      return XmodemVariant::kSeaLink;
    default:
      return std::nullopt;
  }
}

std::optional<std::string> PickTransferFile(Flags<PickerOption> options, std::string_view title,
                                            std::string_view start) {
  const SavedKeyWait saved;
  SetKeyTimeout(kFileDialogTenths);
  return PickFileFromDirectory(options, title, NormaliseFileMask(start));
}

PathWindow::PathWindow(std::string_view title, std::string_view label, std::initializer_list<std::string> hints)
    : window_(
          {CentreColumn() - 37, CentreRow() - 3, CentreColumn() + 37, CentreRow() + static_cast<int>(hints.size())}),
      field_column_(kTextColumn + static_cast<int>(label.size()) + 1) {
  window_.SetTitle(title);
  window_.SetFooter("Esc-Abort");
  window_.Show();
  window_.Write(kTextColumn, kFieldRow, label);
  int row = kFirstHintRow;
  for (const std::string& hint : hints) window_.WriteMarked(kTextColumn, row++, hint);
}

EditResult PathWindow::Edit(std::string_view text, int length, const CharSet& allowed, bool fresh,
                            std::vector<Key> end_keys) {
  Flags<EditFlag> options = EditFlag::kEscCancels;
  options.Set(EditFlag::kKeepText, !fresh);
  return EditLine({.Column = window_.ColumnOnScreen(field_column_),
                   .Row = window_.RowOnScreen(kFieldRow),
                   .MaxLen = length,
                   .Options = options,
                   .Allowed = allowed,
                   .EndKeys = std::move(end_keys)},
                  CutText(text, static_cast<size_t>(length)));
}

TransferSetting::TransferSetting(TransferDirection direction, TerminalProtocol protocol) {
  SetCursorShape(CursorShape::kHidden);
  OpenSessionWindow(
      TransferTitle(direction, protocol),
      SessionWindowMode::kNoSessionTotals |
          (direction == TransferDirection::kSending ? SessionWindowMode::kTransmit : SessionWindowMode::kReceive));
  StartElapsedClock(/*start=*/false);
  ComSetFormat(LineSettings{});
  g_transfer_totals = {};
  g_call.OperatorAbort = false;
  g_session.ZmodemRealEscape = false;  // the last mail session may have agreed on it
  CommitLog();
}

TransferSetting::~TransferSetting() {
  CommitLog();
  ApplyLineFormat();
  TransferDoneAlert();
  CloseSessionWindow();
}

}  // namespace qx
