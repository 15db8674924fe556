// The control characters by name.
#pragma once

namespace qx::ascii {

inline constexpr char kNul = 0x00;
inline constexpr char kSoh = 0x01;
inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;
inline constexpr char kEot = 0x04;
inline constexpr char kEnq = 0x05;
inline constexpr char kAck = 0x06;
inline constexpr char kBel = 0x07;
inline constexpr char kBs = 0x08;
inline constexpr char kTab = 0x09;
inline constexpr char kLf = 0x0A;
inline constexpr char kVt = 0x0B;
inline constexpr char kFf = 0x0C;
inline constexpr char kCr = 0x0D;
inline constexpr char kSo = 0x0E;
inline constexpr char kSi = 0x0F;
inline constexpr char kDle = 0x10;
inline constexpr char kXon = 0x11;
inline constexpr char kDc2 = 0x12;
inline constexpr char kXoff = 0x13;
inline constexpr char kDc4 = 0x14;
inline constexpr char kNak = 0x15;
inline constexpr char kSyn = 0x16;
inline constexpr char kEtb = 0x17;
inline constexpr char kCan = 0x18;
inline constexpr char kEm = 0x19;
inline constexpr char kSub = 0x1A;
inline constexpr char kEsc = 0x1B;
inline constexpr char kDel = 0x7F;

}  // namespace qx::ascii
