/*
 * Shows fixed texts in centred windows and waits for a key or a time-out. The two help screens go
 * through ShowHelp, which sizes the window to its lines; the program notice has a fixed size and
 * can also be opened without a wait, in which case the caller owns the window. AwaitKey ends each
 * screen that waits, and its changes to the key wait do not outlast it.
 */
#include "terminal/ui/help_screens.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/input/key_wait.h"
#include "foundation/input/keyboard.h"
#include "foundation/text/char_set.h"
#include "startup/identity.h"
#include "toolkit/glyphs.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

// In tenths of a second: help stays for 45 seconds, the notice for 10.
constexpr int kHelpTenths = 450;
constexpr int kNoticeTenths = 100;

void AwaitKey(int timeout_tenths) {
  const SavedKeyWait saved;
  EnableKeyTimeout(true);
  SetKeyTimeout(timeout_tenths);
  // The key that closes a screen is swallowed, except Alt-Q, which is put back for the terminal to
  // act on.
  if (WaitKey() == Key::kAltQ) PushKeyWord(Key::kAltQ);
}

void ShowHelp(std::string_view title, const std::vector<std::string>& lines) {
  int width = 0;
  // DisplayLength is used because the lines hold highlight marks that take no column. The 2 added
  // here and to the height make room for the frame: five lines give a height of 7, with text in
  // rows 2 to 6.
  for (const std::string& line : lines) width = std::max(width, DisplayLength(line) + 2);
  const int height = static_cast<int>(lines.size()) + 2;

  // Drops keys typed ahead, which would otherwise close the window at once.
  FlushKeys();
  Window window(Rect::OfSize(CentreColumn() - width / 2, CentreRow() - height / 2, width, height));
  window.SetTitle(title);
  window.SetFooter("Esc-Exit");
  window.Show();
  SetCursorShape(CursorShape::kHidden);
  int row = 1;
  for (const std::string& line : lines) window.WriteMarked(2, ++row, line);
  AwaitKey(kHelpTenths);
}

// A row of the keypad's picture from its sketch, in which letters stand for the corners and joints.
std::string KeypadRow(std::string_view sketch) {
  using namespace glyph;  // NOLINT(google-build-using-namespace)
  constexpr std::string_view kSketched = "=|abcdefghi";
  // Must keep the order of kSketched, since a character's index there picks the glyph here: "a" is
  // at index 2 and becomes the top left corner.
  const std::string drawn = {kHorizontal, kVertical, kTopLeft,    kTopTee,    kTopRight,   kLeftTee,
                             kCross,      kRightTee, kBottomLeft, kBottomTee, kBottomRight};
  std::string row;
  for (const char c : sketch) {
    const size_t glyph = kSketched.find(c);
    // Characters outside the sketch alphabet, such as digits, blanks and "-", stand for
    // themselves.
    const std::string text(1, glyph == std::string_view::npos ? c : drawn[glyph]);
    row += kDigits.Has(c) ? Highlighted(text) : text;
  }
  return row;
}

}  // namespace

void RawModeHelp() {
  ShowHelp("Raw mode", {"Some emulation protocols and remote applications accept \"raw\"",
                        "keyboard codes. The Avatar emulation protocol and the doorway",
                        "program are two of those. If you activate scroll lock, all",
                        "keys will send extended (raw) codes instead of the ASCII", "(A, B, C, ..) characters."});
}

// The captions are joined on after KeypadRow, because their letters a to i would be drawn as
// corners and joints.
void KeypadHelp() {
  ShowHelp("Numerical keypad", {
                                   KeypadRow("a===b===b===b===c"),
                                   KeypadRow("|   |   |   | - |"),
                                   KeypadRow("d===e===e===e===f"),
                                   KeypadRow("| 7 | 8 | 9 |   |"),
                                   KeypadRow("d===e===e===f , |") + "  These are the functions of the keys",
                                   KeypadRow("| 4 | 5 | 6 |   |") + "  for all keyboard layouts when the",
                                   KeypadRow("d===e===e===e===f") + "  numerical keypad mode is active.",
                                   KeypadRow("| 1 | 2 | 3 |   |"),
                                   KeypadRow("d===h===e===f   |"),
                                   KeypadRow("|   0   | . |   |"),
                                   KeypadRow("g=======h===h===i"),
                               });
}

std::unique_ptr<Window> OpenProgramNotice() {
  auto window =
      std::make_unique<Window>(Rect{CentreColumn() - 38, CentreRow() - 4, CentreColumn() + 37, CentreRow() + 4});
  window->Show();
  SetCursorShape(CursorShape::kHidden);
  window->WriteCentred(2, g_identity.Product + "; Terminal");
  window->WriteCentred(5, "TTY, ANSI, Avatar, VT-52 and VT-100");
  window->WriteCentred(6, "Zmodem, Xmodem, Telink and SEAlink");
  window->WriteMarkedCentred(8, Highlighted("Alt-H") + " opens the menus");
  return window;
}

void ProgramNotice() {
  const std::unique_ptr<Window> window = OpenProgramNotice();
  AwaitKey(kNoticeTenths);
}

}  // namespace qx
