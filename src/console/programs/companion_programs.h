// The programs of the installation that the console starts. One that cannot be started is logged, and the mailer goes
// on.
#pragma once

namespace qx {

// QV2.EXE. An exit code other than 0 says that it changed the mail.
void RunMessageEditor();

// ZODERIR2.EXE. Its exit code says whether the configuration is to be read again, and the outbound mail rescanned.
void RunSetupProgram();

// QXNC2.EXE. A rescan follows, since the nodelist may have changed.
void RunNodelistManager();

}  // namespace qx
