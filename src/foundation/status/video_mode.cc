#include "foundation/status/video_mode.h"

#include <optional>

#include "foundation/input/keyboard.h"
#include "platform/screen.h"

namespace qx {
namespace {

constexpr int kStandardColumns = 80;
constexpr int kStandardRows = 25;

struct StartupScreen {
  int Columns = 0;
  int Rows = 0;
  std::optional<CursorShape> Shape;
  Attribute Text = kNormalAttribute;
};

StartupScreen g_startup;
// The rows were last switched to more than the standard.
bool g_rows_changed = false;

std::optional<int> RowsWanted(const VideoMode& mode) {
  if (mode.PaletteOption) return std::nullopt;
  if (mode.Rows50) return 50;
  if (mode.Rows33) return 33;
  if (mode.Rows28) return 28;
  return mode.KeepMode ? std::nullopt : std::optional(kStandardRows);
}

std::optional<int> RowsToGiveBack() {
  if (g_startup.Columns != kStandardColumns) return std::nullopt;
  switch (g_startup.Rows) {
    case kStandardRows:
    case 28:
    case 33:
    case 50:
      return g_startup.Rows;
    case 43:
      return 50;
    default:
      return g_rows_changed ? std::optional(kStandardRows) : std::nullopt;
  }
}

void Enter(const VideoMode& mode) {
  ApplyVideoMode(mode);
  ClearScreen();
}

}  // namespace

void SaveStartupScreen() {
  g_rows_changed = false;
  g_startup.Columns = ScreenColumns();
  g_startup.Rows = ScreenRows();
  if (!g_startup.Shape) {
    g_startup.Shape = GetCursor().Shape;
    g_startup.Text = TextAttribute();
  }
  SetTextAttribute(kNormalAttribute);
}

void RestoreStartupScreen() {
  SetCursorShape(g_startup.Shape.value_or(CursorShape::kNormal));
  if (g_startup.Shape) SetTextAttribute(g_startup.Text);
}

void ApplyVideoMode(const VideoMode& mode) {
  const std::optional<int> rows = RowsWanted(mode);
  g_rows_changed = rows && SetScreenRows(*rows) && rows != kStandardRows;
  SetBackgroundIntensity(VideoStep::kEntering);
}

void RestoreVideoMode(const VideoMode& mode) {
  const std::optional<int> rows = RowsToGiveBack();
  if (rows && !mode.PaletteOption && !mode.KeepMode) SetScreenRows(*rows);
  SetBackgroundIntensity(VideoStep::kLeaving);
}

void EnterMailerVideoMode() { Enter(g_video.Mailer); }

void LeaveMailerVideoMode() { RestoreVideoMode(g_video.Mailer); }

void EnterTerminalVideoMode() { Enter(g_video.Terminal); }

void LeaveTerminalVideoMode() { RestoreVideoMode(g_video.Terminal); }

void SetBackgroundIntensity(VideoStep step) {
  if (!g_video.BrightBackgrounds && !g_video.Blinking) return;
  SetBrightBackgrounds(step == VideoStep::kEntering ? g_video.BrightBackgrounds : !g_video.Blinking);
}

LockKeyState ReadLockKeyState() {
  const Flags<LockKey> locks = GetShiftLockState();
  return {.ScrollLockOn = locks.Has(LockKey::kScrollLock),
          .NumLockOn = locks.Has(LockKey::kNumLock),
          .CapsLockOn = locks.Has(LockKey::kCapsLock)};
}

}  // namespace qx
