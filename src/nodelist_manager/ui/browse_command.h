#pragma once

namespace qx {

// Lets the operator look up one system after another in the database, until Esc.
void BrowseNodelistCommand();

}  // namespace qx
