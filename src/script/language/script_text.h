// The arguments of script commands, and the variables in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/process/command_line.h"
#include "foundation/text/macros.h"

namespace qx {

// A text in which what the operator wrote stays apart from literal values that came from outside. Only the former is
// ever expanded, split or interpreted.
class ScriptText {
 public:
  using Piece = CommandLine::Piece;

  ScriptText() = default;
  explicit ScriptText(std::string_view written) { Add({std::string(written)}); }

  ScriptText& Add(const Piece& piece);
  ScriptText& Append(const ScriptText& text);

  [[nodiscard]] ScriptText WithMacros(PathForm form = PathForm::kProgram) const;
  [[nodiscard]] ScriptText Cut(size_t length) const;

  // A literal value stays within its word, whatever it holds.
  std::vector<ScriptText> Words() const;

  // No literal value can lead out of the directory that the operator wrote, or stand for other files.
  bool SafeAsFileName() const;

  std::string Plain() const;
  const std::vector<Piece>& Pieces() const { return pieces_; }

 private:
  std::vector<Piece> pieces_;
};

struct ScriptVariables {
  // The last line received while waiting. Always a literal value.
  std::string LastStr = {};
  std::string SysNum = {};
  // It may have been made from LastStr.
  ScriptText DialNum = {};
  std::string SysAddr = {};
  int LastErrorLevel = 0;
};

// Phone numbers come from the nodelist. They may steer the modem, but not a shell or a path.
enum class PhoneNumbers : uint8_t { kAsWritten, kLiteral };

// Replaces each "$[NAME]" that is a variable with a value. Values are not looked at again.
ScriptText ExpandScriptVariables(std::string_view text, const ScriptVariables& variables,
                                 PhoneNumbers numbers = PhoneNumbers::kAsWritten);

}  // namespace qx
