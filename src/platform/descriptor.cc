/*
 * Closes the descriptor if one is held; a moved-from object holds -1 and closes nothing.
 */
#include "platform/descriptor.h"

#include <unistd.h>

namespace qx {

Descriptor::~Descriptor() {
  if (IsOpen()) close(number_);
}

}  // namespace qx
