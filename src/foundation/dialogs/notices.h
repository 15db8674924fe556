// The small boxes that screens of every kind keep showing.
#pragma once

#include <string_view>

namespace qx {

inline constexpr int kNoticeTenths = 300;

struct Notice {
  std::string_view Title;
  std::string_view Message;
  std::string_view Detail = {};
  int TimeoutTenths = kNoticeTenths;
};

// Shows the notice above a single button.
void Inform(const Notice& notice, std::string_view button = "Cancel");

enum class DefaultAnswer : bool { kCancel, kOk };

// True for OK; false for Cancel, Esc and the time-out.
bool Confirm(const Notice& notice, DefaultAnswer answer = DefaultAnswer::kOk);

// Shows LastKesError with the name of the file. Returns false.
bool FileErrorNotice(std::string_view name);

}  // namespace qx
