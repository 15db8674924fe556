#pragma once

namespace qx {

// Lets the user page through the scroll-back store, write it to a file or drop it. The line is not read meanwhile. An
// Alt-Q that ends it is left waiting.
void ScrollbackViewer();

}  // namespace qx
