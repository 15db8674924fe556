/*
 * Turns the command line into an ExchangeOptions, one argument at a time. A bare argument becomes
 * a modem, --trace sets a flag, and any other word that starts with "--" takes the argument after
 * it as its value. SetOption chooses the field by the option's name. The helpers tell of a bad
 * value only by returning false, so that ParseOptions prints the message. The first bad argument
 * ends the parsing, and the caller then gets no partly filled options.
 */
#include "options.h"

#include <charconv>
#include <cstdio>

namespace qx {

const char* const kUsage = R"(Usage: qxmodem [OPTION]... NUMBER=LINK...
A telephone exchange of Hayes modems on pseudo-terminals. Each NUMBER=LINK is a modem: LINK becomes
a link to its port (name it in QX_COM1), and LINK.lines holds its modem lines. Prints "ready" when
all are there, and runs until it is interrupted.

  --program NUMBER=COMMAND  COMMAND answers NUMBER, with the call as its input and output
  --fax NUMBER=FILE,...     once the files exist, fax them to NUMBER as pages of T.4 data
  --fax-header TEXT         the fax's format and sender (default: S9600V0T0R0L0C0 QXMODEM)
  --connect TEXT            the connect line (default: CONNECT 115200/ARQ)
  --caller-id TEXT          a line for the called modem to send after its first ring; repeatable
  --ring-interval MS        the time between rings (default: 2000)
  --pace BPS                carry no more than BPS/10 bytes a second each way
  --noise N                 damage one byte in N, on average
  --seed N                  the seed of the noise (default: 1)
  --drop-after BYTES        drop carrier after so many bytes; repeat it for later connections
  --trace                   print every command, result and DTR drop
  --help                    show this text

The modems know A, D, E, H, O, Z, &F, S0, S12 and the +++ escape, and accept any other command.
Only the digits of a dialled number count. Dropping DTR hangs up.
SIGUSR1 cuts the connections that are up; SIGUSR2 damages a few of their next bytes each way.
)";

namespace {

// The whole text must be the number: "10k" stops at the k and is refused, though `number` already
// holds 10 by then. Empty text, a leading blank or plus sign, and a value too large for Number
// fail in from_chars itself.
template <typename Number>
bool ParseNumber(const std::string& text, Number& number) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  return error == std::errc() && stop == end;
}

bool AddConnection(const std::string& text, std::vector<Connection>& connections) {
  // The first character that is no digit must be the "=", with something on both sides:
  // "12=/tmp/a" splits at 2. Text of digits alone gives npos, which the size test catches. So does
  // empty text, where size() - 1 wraps round to the same value as npos.
  const size_t equals = text.find_first_not_of("0123456789");
  if (equals == 0 || equals >= text.size() - 1 || text[equals] != '=') return false;
  connections.push_back({text.substr(0, equals), text.substr(equals + 1)});
  return true;
}

bool SetOption(const std::string& name, const std::string& value, ExchangeOptions& options) {
  CallOptions& calls = options.Calls;
  if (name == "--program") return AddConnection(value, options.Programs);
  if (name == "--fax") return AddConnection(value, options.Faxes);
  if (name == "--pace") return ParseNumber(value, calls.Pace);
  if (name == "--noise") return ParseNumber(value, calls.Noise);
  if (name == "--seed") return ParseNumber(value, calls.Seed);
  // Each use appends an entry and parses into it, so the list keeps the order of the command line.
  if (name == "--drop-after") return ParseNumber(value, calls.DropAfter.emplace_back());
  if (name == "--ring-interval") {
    uint32_t milliseconds = 0;
    // Zero is refused here, while --pace and --noise accept it with a meaning of its own.
    if (!ParseNumber(value, milliseconds) || milliseconds == 0) return false;
    calls.RingInterval = std::chrono::milliseconds(milliseconds);
  } else if (name == "--connect") {
    calls.ConnectText = value;
  } else if (name == "--fax-header") {
    options.FaxHeader = value;
  } else if (name == "--caller-id") {
    calls.CallerId.push_back(value);
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::optional<ExchangeOptions> ParseOptions(const std::vector<std::string>& arguments) {
  ExchangeOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    bool understood = true;
    if (argument == "--trace") {
      options.Trace = true;
    } else if (argument.starts_with("--")) {
      // Stepping on to the value here keeps the loop from reading it again as an argument. At the
      // end of the list the size test fails first, so nothing is read past it. The value may
      // itself start with "--".
      understood = ++i < arguments.size() && SetOption(argument, arguments[i], options);
    } else {
      understood = AddConnection(argument, options.Modems);
    }
    if (!understood) {
      // `argument` was bound before `i` moved, so the message names the option and not its value.
      std::fprintf(stderr, "qxmodem: bad argument or value: %s (try --help)\n", argument.c_str());
      return std::nullopt;
    }
  }
  if (options.Modems.empty()) {
    std::fputs("qxmodem: no modem given (try --help)\n", stderr);
    return std::nullopt;
  }
  return options;
}

}  // namespace qx
