/*
 * Converts a session password record to and from its 18 bytes on disk: address, password, options.
 */
#include "session/handshake/password_record.h"

#include <algorithm>

#include "foundation/text/bytes.h"
#include "foundation/text/strings.h"

namespace qx {

void SessionPasswordRecord::Encode(std::span<uint8_t, kSize> bytes) const {
  ByteWriter out;
  Address.Encode(out);
  out.Asciiz(Password, kMaxPassword + 1);
  out.U8(static_cast<uint8_t>(Options.bits()));
  std::ranges::copy(out.View(), bytes.begin());
}

SessionPasswordRecord SessionPasswordRecord::Decode(std::span<const uint8_t, kSize> bytes) {
  ByteReader in(bytes);
  SessionPasswordRecord record;
  record.Address = NetAddress::Decode(in);
  record.Password = TrimTrailing(in.Asciiz(kMaxPassword));
  // Encode gives the password nine bytes, eight characters and a terminator; skipping the ninth
  // puts the reader on the options byte.
  in.Skip(1);
  record.Options = Flags<PasswordFlag>::FromBits(in.U8());
  return record;
}

}  // namespace qx
