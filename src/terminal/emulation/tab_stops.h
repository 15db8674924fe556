#pragma once

namespace qx {

// Tab stops are fixed: column 1, and every eighth after it.
inline constexpr int kTabWidth = 8;

// The first one right of `column`.
constexpr int NextTabStop(int column) { return column + kTabWidth - (column - 1) % kTabWidth; }

// The last one left of `column`; 1 when there is none.
constexpr int PreviousTabStop(int column) { return column > 1 ? NextTabStop(column - 1) - kTabWidth : 1; }

}  // namespace qx
