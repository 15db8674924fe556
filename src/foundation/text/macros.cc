#include "foundation/text/macros.h"

#include "foundation/process/program.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"

namespace qx {
namespace {

// A value may hold its own macro.
constexpr int kMaxReplacements = 255;

std::string MacroValue(std::string_view name) {
  const std::string key = UpperCaseStr(TrimText(name));
  const ClockSnapshot now = SnapshotNow();
  const std::pair<std::string_view, std::string> values[] = {
      {"LOGFILE", g_macro_paths.LogFile},
      {"TASK", std::to_string(kTaskNumber)},
      {"ROUTEQX", g_macro_paths.RouteFile},
      {"SYSPATH", g_macro_paths.SystemDirectory},
      {"INFILES", g_macro_paths.InboundDirectory},
      {"INSECFILES", g_macro_paths.SecureInboundDirectory},
      {"YYYY", ZeroPadded(now.Year, 4)},
      {"YY", ZeroPadded(now.Year - 1900, 2)},
      {"MM", ZeroPadded(now.Month, 2)},
      {"DD", ZeroPadded(now.Day, 2)},
      {"PADTASK", ZeroPadded(kTaskNumber, 3)},
      {"HEXTASK", ByteToHex(kTaskNumber)},
      {"SEMPATH", g_macro_paths.SemaphoreDirectory},
  };
  for (const auto& [known, value] : values) {
    if (key == known) return value;
  }
  return TrimText(GetEnvText(key));
}

class Expansion {
 public:
  explicit Expansion(std::string_view text) : text_(CutText(text, kMaxTextLength)) {}

  void ExpandBrackets() {
    for (size_t start = text_.find("$["); start != std::string::npos && budget_ > 0; start = text_.find("$[", start)) {
      const size_t end = text_.find(']', start);
      if (end == std::string::npos) return;
      const std::string value = MacroValue(text_.substr(start + 2, end - start - 2));
      if (value.empty()) {
        start = end + 1;
      } else {
        Replace(start, end + 1 - start, value);
      }
    }
  }

  void ExpandFixed(std::string_view name) {
    const std::string macro = '$' + std::string(name) + '$';
    while (budget_ > 0) {
      const size_t start = UpperCaseStr(text_).find(macro);
      if (start == std::string::npos) return;
      Replace(start, macro.size(), MacroValue(name));
    }
  }

  const std::string& Text() const { return text_; }

 private:
  void Replace(size_t start, size_t length, const std::string& value) {
    text_ = CutText(text_.replace(start, length, value), kMaxTextLength);
    --budget_;
  }

  std::string text_;
  int budget_ = kMaxReplacements;
};

}  // namespace

std::string ExpandMacros(std::string_view text) {
  Expansion expansion(text);
  expansion.ExpandBrackets();
  for (const std::string_view name : {"LOGFILE", "TASK", "ROUTEQX"}) expansion.ExpandFixed(name);
  return expansion.Text();
}

}  // namespace qx
