#pragma once

namespace qx {

// Lets the operator change, add and delete the marks of NODIAL.QX, which is written when the editor closes.
void EditUndialableList();

}  // namespace qx
