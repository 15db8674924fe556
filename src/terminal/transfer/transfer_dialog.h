#pragma once

// What the terminal's upload and download have in common.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/dialogs/file_picker.h"
#include "foundation/dialogs/line_editor.h"
#include "foundation/status/session_window.h"
#include "terminal/state/terminal_state.h"
#include "toolkit/window.h"
#include "transfer/xmodem/xmodem.h"

namespace qx {

// The key time-out of the file picker and the file selection.
inline constexpr int kFileDialogTenths = 450;

// Asks for the protocol and makes it the default. A download always offers Zmodem first.
std::optional<TerminalProtocol> SelectTransferProtocol(TransferDirection direction);

// "Transmit Zmodem", "Receive Telink" and so on.
std::string TransferTitle(TransferDirection direction, TerminalProtocol protocol);

// None for the two kinds of Zmodem.
std::optional<XmodemVariant> XmodemVariantOf(TerminalProtocol protocol);

// The file picker with its time-out; `start` is a mask or a directory.
std::optional<std::string> PickTransferFile(Flags<PickerOption> options, std::string_view title,
                                            std::string_view start);

// A window with one labelled field above some lines of hints, which may hold colour marks.
class PathWindow {
 public:
  PathWindow(std::string_view title, std::string_view label, std::initializer_list<std::string> hints);

  // The first character typed replaces a `fresh` text, one that comes from the configuration. What is typed keeps its
  // case, so that a new name is created as it was typed.
  EditResult Edit(std::string_view text, int length, const CharSet& allowed, bool fresh,
                  std::vector<Key> end_keys = {});

 private:
  Window window_;
  int field_column_;
};

// While it lives the session window is open and the line carries eight data bits without parity.
class TransferSetting {
 public:
  TransferSetting(TransferDirection direction, TerminalProtocol protocol);
  TransferSetting(const TransferSetting&) = delete;
  TransferSetting& operator=(const TransferSetting&) = delete;
  ~TransferSetting();

 private:
  SavedCursor cursor_;
};

}  // namespace qx
