#include "foundation/text/macros.h"

#include <optional>

#include "foundation/process/program.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "platform/host_path.h"

namespace qx {
namespace {

// A value may hold its own macro.
constexpr int kMaxReplacements = 255;

std::optional<std::string> PathValue(std::string_view key) {
  const std::pair<std::string_view, const std::string*> paths[] = {
      {"LOGFILE", &g_macro_paths.LogFile},
      {"ROUTEQX", &g_macro_paths.RouteFile},
      {"SYSPATH", &g_macro_paths.SystemDirectory},
      {"INFILES", &g_macro_paths.InboundDirectory},
      {"INSECFILES", &g_macro_paths.SecureInboundDirectory},
      {"SEMPATH", &g_macro_paths.SemaphoreDirectory},
  };
  for (const auto& [known, path] : paths) {
    if (key == known) return *path;
  }
  return std::nullopt;
}

std::string MacroValue(std::string_view name, PathForm form) {
  const std::string key = UpperCaseStr(TrimText(name));
  if (const std::optional<std::string> path = PathValue(key)) {
    // The log's name may hold macros of its own, and only a whole path can be looked up.
    return form == PathForm::kHost ? HostPath(ExpandMacros(*path)) : *path;
  }
  const ClockSnapshot now = SnapshotNow();
  const std::pair<std::string_view, std::string> values[] = {
      {"TASK", std::to_string(kTaskNumber)}, {"YYYY", ZeroPadded(now.Year, 4)}, {"YY", ZeroPadded(now.Year - 1900, 2)},
      {"MM", ZeroPadded(now.Month, 2)},      {"DD", ZeroPadded(now.Day, 2)},    {"PADTASK", ZeroPadded(kTaskNumber, 3)},
      {"HEXTASK", ByteToHex(kTaskNumber)},
  };
  for (const auto& [known, value] : values) {
    if (key == known) return value;
  }
  return TrimText(GetEnvText(key));
}

class Expansion {
 public:
  Expansion(std::string_view text, PathForm form) : text_(CutText(text, kMaxTextLength)), form_(form) {}

  void ExpandBrackets() {
    for (size_t start = text_.find("$["); start != std::string::npos && budget_ > 0; start = text_.find("$[", start)) {
      const size_t end = text_.find(']', start);
      if (end == std::string::npos) return;
      const std::string value = MacroValue(text_.substr(start + 2, end - start - 2), form_);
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
      Replace(start, macro.size(), MacroValue(name, form_));
    }
  }

  const std::string& Text() const { return text_; }

 private:
  void Replace(size_t start, size_t length, const std::string& value) {
    text_ = CutText(text_.replace(start, length, value), kMaxTextLength);
    --budget_;
  }

  std::string text_;
  PathForm form_;
  int budget_ = kMaxReplacements;
};

}  // namespace

std::string ExpandMacros(std::string_view text, PathForm form) {
  Expansion expansion(text, form);
  expansion.ExpandBrackets();
  for (const std::string_view name : {"LOGFILE", "TASK", "ROUTEQX"}) expansion.ExpandFixed(name);
  return expansion.Text();
}

}  // namespace qx
