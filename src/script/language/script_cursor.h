#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "script/language/script_reader.h"

namespace qx {

// The place in a script at which the run goes on: its words, its labels, and the command line that `ifbad` or `case`
// may have put in front of them.
class ScriptCursor {
 public:
  enum class InlineScope : uint8_t { kWholeLine, kOneCommand };

  // Node sections are compared with `called_address` as texts.
  ScriptCursor(ScriptReader reader, std::string called_address)
      : reader_(std::move(reader)), called_address_(std::move(called_address)) {}

  // The next command word, label or jump, in lower case; empty at the end of the script.
  std::string NextToken();

  // The arguments of that command, from its own line only.
  std::string NextWord();
  std::string RestOfLine();

  // `line` is run before the script goes on.
  void SetInlineLine(std::string line, InlineScope scope);

  // These take a label without its mark, and return the text of a script error, or none.
  // The run has come to a label: a name is noted, an address begins a node section.
  [[nodiscard]] std::optional<std::string> PassLabel(std::string_view label);
  [[nodiscard]] std::optional<std::string> GotoLabel(std::string_view label);

  // False inside the section of a node that is not the called one.
  bool SectionActive() const { return section_active_; }
  void EndSection() { section_active_ = true; }

  ScriptReader& Reader() { return reader_; }
  const ScriptReader& Reader() const { return reader_; }

  // The label that a token defines, or jumps to.
  static std::optional<std::string> LabelOf(std::string_view token);
  static std::optional<std::string> JumpTargetOf(std::string_view token);

 private:
  struct InlineLine {
    std::string Text;
    InlineScope Scope = InlineScope::kWholeLine;
    size_t Position = 0;
  };

  std::optional<std::string> NoteLabel(const std::string& label);
  bool SeekNotedLabel(const std::string& label, int line);
  std::optional<std::string> ScanForLabel(const std::string& label);

  ScriptReader reader_;
  std::string called_address_;
  std::optional<InlineLine> inline_;
  std::map<std::string, int> label_lines_;
  bool section_active_ = true;
};

}  // namespace qx
