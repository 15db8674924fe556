// qx2, the mailer.

#include "platform/process.h"
#include "programs/qx2/start_sequence.h"
#include "programs/qx2/wiring.h"

// Stores the arguments and wires the hooks before MailerMain, which does not return.
int main(int argc, char** argv) {
  qx::SetProgramArguments(argc, argv);
  qx::WireHooks();
  qx::MailerMain();
}
