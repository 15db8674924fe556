/*
 * Searches the command groups in the order listed by exact comparison; the first match wins and is
 * returned as a pointer into its table.
 */
#include "script/commands/commands.h"

namespace qx {

const ScriptCommand* FindScriptCommand(std::string_view word) {
  for (const std::span<const ScriptCommand> group :
       {FlowCommands(), LineCommands(), WaitCommands(), TransferCommands(), SessionCommands(), FileCommands()}) {
    for (const ScriptCommand& command : group) {
      if (command.Word == word) return &command;
    }
  }
  return nullptr;
}

}  // namespace qx
