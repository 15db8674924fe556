/*
 * Gathers the numeric parameters of an escape sequence as its characters arrive: Open leaves a
 * single parameter of 0, and Collect extends the last one or adds another.
 */
#include "terminal/emulation/escape_sequence.h"

#include "foundation/text/char_set.h"

namespace qx {
namespace {

constexpr CharSet kPassedOver = " ABCDEFGLMNOPabcdefglmnopTS#+-><.?=";

}  // namespace

void EscapeSequence::Open() {
  open_ = true;
  introducer_ = Introducer::kNone;
  count_ = 1;
  parameters_[0] = 0;
}

bool EscapeSequence::Collect(char c, size_t limit) {
  if (kDigits.Has(c)) {
    uint32_t& parameter = parameters_[count_ - 1];
    // The digits 1 and 2 give 1, then 12.
    parameter = parameter * 10 + (c - '0');
    return true;
  }
  if (c == ';' || c == ',') {
    if (count_ < limit) parameters_[count_++] = 0;
    return true;
  }
  return kPassedOver.Has(c);
}

}  // namespace qx
