#pragma once

// The mailer and its terminal may each ask for a number of rows of their own, and give the screen back as they
// found it. A real terminal refuses to change its size; everything is then laid out for the size it has.

namespace qx {

// The screen options of the mailer or of the terminal.
struct VideoMode {
  bool Rows50 = false;
  bool Rows33 = false;
  bool Rows28 = false;
  // Without one of the above: leave the rows alone instead of asking for 25. Leaving never switches back.
  bool KeepMode = false;
  // The rows are left alone in any case.
  bool PaletteOption = false;
};

// Filled in by the configuration loader.
struct VideoSettings {
  VideoMode Mailer;
  VideoMode Terminal;
  // What the top bit of an attribute is to mean. With both set it is bright while the program runs and blinks after.
  bool BrightBackgrounds = false;
  bool Blinking = false;
};

// Written by: startup/config.
inline VideoSettings g_video;

// Records the screen's size and, the first time, the cursor shape.
void SaveStartupScreen();
// Puts that cursor shape back.
void RestoreStartupScreen();

// Sets up the rows and the background intensity; the screen is not cleared.
void ApplyVideoMode(const VideoMode& mode);
// Goes back to the rows found at start-up.
void RestoreVideoMode(const VideoMode& mode);

// Entering also clears the screen.
void EnterMailerVideoMode();
void LeaveMailerVideoMode();
void EnterTerminalVideoMode();
void LeaveTerminalVideoMode();

enum class VideoStep : bool { kLeaving, kEntering };
void SetBackgroundIntensity(VideoStep step);

struct LockKeyState {
  bool ScrollLockOn = false;
  bool NumLockOn = false;
  bool CapsLockOn = false;

  bool operator==(const LockKeyState&) const = default;
};

LockKeyState ReadLockKeyState();

}  // namespace qx
