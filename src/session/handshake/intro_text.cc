/*
 * Sends a text file down the line in blocks and watches for input that should stop it. Before the
 * file is opened, between blocks and during the waits for output, a waiting byte is examined: a
 * skip key is consumed, a handshake byte is left in place, and either one purges the queued output
 * and ends the sending. Once interrupted, a sender stays so. SendIntroFile expands the configured
 * name and, if nothing interrupted the text, waits for the last of the output.
 */
#include "session/handshake/intro_text.h"

#include <algorithm>
#include <array>

#include "foundation/files/kes_error.h"
#include "foundation/files/kes_file.h"
#include "foundation/log/log.h"
#include "foundation/status/status_line.h"
#include "foundation/text/macros.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "platform/code_page.h"
#include "platform/host_path.h"
#include "session/handshake/handshake_line.h"
#include "startup/config/options.h"

namespace qx {
namespace {

constexpr size_t kBlockSize = 4096;
constexpr int kOpenWaitTenths = 50;
constexpr int kDrainTenths = 600;
constexpr int kRateAllowance = 27;

// Ctrl-C, Ctrl-L, the space bar, Enter and Esc.
constexpr CharSet kSkipKeys = "\x03\f \r\x1B";

class TextSender {
 public:
  TextSender(Connection& line, const std::string& name) : line_(line), name_(name) {}

  bool Run() {
    if (CheckIntroInterrupt()) return false;
    KesFile file;
    if (!OpenSharedFile(name_, kReadDenyWrite, kOpenWaitTenths, file)) {
      LogWrite("? " + FileErrorText(name_));
      return false;
    }
    // The modem may have buffered what has left the port, so the wait goes by the size.
    const int64_t seconds = KesFileSize(file) * kBitsPerCharacter / (line_.BitRate() + kRateAllowance);
    const Deadline carried = SetDeadline(seconds * kTenthsPerSecond);
    // Opening can take time, so the line is checked again before the text is announced.
    if (CheckIntroInterrupt()) return false;

    LogWrite("  Sending text in " + HostPath(name_));
    if (!SendBlocks(file)) {
      LogWrite("? Unable to read " + FileErrorText(name_));
      // A read error midway is no interruption: SendIntroFile still waits for what was queued
      // before it.
      return !interrupted_;
    }
    KesFileCloseRead(file);
    while (GoesOn() && !DeadlinePassed(carried)) line_.WaitForInput();
    return !interrupted_;
  }

 private:
  bool GoesOn() { return !CheckIntroInterrupt() && line_.Carrier(); }

  // The first byte of a handshake stays where it is, for the session driver.
  bool CheckIntroInterrupt() {
    const std::optional<uint8_t> byte = PeekWaiting(line_);
    if (interrupted_ || !byte) return interrupted_;
    if (StartsHandshake(*byte)) {
      interrupted_ = true;
    } else {
      // Other bytes are dropped one per call, so that a handshake byte behind them comes to the
      // front.
      line_.Consume(1);
      LogIntroChar(*byte);
      interrupted_ = kSkipKeys.Has(static_cast<char>(*byte));
    }
    if (interrupted_) line_.PurgeOutput();
    return interrupted_;
  }

  // False on a read error.
  bool SendBlocks(KesFile& file) {
    std::array<uint8_t, kBlockSize> block{};
    // Characters per tenth of a second, at least 1 because the limit below divides by it. Each
    // block gets twice its nominal time; at 1 per tenth a full block may take 2 * 4096 = 8192
    // tenths.
    const int64_t per_tenth = std::max(line_.BitRate() / (kBitsPerCharacter * kTenthsPerSecond), 1);
    while (GoesOn()) {
      const int64_t count = KesFileRead(file, block);
      if (count <= 0) return count == 0;
      if (WriteToLine(line_, ByteSpan(block).first(count)) != static_cast<size_t>(count)) break;
      const Deadline limit = SetDeadline(2 * count / per_tenth);
      while (!line_.OutputEmpty() && GoesOn() && !DeadlinePassed(limit)) line_.WaitForOutputEmpty();
    }
    return true;
  }

  // Both are references, so a sender must not outlive its arguments; SendTextFile makes one for
  // the length of its call.
  Connection& line_;
  const std::string& name_;
  bool interrupted_ = false;
};

}  // namespace

bool StartsHandshake(uint8_t byte) { return byte == '*' || byte == kYooHoo || byte == kTsync; }

bool SendTextFile(Connection& line, const std::string& name) { return TextSender(line, name).Run(); }

bool SendIntroFile(Connection& line, std::string_view configured_name) {
  if (configured_name.empty()) return false;
  // An interruption has already purged the output, so there is nothing to wait for then. The
  // result is true even when the file could not be opened.
  if (SendTextFile(line, UpperCaseStr(ExpandMacros(configured_name)))) WaitForOutput(line, kDrainTenths);
  return true;
}

void LogIntroChar(uint8_t byte) {
  if (!g_options.LogIntro) return;
  // Control characters such as 0x07, and 0xFF, appear as hex alone.
  constexpr CharSet kShown = CharSet::Range(' ', 0xFE);
  const char c = static_cast<char>(byte);
  std::string line = kDebugLogClass + (" Intro: " + WordToHex(byte));
  if (kShown.Has(c)) line += std::string(" (") + c + ")";
  ShowStatus(StatusMode::kActivity, line);
}

}  // namespace qx
