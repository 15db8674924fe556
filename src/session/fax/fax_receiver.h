// Receiving the pages of a fax from the modem into a file.
#pragma once

#include <optional>
#include <string>

#include "session/fax/fax_format.h"
#include "session/fax/fax_window.h"
#include "transfer/support/connection.h"

namespace qx {

struct ReceivedFax {
  std::string Path;
  FaxFormat Format;
  int Pages = 0;
};

// Takes a fax from a modem on `line` that has just reported one, asking for each page with DC2, and stores it in a
// .FAX file. The sender's identification becomes the remote's location. After a failure no file is left.
std::optional<ReceivedFax> ReceiveFaxPages(const FaxWindow& window, Connection& line);

}  // namespace qx
