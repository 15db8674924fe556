// The programs of the installation that the console starts, beside qx2 or along PATH. One that cannot be started is
// logged, a missing one with what it is for and where it was looked for, and the mailer goes on.
#pragma once

namespace qx {

// qv2, the message editor. An exit code other than 0 says that it changed the mail.
void RunMessageEditor();

// zoderir2, the setup program. Its exit code says whether the configuration is to be read again, and the outbound mail
// rescanned.
void RunSetupProgram();

// qxnc2, the nodelist manager. A rescan follows, since the nodelist may have changed.
void RunNodelistManager();

}  // namespace qx
