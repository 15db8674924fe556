#pragma once

namespace qx {

// Lists the messages and polls of the bundle in `slot`, and counts the files that they attach and request.
void ShowBundleContents(int slot);

}  // namespace qx
