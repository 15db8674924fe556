/*
 * Feeds strings to the port byte by byte through `ComPutChar`, which does its own waiting, and
 * then yields a time slice.
 */
#include "line/port/send_text.h"

#include "foundation/text/ascii.h"
#include "foundation/time/deadline.h"
#include "line/port/port.h"

namespace qx {
namespace {

void PutEscaped(std::string_view text, std::string_view password) {
  bool escaped = false;
  for (const char c : text) {
    if (!escaped) {
      escaped = c == '~';
      if (!escaped) ComPutChar(c == '|' ? ascii::kCr : c);
      continue;
    }
    escaped = false;
    if (c == '~' || c == '|') ComPutChar(c);
    if (c == 'B' || c == 'b') ComPutChar(ascii::kTab);
    // The inner call gets an empty password, so a "~P" inside the password sends nothing and the
    // recursion ends.
    if (c == 'P' || c == 'p') PutEscaped(password, "");
    if (c == '!') DelayTenths(kTenthsPerSecond);
  }
}

}  // namespace

void ComSendString(std::string_view text) {
  for (const char c : text) ComPutChar(c);
  GiveTimeSlice();
}

void ComSendEscaped(std::string_view text, std::string_view password) {
  PutEscaped(text, password);
  GiveTimeSlice();
}

}  // namespace qx
