#pragma once

// The programs that the operator starts from the terminal. Screen and cursor are as they were afterwards.

namespace qx {

// The command processor. The port stays open; without carrier DTR is low meanwhile.
void TerminalOsShell();

// Asks for parameters and runs the configured editor, with the port closed.
void RunExternalEditor();

}  // namespace qx
