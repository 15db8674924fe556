#include "foundation/process/shell_helper.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "foundation/files/paths.h"
#include "foundation/text/strings.h"
#include "platform/process.h"
#include "platform/shared_library.h"

namespace qx {
namespace {

constexpr std::string_view kLibraryName = "VRX2PM.DLL";
constexpr size_t kMaxTitleLength = 60;
constexpr uint32_t kFullScreenProgram = 1;

// The two records and the entries are the library's calling interface.
struct SwitchEntry {
  uint32_t Window;
  uint32_t Icon;
  uint32_t Program;
  uint32_t Process;
  uint32_t Session;
  uint32_t Visibility;
  uint32_t Jump;
  std::array<char, 64> Title;
  uint32_t ProgramType;
};

struct WindowPosition {
  uint32_t Flags;
  int32_t Height;
  int32_t Width;
  int32_t Y;  // From the bottom of the screen.
  int32_t X;
  uint32_t InsertBehind;
  uint32_t Window;
};

struct Helper {
  SharedLibrary Library;
  bool Tried = false;
  bool Active = false;
  uint32_t SwitchHandle = 0;

  bool (*Init)() = nullptr;
  uint32_t (*QuerySwitchHandle)(uint32_t window, uint32_t process) = nullptr;
  uint32_t (*QuerySwitchEntry)(uint32_t handle, SwitchEntry* entry) = nullptr;
  uint32_t (*ChangeSwitchEntry)(uint32_t handle, const SwitchEntry* entry) = nullptr;
  bool (*QueryWindowPos)(uint32_t window, WindowPosition* position) = nullptr;
  uint32_t (*SetWindowPos)(uint32_t window, uint32_t behind, int32_t x, int32_t y, int32_t width, int32_t height,
                           uint32_t flags) = nullptr;
  void (*SetTitle)(const char* title) = nullptr;
};

Helper g_helper;

template <typename Function>
bool Bind(Function*& entry, const char* name) {
  entry = g_helper.Library.Entry<Function>(name);
  return entry != nullptr;
}

bool LoadPmHelper(std::string_view directory) {
  KesErrorCode error = KesErrorCode::kFileNotFound;
  if (!directory.empty()) error = g_helper.Library.Load(AppendBackslash(directory).append(kLibraryName));
  if (error == KesErrorCode::kFileNotFound) error = g_helper.Library.Load(kLibraryName);

  void (*never_called)() = nullptr;
  const bool complete = error == KesErrorCode::kNone && Bind(g_helper.Init, "KES_PM_INIT") &&
                        Bind(g_helper.QuerySwitchHandle, "KES_PM_WQUERYSWITCHHANDLE") &&
                        Bind(g_helper.QuerySwitchEntry, "KES_PM_WQUERYSWITCHENTRY") &&
                        Bind(g_helper.ChangeSwitchEntry, "KES_PM_WCHANGESWITCHENTRY") &&
                        Bind(g_helper.QueryWindowPos, "KES_PM_WQUERYWINDOWPOS") &&
                        Bind(g_helper.SetWindowPos, "KES_PM_WSETWINDOWPOS") &&
                        Bind(g_helper.SetTitle, "KES_PM_WSETTITLE") && Bind(never_called, "KES_PM_WSETTITLEANDICON") &&
                        Bind(never_called, "KES_PM_WWINFLASHWINDOW");
  if (!complete) g_helper.Library.Unload();
  return complete;
}

std::optional<SwitchEntry> FindSwitchEntry() {
  if (!g_helper.Active) return std::nullopt;
  g_helper.SwitchHandle = g_helper.QuerySwitchHandle(0, ProcessId());
  SwitchEntry entry{};
  if (g_helper.SwitchHandle == 0 || g_helper.QuerySwitchEntry(g_helper.SwitchHandle, &entry) != 0) return std::nullopt;
  return entry;
}

std::optional<WindowPosition> FindWindow() {
  const std::optional<SwitchEntry> entry = FindSwitchEntry();
  if (!entry || entry->ProgramType == kFullScreenProgram || entry->Window == 0) return std::nullopt;
  WindowPosition position{};
  if (!g_helper.QueryWindowPos(entry->Window, &position)) return std::nullopt;
  position.Window = entry->Window;
  return position;
}

}  // namespace

bool InitPmHelper(std::string_view directory) {
  if (!std::exchange(g_helper.Tried, true)) g_helper.Active = LoadPmHelper(directory) && g_helper.Init();
  return FindSwitchEntry().has_value();
}

void SetSessionTitle(std::string_view title) {
  if (!g_helper.Active) return;
  const std::string text = CutText(title, kMaxTitleLength);
  if (std::optional<SwitchEntry> entry = FindSwitchEntry()) {
    entry->Title = {};
    std::ranges::copy(text, entry->Title.begin());
    g_helper.ChangeSwitchEntry(g_helper.SwitchHandle, &*entry);
  }
  g_helper.SetTitle(text.c_str());
}

std::optional<SessionWindowPos> QuerySessionWindowPos() {
  const std::optional<WindowPosition> at = FindWindow();
  if (!at) return std::nullopt;
  return SessionWindowPos{at->X, at->Y + at->Height, at->Width, at->Height, at->Flags};
}

bool MoveSessionWindow(int32_t x, int32_t top) {
  const std::optional<WindowPosition> at = FindWindow();
  if (!at) return false;
  const int32_t y = top < at->Height ? top : top - at->Height;
  return g_helper.SetWindowPos(at->Window, at->InsertBehind, x, y, at->Width, at->Height, at->Flags) != 0;
}

}  // namespace qx
