#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/window.h"

namespace qx {

// The window that shows a fax coming in, for as long as the object lives.
class FaxWindow {
 public:
  FaxWindow();

  void ShowSender(std::string_view station_id, int rate) const;
  void ShowFileName(std::string_view path) const;
  void ShowPage(int page) const;
  void ShowProgress(int64_t bytes, int32_t cps) const;
  void ShowSessionTime() const;

  // One that begins with a log class is logged, and shown without it.
  void Message(std::string_view text) const;

 private:
  void ShowValue(int row, std::string_view text) const;

  Window window_;
};

}  // namespace qx
