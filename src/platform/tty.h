// The terminal device under the screen and the keyboard. Not for other layers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qx::tty {

struct Size {
  int Columns = 0;
  int Rows = 0;
};

// Standard input and output were a terminal at start.
bool Present();

// None when the terminal does not know.
std::optional<Size> WindowSize();

// True once after the window was resized or the program was stopped and continued.
bool TakeRedrawRequest();

// What is asked of the terminal; all false is the state in which it was found.
struct Modes {
  bool Raw = false;
  bool Mouse = false;
  // Drawing cells without wrapping at the margin; it needs the own screen.
  bool FullScreen = false;
  // A screen of the program's own, the alternate one, which goes when the program gives it up: then the screen that
  // the terminal showed before comes back as it was.
  bool OwnScreen = false;
};

Modes CurrentModes();
// Leaving raw mode drops what was typed and not yet read, which would reach the next reader unechoed and with raw line
// ends.
void SetModes(const Modes& modes);
// For after a child program, which may have left the own screen: the next SetModes that asks for it asks again.
void ForgetOwnScreen();

// Safe in a signal handler.
void RestoreInEmergency();

// Never blocks: what the terminal does not take is kept for later calls. Returns true when nothing is left over.
bool Send(std::string_view bytes = {});

// Waits up to a second for what is left over, then drops it.
void Drain();

// The bytes that were typed; none once the terminal has gone.
std::optional<std::string> Receive();

}  // namespace qx::tty
