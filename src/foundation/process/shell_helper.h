// The optional library VRX2PM, through which the program names and places its window on a graphical shell. Without it
// these functions do nothing and report failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qx {

// Loads the library from `directory`, else along the library path. Only the first call tries.
bool InitPmHelper(std::string_view directory);

void SetSessionTitle(std::string_view title);

struct SessionWindowPos {
  int32_t X = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  uint32_t Flags = 0;
};

std::optional<SessionWindowPos> QuerySessionWindowPos();
bool MoveSessionWindow(int32_t x, int32_t top);

}  // namespace qx
