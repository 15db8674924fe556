#pragma once

namespace qx {

// Runs the command processor for the operator, and puts the screen back afterwards.
void NodeMgrOsShell();

}  // namespace qx
