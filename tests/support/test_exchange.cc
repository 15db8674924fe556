/*
 * Runs qxmodem as a child process and plays a caller at one of its modem ports. The exchange
 * follows the process by polling its trace, first for readiness and later for the answer to a
 * signal. The caller gathers what the port yields in one buffer, from which each read takes its
 * part, so bytes that come early wait for a later read.
 */
#include "support/test_exchange.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <utility>

#include "foundation/text/strings.h"
#include "support/paths.h"

namespace qx::test {

TestExchange::TestExchange(const std::vector<std::string>& numbers, const std::vector<std::string>& options) {
  std::vector<std::string> arguments = {BuiltProgram("qxmodem"), "--trace"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  for (const std::string& number : numbers) arguments.push_back(number + "=" + Device(number));
  process_ = std::make_unique<ChildProcess>(arguments, ChildOptions{.OutputFile = directory_.Path("trace")});
  // An early death of the process ends the wait too, so a failed start is reported at once with
  // its trace.
  WaitUntil([this] { return Contains(Trace(), "ready") || !process_->Running(); });
  EXPECT_TRUE(process_->Running()) << "qxmodem did not start: " << Trace();
}

bool TestExchange::Cut() { return Strike(SIGUSR1); }

bool TestExchange::Crackle() { return Strike(SIGUSR2); }

bool TestExchange::Strike(int signal) {
  // Measured before the signal goes out, so that the answer to an earlier strike is not taken for
  // this one's.
  const size_t earlier = Trace().size();
  process_->Signal(signal);
  std::string news;
  WaitUntil([&] {
    news = Trace().substr(earlier);
    return Contains(news, " line: ");
  });
  return Contains(news, " struck");
}

bool TestCaller::Dial(std::string_view number) {
  Send("ATD" + std::string(number) + "\r");
  // Takes the rest of the connect line too, which would otherwise turn up as the first data of the
  // call.
  return Sees("CONNECT") && Sees("\r\n");
}

bool TestCaller::Answer() {
  if (!Sees("RING\r\n")) return false;
  Send("ATA\r");
  return Sees("CONNECT") && Sees("\r\n");
}

void TestCaller::HangUp() {
  device_->SetDtr(false);
  device_->SetDtr(true);
}

bool TestCaller::Carrier() const { return LinesFile(path_).ReadModemLines().Has(ModemLine::kCarrier); }

void TestCaller::Send(std::string_view bytes) {
  const bool sent = WaitUntil([&] {
    ssize_t count = 0;
    // A write may take only some of the bytes, or none; the next round of the wait goes on with
    // what is left.
    while (!bytes.empty() && (count = write(device_->Handle(), bytes.data(), bytes.size())) > 0) {
      bytes.remove_prefix(static_cast<size_t>(count));
    }
    return bytes.empty();
  });
  EXPECT_TRUE(sent);
}

std::string TestCaller::ReadThrough(std::string_view text, int limit_seconds) {
  const auto arrived = [&] {
    Fetch();
    return Contains(unread_, text);
  };
  // With "\r\nCONNECT 9600" waiting and "CONNECT" wanted, the match at 2 plus its length 7 takes 9
  // bytes and leaves " 9600". Those bytes are in the buffer already, so the inner Read does not
  // wait.
  return WaitUntil(arrived, limit_seconds) ? Read(unread_.find(text) + text.size()) : "";
}

std::string TestCaller::Read(size_t count, int limit_seconds) {
  const auto arrived = [&] {
    Fetch();
    return unread_.size() >= count;
  };
  WaitUntil(arrived, limit_seconds);
  // After a timeout fewer than `count` bytes may be here; substr and erase both stop at the end of
  // the buffer.
  std::string bytes = unread_.substr(0, count);
  unread_.erase(0, count);
  return bytes;
}

std::string TestCaller::TakeWaiting() {
  Fetch();
  return std::exchange(unread_, {});
}

void TestCaller::Fetch() {
  std::array<char, 4096> piece{};
  ssize_t count = 0;
  // Reads until nothing more is there. The callers' time limits hold only if the handle does not
  // block.
  while ((count = read(device_->Handle(), piece.data(), piece.size())) > 0) {
    unread_.append(piece.data(), static_cast<size_t>(count));
  }
}

}  // namespace qx::test
