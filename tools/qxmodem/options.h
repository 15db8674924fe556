#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qx {

// A phone number and what hangs on it: the link of a modem's port, or the command of a program.
struct Connection {
  std::string Number;
  std::string Target;
};

// How calls behave.
struct CallOptions {
  std::string ConnectText = "CONNECT 115200/ARQ";
  // Sent to the called side after the first ring, a line each.
  std::vector<std::string> CallerId;
  std::chrono::milliseconds RingInterval{2000};
  // Bits per second, ten to a byte; 0 for as fast as possible.
  uint32_t Pace = 0;
  // One byte in so many is damaged, on average; 0 for none.
  uint32_t Noise = 0;
  uint32_t Seed = 1;
  // For the first connections in turn: the bytes, both ways together, after which carrier drops.
  std::vector<size_t> DropAfter;
};

struct ExchangeOptions {
  std::vector<Connection> Modems;
  std::vector<Connection> Programs;
  // The number that a fax machine calls, and its page files, separated by commas.
  std::vector<Connection> Faxes;
  std::string FaxHeader = "S9600V0T0R0L0C0 QXMODEM";
  CallOptions Calls;
  bool Trace = false;
};

extern const char* const kUsage;

// None, after a message on standard error, when the arguments are wrong.
std::optional<ExchangeOptions> ParseOptions(const std::vector<std::string>& arguments);

}  // namespace qx
