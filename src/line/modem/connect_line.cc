/*
 * Works in two stages: `Keep` stores the details that come in lines of their own, and
 * `HandleModemConnect` later merges them into the connect line. The speed is taken from the line
 * before it is rewritten, because the appended details contain digits too: "CONNECT" with the
 * modulation "V34" would otherwise give 34 instead of the default.
 */
#include "line/modem/connect_line.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "line/port/port.h"
#include "startup/config/mailer_setup.h"

namespace qx {
namespace {

constexpr int kSpeedWhenNotGiven = 28800;
constexpr std::array kRatesThePortFollows = {300, 1200, 2400, 4800, 9600, 19200, 38400};

// Spelt without dots, as `NormalisedLine` usually leaves the line, so a bare "V.42" counts only
// once its dot is gone.
constexpr std::array<std::string_view, 9> kErrorCorrectionWords = {"ARQ", "LAPM", "LAP-M", "V42", "VMP",
                                                                   "MNP", "CSP",  "REL",   "FAST"};

int SpeedOf(ModemResultCode code) {
  if (code == ModemResultCode::kConnect) {
    const int speed = ParseConnectSpeed(g_modem.ModemResponseLine);
    return speed != 0 ? speed : kSpeedWhenNotGiven;
  }
  const auto& fixed = g_mailer.Modem.Responses.FixedConnects;
  // The subtraction is unsigned: a code below the first fixed connect wraps to a huge number, so
  // the one comparison below rejects codes on either side.
  const size_t entry = static_cast<size_t>(code) - static_cast<size_t>(ModemResultCode::kFixedConnect1);
  return entry < fixed.size() ? static_cast<int>(fixed[entry].Speed) : 0;
}

std::string Respelt(std::string text, std::initializer_list<std::pair<std::string_view, std::string_view>> spellings) {
  for (const auto& [from, to] : spellings) text = ReplaceAll(text, from, to);
  return text;
}

std::string NormalisedLine(const std::string& connect_line, const ConnectTexts& texts) {
  // The pairs are applied in turn, so " bis" must precede "bis": "V.32 bis" becomes "V.32BIS",
  // without the blank.
  const std::string modulation =
      Respelt(texts.ModulationText, {{" bis", "BIS"}, {"bis", "BIS"}, {"Bell 103", "B103"}, {"Bell 212", "B212"}});
  const std::string protocol = Respelt(texts.ProtocolText, {{"ALT", "MNP"}, {"LAP-M", "LAPM"}, {"LAP-B", "LAPB"}});
  std::string compression = Respelt(texts.CompressionText, {{"CLASS 5", "MNP5"}, {"V.42BIS", "V42BIS"}});
  // With neither protocol nor compression, a single "/NONE" is enough.
  if (compression == "NONE" && protocol == "NONE") compression.clear();

  // "CONNECT 28800" with "V.34", "LAP-M" and "CLASS 5" ends as "CONNECT 28800/V34/LAPM/MNP5".
  std::string line = ReplaceAll(connect_line, "bis", "BIS");
  for (const std::string& detail : {modulation, protocol, compression}) {
    if (!detail.empty()) line += "/" + detail;
  }
  // These two carry a network address, whose dots matter.
  if (!Contains(line, "VMP") && !Contains(line, "TEL")) line = RemoveChar(line, '.');
  return TrimText(CutText(line, kMaxTextLength));
}

}  // namespace

bool ConnectTexts::Keep(ModemResultCode code, std::string_view line) {
  // A blank is preferred, so that "PROTOCOL: LAP-M" and "PROTOCOL:LAP-M" both give "LAP-M". With
  // neither separator the whole line is kept.
  const size_t separator = Contains(line, ' ') ? line.find(' ') : line.find(':');
  const std::string value = TrimTrailing(line.substr(separator + 1));
  if (code == ModemResultCode::kProtocol) {
    ProtocolText = value;
  } else if (code == ModemResultCode::kCompression) {
    CompressionText = value;
  } else if (code == ModemResultCode::kModulation) {
    ModulationText = value;
  } else {
    return false;
  }
  return true;
}

int HandleModemConnect(const ConnectTexts& texts, ModemResultCode code) {
  const int speed = SpeedOf(code);
  if (speed == 0) return 0;
  g_port.ComCurrentRate = speed;
  g_modem.ModemResponseLine = NormalisedLine(g_modem.ModemResponseLine, texts);
  const int rate = speed == kSplitRate ? kSplitPortRate : speed;
  // A locked port, or a rate outside the list, leaves the port's setting alone; the current rate
  // and the returned speed are still those of the connect.
  if (!g_port.ComRateLocked && std::ranges::count(kRatesThePortFollows, rate) > 0) ComSetLine({.Rate = rate});
  return speed;
}

int ParseConnectSpeed(std::string_view line) {
  return ParseInteger(ExtractWordN(1, line, CharSet::Range(0, 0xFF) - kDigits)).value_or(0);
}

bool ConnectHasErrorCorrection(std::string_view line) {
  return std::ranges::any_of(kErrorCorrectionWords,
                             [&](std::string_view word) { return ContainsIgnoreCase(line, word); });
}

std::string ShortModemResult(std::string_view line) {
  const std::string text = TrimTrailing(line);
  for (const char separator : {'/', '\\', '\r'}) {
    if (Contains(text, separator)) return text.substr(0, text.find(separator));
  }
  // Without a separator the text ends before its second blank: "CONNECT 28800 V42" gives "CONNECT
  // 28800". With fewer blanks it stays whole.
  return text.substr(0, text.find(' ', text.find(' ') + 1));
}

}  // namespace qx
