#pragma once

namespace qx {

// Takes the program from its command line to the main loop or the terminal.
[[noreturn]] void MailerMain();

}  // namespace qx
