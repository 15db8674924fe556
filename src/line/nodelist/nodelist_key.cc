/*
 * Converts the keys of the address and user indexes to and from their fixed byte layouts. Both
 * layouts contain the address as four words with the high byte first; a user key puts the name
 * before it. Decode must read the fields in the order in which Encode writes them.
 */
#include "line/nodelist/nodelist_key.h"

#include "foundation/text/bytes.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr uint8_t kKeyMarker = 0xFF;

// The high bytes come first, so that keys sort as the addresses do.
void WriteAddress(const NetAddress& address, ByteWriter& out) {
  for (const uint16_t word : {address.Zone, address.Net, address.Node, address.Point}) out.BigU16(word);
}

// A braced list is evaluated from left to right, so the words are read in the order in which
// WriteAddress wrote them.
NetAddress ReadAddress(ByteReader& in) { return {in.BigU16(), in.BigU16(), in.BigU16(), in.BigU16()}; }

}  // namespace

std::string NodelistKey::Encode() const {
  ByteWriter out(kSize);
  WriteAddress(Address, out);
  out.U16(BossNet);
  out.U16(BossNode);
  out.U8(static_cast<uint8_t>(Type));
  out.U8(kKeyMarker);
  return std::string(AsText(out.View()));
}

// The marker byte that Encode puts last is not read.
NodelistKey NodelistKey::Decode(std::string_view bytes) {
  ByteReader in(AsBytes(bytes));
  return {ReadAddress(in), in.U16(), in.U16(), static_cast<NodeType>(in.U8())};
}

std::string UserKey::Encode() const {
  ByteWriter out(kSize);
  out.Text(FitText(Name, kNameSize));
  WriteAddress(Address, out);
  out.U8(static_cast<uint8_t>(Type));
  return std::string(AsText(out.View()));
}

UserKey UserKey::Decode(std::string_view bytes) {
  ByteReader in(AsBytes(bytes));
  return {std::string(AsText(in.Raw(kNameSize))), ReadAddress(in), static_cast<NodeType>(in.U8())};
}

std::string MakeNodelistSearchKey(const NetAddress& address) {
  ByteWriter out(NetAddress::kSize);
  WriteAddress(address, out);
  return std::string(AsText(out.View()));
}

// Moves the last word to the front: "John_van_Doe" becomes "DOE JOHN VAN". Blanks are trimmed
// after "_" is replaced, so a trailing "_" does not count as a word break. A name of one word
// stays as it is.
UserKey MakeUserKey(std::string_view sysop, const NodelistKey& entry) {
  std::string name = UpperCaseStr(TrimBlanks(ReplaceChar(sysop, '_', ' ')));
  if (const size_t blank = name.rfind(' '); blank != std::string::npos) {
    name = name.substr(blank + 1) + ' ' + name.substr(0, blank);
  }
  return {FitText(name, UserKey::kNameSize), entry.Address, entry.Type};
}

}  // namespace qx
