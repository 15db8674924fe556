#pragma once

#include <optional>
#include <string_view>

#include "toolkit/command_window.h"
#include "toolkit/edited_text.h"

namespace qx {

// A window on an EditedText that scrolls both ways. `Process` carries out the movement, editing and block commands and
// returns on `kQuit`, `kError` and the commands from `kFirstUser` up. Files and messages are a derived class's matter.
class TextEditor : public CommandWindow {
 public:
  TextEditor(const Rect& interior, CommandProcessor& commands, const WindowStyle& style = g_window_style);

  EditedText& Text() { return text_; }
  const EditedText& Text() const { return text_; }

  // Scrolls to the cursor and draws text and status.
  void Update() override;

  // Puts the cursor on the last character of `match` and draws that highlighted, with some lines around it in view.
  void ShowMatch(const TextRange& match);

  virtual void ReportError(EditorError error) = 0;

 protected:
  // Runs at every redraw.
  virtual void ShowStatus() = 0;
  // For `kSaveText`, unless the text is read-only.
  virtual void Save() = 0;
  // For `kBlockWrite`, when a block is marked.
  virtual void WriteBlock(std::string_view block) = 0;

  std::optional<Command> Step(Command command) override;

 private:
  // Each ignores the commands of the others.
  void Move(Command command);
  void Edit(Command command);
  void HandleBlock(Command command);

  void TurnPage(int direction);
  void MoveToClick();
  void Highlight(const TextRange& range, Attribute attribute) const;

  size_t Rows() const { return static_cast<size_t>(Height()); }
  size_t Columns() const { return static_cast<size_t>(Width()); }

  EditedText text_;
  TextPosition origin_;  // What the top left cell shows.
};

}  // namespace qx
