#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/window.h"

namespace qx {

// Who is called. Empty texts are left out.
struct DialInfo {
  std::string SystemName;
  std::string Location = {};
  std::string AddressText = {};
  std::string PhoneNumber;
  std::string FlagsText;
};

// The "Dialing" window: who is called, and the last few lines of progress. It is on the screen while it exists.
class DialWindow {
 public:
  explicit DialWindow(const DialInfo& info);
  DialWindow(const DialWindow&) = delete;
  DialWindow& operator=(const DialWindow&) = delete;
  ~DialWindow();

  // A text that repeats the last one only gets a counter: "RINGING (#3)".
  void AddLine(std::string_view text);

 private:
  explicit DialWindow(const std::vector<std::string>& heading);

  Window window_;
  std::string last_line_;
  int repeat_count_ = 1;
};

// The one that is open, or null.
DialWindow* CurrentDialWindow();

}  // namespace qx
