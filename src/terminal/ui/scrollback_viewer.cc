/*
 * Lets the user move through the terminal's scroll-back store on the screen, with a help line on
 * the bottom row. Viewer captures the current screen into the store, then loops over keys, with
 * mouse clicks turned into keys, until the user leaves or confirms the removal. It saves the
 * screen on entry and shortens the view by a row for the help line. ScrollbackViewer afterwards
 * restores the row count and carries out the removal, so the store is not emptied while the viewer
 * is using it.
 */
#include "terminal/ui/scrollback_viewer.h"

#include <array>
#include <optional>
#include <string>

#include "foundation/dialogs/file_name_prompt.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/input/key_wait.h"
#include "terminal/state/child_programs.h"
#include "terminal/state/confirmation.h"
#include "terminal/state/terminal_screen.h"
#include "toolkit/glyphs.h"
#include "toolkit/marked_text.h"
#include "toolkit/pane.h"

namespace qx {
namespace {

constexpr int kPromptErrorTenths = 600;

// A key that is named at the right end of the help line, where it can be clicked.
struct MouseZone {
  std::string_view Label;
  int FromRight;  // of its first column
  Key Press;
};

// Zones must not overlap. On a line that ends at column 80, PgUp covers columns 68 to 71, PgDn 73
// to 76, and the arrows 78 and 80.
constexpr std::array<MouseZone, 4> kMouseZones = {{
    {"PgUp", 12, Key::kPgUp},
    {"PgDn", 7, Key::kPgDn},
    {{&glyph::kUpArrow, 1}, 2, Key::kUp},
    {{&glyph::kDownArrow, 1}, 0, Key::kDown},
}};

// Closed when the user gave up or the file could not be opened.
KesFile AskScrollbackDumpFile(std::string_view title) {
  FileNamePrompt prompt(PromptFlag::kOutput | PromptFlag::kRefuseConsole, "SCRLDUMP.TXT", title);
  prompt.SetOpenMode(kWriteDenyWrite);
  prompt.SetErrorTimeout(kPromptErrorTenths);
  return prompt.Run() ? std::move(prompt.File()) : KesFile{};
}

void FinishDump(KesFile& file, bool written) {
  // The close comes first in the condition, so the file is closed even when the writing has
  // failed.
  if (!KesFileClose(file) || !written) ShowBriefMessage("Unable to write data to file");
}

class Viewer {
 public:
  // Returns whether the user wants the history dropped.
  bool Run() {
    // The store has not seen what the remote erased, inserted or scrolled within a region.
    store_.CaptureScreenToScrollback();
    Draw();
    Key key = NextKey();
    for (; key != Key::kEsc && key != Key::kMouseRight && key != Key::kAltQ; key = NextKey()) {
      // If the user declines, Del falls through to HandleKey, which ignores it.
      if (key == Key::kDel && Confirm({.Message = "Remove scroll back buffer from memory?"})) return true;
      HandleKey(key);
    }
    if (key == Key::kAltQ) PushKeyWord(key);
    return false;
  }

 private:
  void Draw() {
    SetCursorShape(CursorShape::kHidden);
    // The view gets the rows above the help line: with the help line on row 25, that is 24.
    store_.SetScrollbackRows(help_line_.Area().Top - 1);
    store_.RedrawFromScrollback();
    DrawScrollbackHelpLine();
  }

  void DrawScrollbackHelpLine() const {
    help_line_.Clear();
    help_line_.WriteMarked(1, 1,
                           Highlighted("F3") + "-Screen to disk  " + Highlighted("F4") + "-Buffer to disk  " +
                               Highlighted("Del") + "-Remove buffer");
    for (const MouseZone& zone : kMouseZones) {
      help_line_.Write(AreaOf(zone).Left, 1, zone.Label, help_line_.Colours().Highlight());
    }
  }

  Rect AreaOf(const MouseZone& zone) const {
    const Rect& line = help_line_.Area();
    return Rect::OfSize(line.Right - zone.FromRight, line.Top, static_cast<int>(zone.Label.size()), 1);
  }

  // Turns a left click on a zone into that zone's key, so HandleKey needs no mouse code. A click
  // elsewhere gives kNone, which does nothing.
  Key NextKey() const {
    const Key key = WaitKey();
    if (key != Key::kMouseLeft) return key;
    const MousePosition mouse = GetMousePosition();
    for (const MouseZone& zone : kMouseZones) {
      if (AreaOf(zone).Contains(mouse.Column, mouse.Row)) return zone.Press;
    }
    return Key::kNone;
  }

  void HandleKey(Key key) {
    switch (key) {
      case Key::kPgUp:
        return store_.ScrollbackPageBack();
      case Key::kPgDn:
        return store_.ScrollbackPageForward();
      case Key::kUp:
        return store_.ScrollbackLineBack();
      case Key::kDown:
        return store_.ScrollbackLineForward();
      case Key::kCtrlPgUp:
        return store_.ScrollbackViewOldest();
      case Key::kCtrlPgDn:
        return store_.RedrawFromScrollback();
      case Key::kF3:
        return DumpScreen();
      case Key::kF4:
        return DumpBuffer();
      case Key::kAltZ:
        TerminalOsShell();
        // The shell may have used the whole screen, so the view and the help line are both drawn
        // again.
        return Draw();
      default:
        return;
    }
  }

  void DumpScreen() const {
    KesFile file = AskScrollbackDumpFile("Scroll Back Buffer: Screen to disk");
    if (file.IsOpen()) FinishDump(file, store_.SaveScrollbackScreen(file));
  }

  void DumpBuffer() const {
    KesFile file = AskScrollbackDumpFile("Scroll Back Buffer: Buffer to disk");
    if (!file.IsOpen()) return;
    auto message = OpenPopupMessage("Writing buffer..");
    const bool written = store_.SaveScrollbackBuffer(file);
    // Taken down before FinishDump, which may open a message of its own.
    message.reset();
    FinishDump(file, written);
  }

  // The order of these members matters: the screen is saved before the rest is set up, and store_
  // and help_line_ are initialised from emulator_.
  const SavedScreen saved_screen_;
  Emulator& emulator_ = TerminalEmulator();
  ScrollbackStore& store_ = emulator_.Scrollback();
  const Pane help_line_{emulator_.RowRange(emulator_.Rows(), emulator_.Rows()), g_window_style.Colours};
};

}  // namespace

void ScrollbackViewer() {
  // The Viewer is a temporary, so it and its saved screen are gone before the next line runs.
  const bool drop_history = Viewer().Run();
  ScrollbackStore& store = TerminalEmulator().Scrollback();
  store.SetScrollbackRows(TerminalEmulator().Rows());
  if (drop_history) {
    store.InitScrollback();
    // Starts the emptied store with what is on the screen now.
    store.CaptureScreenToScrollback();
  }
  SetKeyTimeout(0);
}

}  // namespace qx
