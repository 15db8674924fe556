#include "session/request/request_password_record.h"

#include <algorithm>

#include "foundation/text/bytes.h"

namespace qx {
namespace {

constexpr uint8_t kActive = 0x01;

}  // namespace

void RequestPasswordEntry::Encode(std::span<uint8_t, kSize> bytes) const {
  ByteWriter out;
  out.Asciiz(Name, kMaxName + 1);
  out.Asciiz(Password, kMaxPassword + 1);
  out.U8(Active ? kActive : 0);
  std::ranges::copy(out.View(), bytes.begin());
}

RequestPasswordEntry RequestPasswordEntry::Decode(std::span<const uint8_t, kSize> bytes) {
  ByteReader in(bytes);
  return {.Name = in.Asciiz(kMaxName + 1).substr(0, kMaxName),
          .Password = in.Asciiz(kMaxPassword + 1).substr(0, kMaxPassword),
          .Active = (in.U8() & kActive) != 0};
}

}  // namespace qx
