#include "script/language/text_matcher.h"

#include "line/modem/control_mnemonics.h"

namespace qx {
namespace {

constexpr size_t kMaxAlternatives = 10;
constexpr char kBar = '|';

}  // namespace

std::vector<std::string> SplitAlternatives(std::string_view text) {
  if (text.ends_with(kBar)) text.remove_suffix(1);
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == kBar && parts.size() < kMaxAlternatives) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

std::string QuoteAlternatives(const std::vector<std::string>& alternatives) {
  std::string list;
  for (const std::string& text : alternatives) list += (list.empty() ? "\"" : ",\"") + text + '"';
  return list;
}

TextMatcher::TextMatcher(const std::vector<std::string>& alternatives) {
  for (const std::string& text : alternatives) alternatives_.push_back({ExpandControlMnemonics(text)});
}

bool TextMatcher::Feed(char c) {
  bool suits = false;
  for (size_t i = 0; i < alternatives_.size() && !complete_; ++i) {
    Alternative& alternative = alternatives_[i];
    if (alternative.Text.empty() || alternative.Text[alternative.Matched] != c) continue;
    suits = true;
    if (++alternative.Matched == alternative.Text.size()) complete_ = i;
  }
  if (!suits) Restart();
  return suits;
}

void TextMatcher::Restart() {
  for (Alternative& alternative : alternatives_) alternative.Matched = 0;
}

}  // namespace qx
