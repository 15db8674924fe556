/*
 * Makes and serves the modem's end of a pseudo-terminal. Create sets up the terminal, then the
 * lines file, then the link, undoing the file if the link fails; the destructor removes the names
 * again. Read and Write work on the non-blocking master.
 */
#include "platform/pseudo_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

namespace qx {
namespace {

// Opening the terminal once also makes reads fail until a program opens it, as they do after it has closed it.
bool MakeRaw(const char* terminal) {
  const Descriptor slave(open(terminal, O_RDWR | O_NOCTTY | O_CLOEXEC));
  termios mode{};
  if (tcgetattr(slave.Get(), &mode) != 0) return false;
  cfmakeraw(&mode);
  return tcsetattr(slave.Get(), TCSANOW, &mode) == 0;
}

}  // namespace

std::unique_ptr<PseudoLine> PseudoLine::Create(const std::string& link) {
  Descriptor master(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  std::array<char, 64> terminal{};
  // The terminal must be unlocked before MakeRaw can open it.
  if (!master.IsOpen() || unlockpt(master.Get()) != 0 ||
      ptsname_r(master.Get(), terminal.data(), terminal.size()) != 0 || !MakeRaw(terminal.data())) {
    return nullptr;
  }

  struct stat old {};
  // Only a symbolic link is cleared away; any other file stays and makes symlink fail.
  if (lstat(link.c_str(), &old) == 0 && S_ISLNK(old.st_mode)) unlink(link.c_str());
  // The link comes last: whoever waits for it finds the line complete.
  const LinesFile lines(link);
  if (!lines.Create()) return nullptr;
  if (symlink(terminal.data(), link.c_str()) != 0) {
    lines.Remove();
    return nullptr;
  }
  return std::unique_ptr<PseudoLine>(new PseudoLine(std::move(master), link));
}

PseudoLine::~PseudoLine() {
  unlink(link_.c_str());
  lines_.Remove();
}

bool PseudoLine::Read(std::string& data, size_t limit) const {
  std::array<char, 4096> piece;
  while (limit > 0) {
    const ssize_t count = read(Handle(), piece.data(), std::min(piece.size(), limit));
    // EAGAIN means open but empty. Other errors, such as EIO after the program has closed its end,
    // give false even when this call has already appended bytes.
    if (count <= 0) return errno == EAGAIN;
    data.append(piece.data(), static_cast<size_t>(count));
    limit -= static_cast<size_t>(count);
  }
  return true;
}

size_t PseudoLine::Write(std::string_view data) const {
  return static_cast<size_t>(std::max<ssize_t>(write(Handle(), data.data(), data.size()), 0));
}

bool PseudoLine::HangsUpAtClose() const {
  termios mode{};
  // On Linux the master answers with the settings of the program's end.
  return tcgetattr(Handle(), &mode) == 0 && (mode.c_cflag & HUPCL) != 0;
}

}  // namespace qx
