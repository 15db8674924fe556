// qxmodem: a telephone exchange of Hayes modems on pseudo-terminals.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "exchange.h"
#include "options.h"

namespace {

constexpr int kUsageError = 2;

std::atomic<bool> stop_requested;
std::atomic<bool> cut_requested;
std::atomic<bool> crackle_requested;

// Only sets a flag, since a signal handler may neither print nor touch the calls; the main loop
// acts on it between rounds. Signals other than the two user signals ask for a stop.
void TakeSignal(int signal) {
  (signal == SIGUSR1 ? cut_requested : signal == SIGUSR2 ? crackle_requested : stop_requested) = true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (std::ranges::count(arguments, "--help") > 0) {
    std::fputs(qx::kUsage, stdout);
    return EXIT_SUCCESS;
  }
  const std::optional<qx::ExchangeOptions> options = qx::ParseOptions(arguments);
  if (!options) return kUsageError;

  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGUSR2}) std::signal(signal, TakeSignal);
  qx::Exchange exchange(*options);
  if (!exchange.Open()) return EXIT_FAILURE;
  // Comes after Open, so whoever waits for this line finds the ports in place.
  std::puts("ready");
  std::fflush(stdout);
  while (!stop_requested) {
    // Reads and clears in one step, so a signal arriving meanwhile is kept for the next round.
    if (cut_requested.exchange(false)) exchange.CutCalls();
    if (crackle_requested.exchange(false)) exchange.CrackleCalls();
    exchange.Serve();
  }
  return EXIT_SUCCESS;
}
