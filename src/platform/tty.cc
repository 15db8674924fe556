/*
 * Switches the terminal between modes and passes bytes to and from it without blocking. SetModes
 * compares the wanted modes with g_modes and sends just the differences, so g_modes must match
 * what the terminal was last told. Output goes through g_backlog, which Send empties as far as the
 * terminal allows and Drain waits for. RestoreInEmergency goes around the backlog and writes
 * directly.
 */
#include "platform/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace qx::tty {
namespace {

// No wrapping at the margin; and the way back, with colours and cursor as a shell has them.
constexpr std::string_view kFullScreenOn = "\033[?7l";
constexpr std::string_view kFullScreenOff = "\033[0m\033[?7h\033[0 q\033[?25h";
constexpr std::string_view kOwnScreenOn = "\033[?1049h";
constexpr std::string_view kOwnScreenOff = "\033[?1049l";
constexpr std::string_view kMouseOn = "\033[?1000h\033[?1006h";
constexpr std::string_view kMouseOff = "\033[?1006l\033[?1000l";

constexpr int kDrainMs = 1000;
constexpr size_t kMaxBacklog = 0x100000;

Modes g_modes;
std::optional<termios> g_found_settings;
std::string g_backlog;
std::atomic<bool> g_redraw_requested = false;

// A descriptor of our own: making standard output non-blocking would do the same to the shell and to children.
int Output() {
  static const int descriptor = [] {
    const char* name = ttyname(STDOUT_FILENO);
    const int own = name == nullptr ? -1 : open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return own >= 0 ? own : STDOUT_FILENO;
  }();
  return descriptor;
}

void WatchForRedraw() {
  struct sigaction action {};
  action.sa_handler = [](int /*signal*/) { g_redraw_requested = true; };
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGWINCH, SIGCONT}) sigaction(signal, &action, nullptr);
}

void SetRaw(bool raw) {
  // The settings are recorded once, before the first change, and both directions start from that
  // copy, so repeated switching cannot drift away from the state that was found.
  if (!g_found_settings) {
    termios settings{};
    if (tcgetattr(STDIN_FILENO, &settings) != 0) return;
    g_found_settings = settings;
  }
  termios settings = *g_found_settings;
  if (raw) {
    cfmakeraw(&settings);
    // cfmakeraw turns output processing off, and a plain newline would then move down without
    // returning to the left margin.
    settings.c_oflag = g_found_settings->c_oflag;
  } else {
    tcflush(STDIN_FILENO, TCIFLUSH);
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}

}  // namespace

bool Present() {
  static const bool present = isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
  return present;
}

std::optional<Size> WindowSize() {
  winsize size{};
  if (!Present() || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return Size{size.ws_col, size.ws_row};
}

bool TakeRedrawRequest() { return g_redraw_requested.exchange(false); }

Modes CurrentModes() { return g_modes; }

void SetModes(const Modes& modes) {
  if (!Present()) return;
  if (modes.Raw != g_modes.Raw) SetRaw(modes.Raw);
  if (modes.Mouse != g_modes.Mouse) Send(modes.Mouse ? kMouseOn : kMouseOff);
  // The own screen is entered before full-screen mode and left after it. Going from both to
  // neither sends kFullScreenOff first, then kOwnScreenOff.
  if (modes.OwnScreen && !g_modes.OwnScreen) Send(kOwnScreenOn);
  if (modes.FullScreen != g_modes.FullScreen) Send(modes.FullScreen ? kFullScreenOn : kFullScreenOff);
  if (!modes.OwnScreen && g_modes.OwnScreen) Send(kOwnScreenOff);
  if (modes.FullScreen) WatchForRedraw();
  g_modes = modes;
}

void ForgetOwnScreen() { g_modes.OwnScreen = false; }

void RestoreInEmergency() {
  // The interrupted code may be in the middle of changing g_backlog, so it is not touched here.
  // What a short write leaves over is not sent again.
  const auto send = [](std::string_view bytes) { return write(Output(), bytes.data(), bytes.size()); };
  if (g_modes.Mouse) send(kMouseOff);
  if (g_modes.FullScreen) send(kFullScreenOff);
  if (g_modes.OwnScreen) send(kOwnScreenOff);
  if (g_modes.Raw) SetRaw(false);
}

bool Send(std::string_view bytes) {
  // The limit is tested before appending, so a call's bytes are kept whole or dropped whole. At
  // 0xFFFFF bytes, 10 more still go in and make 0x100009; the next call adds nothing until some
  // have left.
  if (g_backlog.size() < kMaxBacklog) g_backlog += bytes;
  while (!g_backlog.empty()) {
    const ssize_t written = write(Output(), g_backlog.data(), g_backlog.size());
    if (written < 0 && (errno == EAGAIN || errno == EINTR)) return false;
    // An error other than EAGAIN or EINTR drops the whole backlog and ends the loop with true, so
    // Drain cannot spin on a terminal that has gone.
    g_backlog.erase(0, written > 0 ? written : std::string::npos);
  }
  return true;
}

void Drain() {
  while (!Send()) {
    pollfd output{Output(), POLLOUT, 0};
    // The time starts anew whenever the terminal takes bytes. After a full second without room the
    // backlog is dropped, and the next Send returns true.
    if (poll(&output, 1, kDrainMs) == 0) g_backlog.clear();
  }
}

std::optional<std::string> Receive() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  // An empty string means nothing to read yet; nullopt is kept for end of file or a read error.
  if (poll(&input, 1, 0) <= 0) return std::string();
  std::array<char, 256> buffer{};
  const ssize_t count = read(STDIN_FILENO, buffer.data(), buffer.size());
  if (count > 0) return std::string(buffer.data(), count);
  if (count < 0 && (errno == EAGAIN || errno == EINTR)) return std::string();
  return std::nullopt;
}

}  // namespace qx::tty
