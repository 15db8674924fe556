#pragma once

#include <string_view>

#include "toolkit/window.h"

namespace qx {

// What a running script shows: a scrolling text area above two status lines. It is on the screen from its creation.
class ScriptWindow {
 public:
  ScriptWindow(std::string_view script_name, std::string_view system_name, std::string_view address);

  // CR and LF move the writing position; any other character is a glyph.
  void Write(std::string_view text);
  void WriteLine(std::string_view text);
  void Clear();

  void ShowCommand(std::string_view word) { ShowAtRight(window_.Height() - 1, word); }
  void ShowStatus(std::string_view text) { ShowAtRight(window_.Height(), text); }

  // Nothing is drawn afterwards.
  void Hide() { window_.Hide(); }

 private:
  int TextRows() const;
  void NextRow();
  void ShowAtRight(int row, std::string_view text);

  Window window_;
  int column_ = 1;
  int row_ = 1;
};

}  // namespace qx
