#include "foundation/dialogs/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/dialogs/box_support.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "platform/keyboard.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

constexpr int kBriefSeconds = 2;
constexpr std::string_view kErrorTitle = "Error";
constexpr std::string_view kBoxFooter = "Esc to continue";

int Length(std::string_view text) { return static_cast<int>(text.size()); }

int FrameTitleLength(std::string_view text) { return Length(text) + 2; }

// For texts of `text_width`, with a blank on each side of them.
Rect BoxArea(int text_width, int top, int rows) {
  const int width = text_width + 2;
  return Rect::OfSize(CentreColumn() - width / 2, top, width, rows);
}

// The first of `keys` that is typed. Without a keyboard that never happens, and the result is Esc.
char WaitForOneOf(std::string_view keys, int timeout_tenths) {
  const BoxKeyWait wait(timeout_tenths);
  while (true) {
    const Key key = WaitKey();
    const char character = key == Key::kMouseRight ? ascii::kEsc : UpCaseChar(KeyChar(key));
    if (Contains(keys, character) || (character == ascii::kEsc && !HasKeyboard())) return character;
  }
}

}  // namespace

std::unique_ptr<Window> OpenPopupMessage(std::string_view text, std::string_view header, std::string_view footer) {
  const std::string shown = FitToBox(text);
  const int length = DisplayLength(shown);
  const int width = std::max({length, FrameTitleLength(header), FrameTitleLength(footer)});
  const int column = 2 + (width - length) / 2;

  auto window = std::make_unique<Window>(BoxArea(width, CentreRow() - 1, 3));
  window->SetTitle(header);
  window->SetFooter(footer);
  window->Show();
  window->WriteMarked(column, 2, shown);
  window->PlaceCursor(column + length, 2);
  SetCursorShape(CursorShape::kNormal);
  // The work that follows may not come to a wait for a long time.
  PaintScreen();
  return window;
}

Key PopupMessage(std::string_view text, std::string_view header, std::string_view footer, int wait_seconds) {
  const std::unique_ptr<Window> window = OpenPopupMessage(text, header, footer);
  SetCursorShape(CursorShape::kHidden);
  const SavedKeyWait saved;
  EnableKeyTimeout(true);
  const BoxKeyWait wait(wait_seconds * kTenthsPerSecond);
  return MouseAsKey(WaitKey());
}

std::optional<Key> ShowBriefMessage(std::string_view text) {
  const SavedKeyWait saved;
  SetTimeoutKey(Key::kNone);
  const Key key = PopupMessage(text, {}, {}, kBriefSeconds);
  return key == Key::kNone ? std::nullopt : std::optional(key);
}

void ShowMessageBox(std::string_view text, KesErrorCode code, MessageKind kind, int timeout_tenths) {
  const std::string shown = FitToBox(text);
  const std::string error = KesErrorText(code);
  const int width = std::max({Length(kBoxFooter), Length(shown), Length(error)});

  Window window(text.empty() ? BoxArea(width, CentreRow(), 3) : BoxArea(width, CentreRow() - 1, 5));
  window.SetTitle(kind == MessageKind::kError ? kErrorTitle : "Note");
  window.SetFooter(kBoxFooter);
  window.Show();
  window.WriteCentred(2, error);
  window.WriteCentred(4, shown);
  SetCursor({CentreColumn(), window.RowOnScreen(2), CursorShape::kHidden});
  WaitForOneOf({&ascii::kEsc, 1}, timeout_tenths);
}

void ErrorBoxByCode(KesErrorCode code, int timeout_tenths) {
  ShowMessageBox({}, code, MessageKind::kError, timeout_tenths);
}

char MultiLineErrorBox(std::string_view path, std::string_view message, std::string_view prompt, KesErrorCode code,
                       std::string_view keys, int timeout_tenths) {
  const std::string shown_path = FitToBox(path);
  const int width =
      std::max({FrameTitleLength(kErrorTitle), Length(shown_path), DisplayLength(message), DisplayLength(prompt)});

  std::vector<std::string> lines;
  if (!message.empty()) lines.emplace_back(message);
  lines.push_back(KesErrorText(code));
  if (!path.empty()) lines.push_back(shown_path);
  if (!prompt.empty()) lines.insert(lines.end(), {std::string(), std::string(prompt)});
  const int rows = static_cast<int>(lines.size()) + 2;

  Window window(BoxArea(width, CentreRow() - (rows - 1) / 2, rows));
  window.SetTitle(kErrorTitle);
  window.Show();
  int row = 2;
  for (const std::string& line : lines) window.WriteMarkedCentred(row++, line);
  SetCursor({CentreColumn(), CentreRow(), CursorShape::kHidden});
  return WaitForOneOf(keys, timeout_tenths);
}

void ShowPickerError(std::string_view mask, KesErrorCode code) { ShowMessageBox(mask, code, MessageKind::kError); }

}  // namespace qx
