#pragma once

namespace qx {

// For a received BEL.
void TerminalBell();

// Sounds only when the configuration asks for it.
void TransferDoneAlert();

}  // namespace qx
