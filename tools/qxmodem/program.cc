/*
 * Runs a shell command for the length of a call and carries bytes between it and the leg over a
 * socket pair. Read fills the leg's queue, Write empties output_, and Interest asks only for the
 * directions that can move. HangUp ends the call but leaves the child alone; StopChild kills it at
 * the next Connect or in the destructor.
 */
#include "program.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace qx {

Program::~Program() { StopChild(); }

pollfd Program::Interest() const {
  if (!socket_.IsOpen()) return {-1, 0, 0};
  const int events = (leg_->Sent.size() < kQueueLimit ? POLLIN : 0) | (output_.empty() ? 0 : POLLOUT);
  // poll reports a hang-up even when no events are asked for, so a full queue would make it return
  // at once, over and over; with -1 it ignores the entry.
  return {events != 0 ? socket_.Get() : -1, static_cast<short>(events), 0};
}

void Program::Read(Instant /*now*/) {
  std::array<char, kQueueLimit / 4> piece;
  while (socket_.IsOpen() && leg_->Sent.size() < kQueueLimit) {
    const ssize_t count = recv(socket_.Get(), piece.data(), piece.size(), MSG_DONTWAIT);
    if (count < 0 && errno == EAGAIN) return;
    if (count <= 0) return HangUp();
    leg_->Sent.append(piece.data(), static_cast<size_t>(count));
  }
}

void Program::Write() {
  if (output_.empty() || !socket_.IsOpen()) return;
  const ssize_t count = send(socket_.Get(), output_.data(), output_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  if (count > 0) output_.erase(0, static_cast<size_t>(count));
}

void Program::Connect(const std::string& /*connect_text*/) {
  StopChild();
  std::array<int, 2> ends{};
  // Close-on-exec matters for our end: a command that inherited it would hold its own input open
  // and never read the end.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) return HangUp();
  socket_ = Descriptor(ends[0]);
  const Descriptor far_end(ends[1]);

  child_ = fork();
  if (child_ != 0) return;
  setpgid(0, 0);
  dup2(far_end.Get(), STDIN_FILENO);
  dup2(far_end.Get(), STDOUT_FILENO);
  execl("/bin/sh", "sh", "-c", command_.c_str(), nullptr);
  _exit(EXIT_FAILURE);
}

void Program::Disconnect(Instant /*now*/) { HangUp(); }

void Program::HangUp() {
  leg_->HungUp = true;
  leg_ = nullptr;
  socket_ = Descriptor();
  output_.clear();
}

void Program::StopChild() {
  // A failed fork leaves -1 here, and kill(-1) would signal every process within reach.
  if (child_ <= 0) return;
  // Both, because the child may not have made its process group yet.
  kill(-child_, SIGKILL);
  kill(child_, SIGKILL);
  waitpid(child_, nullptr, 0);
  child_ = 0;
}

}  // namespace qx
