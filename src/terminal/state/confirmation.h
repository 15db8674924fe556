// A question that the operator confirms or cancels.
#pragma once

#include <string>

namespace qx {

struct Confirmation {
  std::string Title = {};
  std::string Message;
  std::string Detail = {};
  bool PreselectCancel = false;
  int TimeoutTenths = 600;
};

// Asks with the buttons OK and Cancel; true for OK.
bool Confirm(const Confirmation& confirmation);

}  // namespace qx
