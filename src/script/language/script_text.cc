#include "script/language/script_text.h"

#include <algorithm>

#include "foundation/text/macros.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr std::string_view kVariableStart = "$[";
constexpr char kVariableEnd = ']';
constexpr CharSet kSeparatorsAndWildcards = "\\/:*?";

ScriptText Literal(const std::string& value) { return ScriptText().Add({value, true}); }

ScriptText ValueOf(std::string_view written_name, const ScriptVariables& variables, PhoneNumbers numbers) {
  const std::string name = UpperCaseStr(TrimRightText(written_name));
  const bool literal = numbers == PhoneNumbers::kLiteral;
  if (name == "LASTSTR") return Literal(variables.LastStr);
  if (name == "SYSNUM") return literal ? Literal(variables.SysNum) : ScriptText(variables.SysNum);
  if (name == "DIALNUM") return literal ? Literal(variables.DialNum.Plain()) : variables.DialNum;
  if (name == "SYSADDR") return ScriptText(variables.SysAddr);
  if (name == "LASTERRORLEVEL") return ScriptText(std::to_string(variables.LastErrorLevel));
  return {};
}

}  // namespace

ScriptText& ScriptText::Add(const Piece& piece) {
  if (piece.Text.empty()) return *this;
  if (pieces_.empty() || pieces_.back().Literal != piece.Literal) {
    pieces_.push_back(piece);
  } else {
    pieces_.back().Text += piece.Text;
  }
  return *this;
}

ScriptText& ScriptText::Append(const ScriptText& text) {
  for (const Piece& piece : text.pieces_) Add(piece);
  return *this;
}

ScriptText ScriptText::WithMacros(PathForm form) const {
  ScriptText expanded;
  for (const Piece& piece : pieces_) expanded.Add(piece.Literal ? piece : Piece{ExpandMacros(piece.Text, form)});
  return expanded;
}

ScriptText ScriptText::Cut(size_t length) const {
  ScriptText cut;
  for (const Piece& piece : pieces_) {
    cut.Add({CutText(piece.Text, length), piece.Literal});
    length -= std::min(length, piece.Text.size());
  }
  return cut;
}

std::vector<ScriptText> ScriptText::Words() const {
  std::vector<ScriptText> words(1);
  for (const Piece& piece : pieces_) {
    for (const char c : piece.Text) {
      if (piece.Literal || !kBlankAndControls.Has(c)) {
        words.back().Add({std::string(1, c), piece.Literal});
      } else if (!words.back().pieces_.empty()) {
        words.emplace_back();
      }
    }
  }
  if (words.back().pieces_.empty()) words.pop_back();
  return words;
}

bool ScriptText::SafeAsFileName() const {
  return std::ranges::all_of(pieces_, [](const Piece& piece) {
    return !piece.Literal || (NoCharInSet(piece.Text, kSeparatorsAndWildcards) && !Contains(piece.Text, ".."));
  });
}

std::string ScriptText::Plain() const {
  std::string text;
  for (const Piece& piece : pieces_) text += piece.Text;
  return text;
}

ScriptText ExpandScriptVariables(std::string_view text, const ScriptVariables& variables, PhoneNumbers numbers) {
  ScriptText expanded;
  while (!text.empty()) {
    const size_t end = text.starts_with(kVariableStart) ? text.find(kVariableEnd) : std::string_view::npos;
    const ScriptText value = end == std::string_view::npos
                                 ? ScriptText()
                                 : ValueOf(text.substr(0, end).substr(kVariableStart.size()), variables, numbers);
    const bool replaced = !value.Pieces().empty();
    expanded.Append(replaced ? value : ScriptText(text.substr(0, 1)));
    text.remove_prefix(replaced ? end + 1 : 1);
  }
  return expanded;
}

}  // namespace qx
