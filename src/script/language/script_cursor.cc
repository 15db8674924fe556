#include "script/language/script_cursor.h"

#include <algorithm>

#include "foundation/text/net_address.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr char kLabelMark = ':';
constexpr char kJumpMark = '>';
constexpr size_t kMaxLabelLength = 23;
// Only whether a label is an address matters, not which.
constexpr uint16_t kAnyZone = 1;

std::string NormalLabel(std::string_view label) { return LowerCaseStr(CutText(label, kMaxLabelLength)); }

bool IsName(std::string_view label) { return !label.empty() && CharSet::Range('a', 'z').Has(label.front()); }

}  // namespace

std::optional<std::string> ScriptCursor::LabelOf(std::string_view token) {
  if (token.size() < 2 || token.front() != kLabelMark) return std::nullopt;
  return NormalLabel(token.substr(1));
}

std::optional<std::string> ScriptCursor::JumpTargetOf(std::string_view token) {
  if (!token.starts_with(kJumpMark)) return std::nullopt;
  return NormalLabel(token.substr(1));
}

std::string ScriptCursor::NextToken() {
  if (inline_ && (inline_->Scope == InlineScope::kWholeLine || inline_->Position == 0)) {
    if (const std::string word = NextWord(); !word.empty()) return LowerCaseStr(word);
  }
  inline_.reset();
  return LowerCaseStr(reader_.Word());
}

std::string ScriptCursor::NextWord() {
  return inline_ ? NextBlankWord(inline_->Position, inline_->Text) : reader_.WordOnLine();
}

std::string ScriptCursor::RestOfLine() {
  if (!inline_) return reader_.RestOfLine();
  const size_t end = inline_->Text.size();
  return TrimText(inline_->Text.substr(std::min(std::exchange(inline_->Position, end), end)));
}

void ScriptCursor::SetInlineLine(std::string line, InlineScope scope) { inline_ = {std::move(line), scope}; }

std::optional<std::string> ScriptCursor::PassLabel(std::string_view label) {
  inline_.reset();
  const std::string name = NormalLabel(label);
  std::optional<std::string> error = NoteLabel(name);
  if (!error && !IsName(name)) section_active_ = name == called_address_;
  return error;
}

std::optional<std::string> ScriptCursor::GotoLabel(std::string_view label) {
  inline_.reset();
  const std::string name = NormalLabel(label);
  const auto noted = label_lines_.find(name);
  if (noted != label_lines_.end() && SeekNotedLabel(name, noted->second)) return std::nullopt;
  return ScanForLabel(name);
}

std::optional<std::string> ScriptCursor::NoteLabel(const std::string& label) {
  if (IsName(label)) {
    label_lines_.try_emplace(label, reader_.LineNumber());
  } else if (!ParseAddress(label, kAnyZone)) {
    return "Invalid script label: " + label;
  }
  return std::nullopt;
}

bool ScriptCursor::SeekNotedLabel(const std::string& label, int line) {
  reader_.Rewind();
  for (std::string word = reader_.Word(); !word.empty(); word = reader_.Word()) {
    if (reader_.LineNumber() == line && LabelOf(word) == label) return true;
  }
  return false;
}

std::optional<std::string> ScriptCursor::ScanForLabel(const std::string& label) {
  reader_.Rewind();
  bool in_case = false;
  for (std::string word = reader_.Word(); !word.empty(); word = reader_.Word()) {
    if (EqualsIgnoreCase(word, in_case ? "endcase" : "case")) in_case = !in_case;
    const std::optional<std::string> found = in_case ? std::nullopt : LabelOf(word);
    if (!found) continue;
    if (std::optional<std::string> error = NoteLabel(*found)) return error;
    if (*found == label && IsName(label)) return std::nullopt;
  }
  return "Script label not found: " + label;
}

}  // namespace qx
