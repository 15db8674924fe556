#include "script/language/script_window.h"

#include <string>

#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

// The divider and the two status lines.
constexpr int kRowsBelowText = 3;
constexpr int kRowsBelowWindow = 4;
constexpr size_t kMaxSystemName = 40;

}  // namespace

ScriptWindow::ScriptWindow(std::string_view script_name, std::string_view system_name, std::string_view address)
    : window_({2, 2, ScreenColumns() - 1, ScreenRows() - kRowsBelowWindow}) {
  window_.SetTitle("Script (" + std::string(script_name) + ")");
  window_.SetFooter("Esc-Abort");
  window_.AddSeparator(TextRows() + 1);
  window_.Show();
  window_.Write(1, window_.Height() - 1, CutText(system_name, kMaxSystemName));
  window_.Write(1, window_.Height(), address);
  window_.PlaceCursor(column_, row_);
  SetCursorShape(CursorShape::kNormal);
}

void ScriptWindow::Write(std::string_view text) {
  if (!window_.IsShown()) return;
  for (const char c : text) {
    if (c == ascii::kCr) {
      column_ = 1;
    } else if (c == ascii::kLf) {
      NextRow();
    } else {
      window_.Write(column_, row_, std::string_view(&c, 1));
      if (++column_ <= window_.Width()) continue;
      column_ = 1;
      NextRow();
    }
  }
  window_.PlaceCursor(column_, row_);
}

void ScriptWindow::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void ScriptWindow::Clear() {
  for (int row = 1; row <= TextRows(); ++row) window_.ClearRow(row);
  column_ = row_ = 1;
  window_.PlaceCursor(column_, row_);
}

int ScriptWindow::TextRows() const { return window_.Height() - kRowsBelowText; }

void ScriptWindow::NextRow() {
  if (row_ < TextRows()) {
    ++row_;
  } else {
    window_.ScrollUp(1, TextRows());
  }
}

void ScriptWindow::ShowAtRight(int row, std::string_view text) {
  if (window_.IsShown()) window_.WriteRight(row, PadLeft(text, window_.Width() / 2));
}

}  // namespace qx
