#pragma once

namespace qx {

// Rebuilds g_netmail_index and the file-attach list from the NetMail folder and the static queue, for the current
// event. It also switches the "Mail" and "Fax" indicators, packs the static queue when that is due, and runs the
// remote requests it finds.
//
// Alt-Q abandons the scan and leaves the index empty. The program ends when the folder holds too many messages or one
// of the work files fails.
void ScanNetmailFolder();

}  // namespace qx
