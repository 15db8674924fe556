// qxmodem: a telephone exchange of Hayes modems on pseudo-terminals.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "exchange.h"
#include "options.h"

namespace {

constexpr int kUsageError = 2;

volatile std::sig_atomic_t stop_requested = 0;

void RequestStop(int /*signal*/) { stop_requested = 1; }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (std::ranges::count(arguments, "--help") > 0) {
    std::fputs(qx::kUsage, stdout);
    return EXIT_SUCCESS;
  }
  const std::optional<qx::ExchangeOptions> options = qx::ParseOptions(arguments);
  if (!options) return kUsageError;

  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal, RequestStop);
  qx::Exchange exchange(*options);
  if (!exchange.Open()) return EXIT_FAILURE;
  std::puts("ready");
  std::fflush(stdout);
  while (stop_requested == 0) exchange.Serve();
  return EXIT_SUCCESS;
}
