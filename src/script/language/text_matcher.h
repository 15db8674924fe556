#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// The parts of `text` between bars; a bar at its end adds none. The tenth part is all the rest.
std::vector<std::string> SplitAlternatives(std::string_view text);

// Each in double quotes, with commas between them.
std::string QuoteAlternatives(const std::vector<std::string>& alternatives);

// Watches received characters for one of several texts. An alternative keeps what it has matched so far as long as
// every character suits some alternative; a character that suits none starts them all again.
class TextMatcher {
 public:
  // Names such as "<CR>" in the alternatives stand for their characters. An empty one never matches.
  explicit TextMatcher(const std::vector<std::string>& alternatives);

  // Whether `c` suits an alternative. Feed nothing more once one is complete.
  bool Feed(char c);
  void Restart();

  // The index of the alternative that is complete.
  std::optional<size_t> Complete() const { return complete_; }

 private:
  struct Alternative {
    std::string Text;
    size_t Matched = 0;
  };

  std::vector<Alternative> alternatives_;
  std::optional<size_t> complete_;
};

}  // namespace qx
