#pragma once

namespace qx {

// Asks for an errorlevel and ends the mailer with it; returns only after Esc.
void ConsoleExitDialog();

}  // namespace qx
