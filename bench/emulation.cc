// How fast the terminal's main loop takes coloured ANSI text from the port to the cells, with scroll-back on.
#include <fstream>
#include <string>
#include <thread>

#include "bench/support/measure.h"
#include "startup/config/directories.h"
#include "support/operator.h"
#include "support/test_line.h"
#include "terminal/mode/terminal_loop.h"
#include "terminal/state/terminal_screen.h"
#include "terminal/state/terminal_state.h"

namespace qx::bench {
namespace {

constexpr double kMegabyte = 1e6;
constexpr size_t kStreamBytes = 40'000'000;
constexpr int kScrollbackKilobytes = 256;

// Lines of eight words, each in a colour of its own. The bell at the end stops the benchmark.
std::string ColouredText() {
  std::string text;
  for (int word = 1; text.size() < kStreamBytes; ++word) {
    text += "\033[" + std::to_string(word % 2) + ";3" + std::to_string(word % 7 + 1) + "mbulletin ";
    if (word % 8 == 0) text += "\033[0m\r\n";
  }
  return text + "\r\nthe end\a";
}

// The calls of read and write that this thread has made.
double ReadsAndWrites() {
  std::ifstream counters("/proc/thread-self/io");
  std::string name;
  double calls = 0;
  for (double value = 0; counters >> name >> value;) calls += name.starts_with("sysc") ? value : 0;
  return calls;
}

void Run() {
  const test::TempDir directory;
  g_directories.Semaphore = directory.Path();
  test::TestLine line;
  g_terminal_config.ScrollbackKilobytes = kScrollbackKilobytes;
  g_terminal.Emulation = TerminalEmulation::kAnsi;
  g_terminal.Online = true;
  SetBeepHook([](int /*hertz*/, int /*milliseconds*/) { g_terminal.QuitTerminal = true; });
  // A key that sends nothing; while one waits, the loop starts without its hint.
  test::InjectKeys({Key::kPgUp});

  const std::string text = ColouredText();
  const double calls_before = ReadsAndWrites();
  const Cost cost = Measure([&] {
    const std::jthread host([&] { line.Write(text); });
    TerminalMainLoop();
  });
  Require(test::ScreenLine(ScreenRows()) == "the end", "the text was shown to its end");
  Require(ScrollbackSizeKb() == kScrollbackKilobytes, "the scroll-back store was filled");

  const double megabytes = static_cast<double>(text.size()) / kMegabyte;
  Report("emulation_ansi_throughput", megabytes / cost.WallSeconds, "MB/s");
  Report("emulation_reads_and_writes", (ReadsAndWrites() - calls_before) / megabytes, "calls/MB");
}

}  // namespace
}  // namespace qx::bench

int main() { qx::bench::Run(); }
