#pragma once

#include <string>
#include <vector>

#include "support/mail_folder.h"

namespace qx::test {

// The station 2:280/10 that all targets run in. Beside MailFolder's directories it has NODES with the small nodelist,
// and PUB with the files on request, of which CLUB.ZIP needs the password SESAME. The session password of 2:280/2 is
// BRAVO. SYS/SECRET is for nobody.
class FuzzStation : public MailFolder {
 public:
  // What mail sessions and the unpacker may change.
  static const std::vector<std::string> kWorkFiles;

  FuzzStation();

  // Undoes what the last input did to the files and to the program's state.
  void Reset();

  // Routes and bundles what is in the NetMail folder.
  static void PrepareMail();

  // All that is to be sent lies in one of these directories, and the secret is unharmed.
  void RequireSendsOnlyFrom(const std::vector<std::string>& directories) const;

 private:
  void WriteSystemFiles() const;
};

}  // namespace qx::test
