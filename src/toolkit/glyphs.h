#pragma once

// The line-drawing and block characters of code page 437.

namespace qx::glyph {

inline constexpr char kHorizontal = '\xC4';
inline constexpr char kVertical = '\xB3';
inline constexpr char kTopLeft = '\xDA';
inline constexpr char kTopRight = '\xBF';
inline constexpr char kBottomLeft = '\xC0';
inline constexpr char kBottomRight = '\xD9';
inline constexpr char kLeftTee = '\xC3';
inline constexpr char kRightTee = '\xB4';
inline constexpr char kTopTee = '\xC2';
inline constexpr char kBottomTee = '\xC1';
inline constexpr char kCross = '\xC5';

inline constexpr char kLightShade = '\xB0';
inline constexpr char kMediumShade = '\xB1';
inline constexpr char kDarkShade = '\xB2';
inline constexpr char kFullBlock = '\xDB';
inline constexpr char kSquare = '\xFE';

inline constexpr char kUpArrow = '\x18';
inline constexpr char kDownArrow = '\x19';
inline constexpr char kRightArrow = '\x1A';
inline constexpr char kLeftArrow = '\x1B';

}  // namespace qx::glyph
