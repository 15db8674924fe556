#pragma once

#include <string>

namespace qx {

// What the rest of the program sees of the nodelist database.
struct NodelistState {
  bool NodelistOpen = false;
  bool UserlistOpen = false;      // The database has an index of sysop names.
  bool ShiftPhoneDigits = false;  // The control file said SWEPULSE.

  // The flags of the node that LookupNode found last, in upper case and framed by commas (",CM,XA,"), or empty.
  std::string NodeFlagText;
};
// Written by: line/address, line/nodelist.
inline NodelistState g_nodelist;

// Opens the database for the mailer, afresh when it is open; nothing cached survives. Returns only when it is usable:
// otherwise the reason is written to the console or to TABLEACC.ERR, and the program ends.
void OpenNodelist();

// Closes the database, so that a child program can compile it. Harmless when it is closed.
void CloseNodelist();

}  // namespace qx
