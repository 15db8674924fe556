// The commands of the script language, by subject. Each reads its own arguments.
#pragma once

#include <span>
#include <string_view>

#include "script/language/script_state.h"

namespace qx {

struct ScriptCommand {
  std::string_view Word;
  void (*Run)(DialScript& script);
};

// Null for an unknown word. It must be in lower case.
const ScriptCommand* FindScriptCommand(std::string_view word);

std::span<const ScriptCommand> FlowCommands();
std::span<const ScriptCommand> LineCommands();
std::span<const ScriptCommand> WaitCommands();
std::span<const ScriptCommand> TransferCommands();
std::span<const ScriptCommand> SessionCommands();
std::span<const ScriptCommand> FileCommands();

enum class SessionEnd : bool { kFailed, kOk };

// Settles and records the session that the script has conducted itself. That ends the run.
void ScriptSessionEnd(DialScript& script, SessionEnd end);

}  // namespace qx
