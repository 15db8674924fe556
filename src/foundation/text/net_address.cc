#include "foundation/text/net_address.h"

#include "foundation/text/numbers.h"

namespace qx {
namespace {

constexpr size_t kMaxNodeDigits = 5;

std::optional<uint16_t> ReadWord(std::string_view text, int32_t lowest) {
  const std::optional<int32_t> number = ParseInteger(text);
  if (!number || *number < lowest || *number > UINT16_MAX) return std::nullopt;
  return *number;
}

// Where `separator` first stands, unless that is the very beginning.
std::optional<size_t> FindSeparator(std::string_view text, char separator) {
  const size_t index = text.find(separator);
  if (index == 0 || index == std::string_view::npos) return std::nullopt;
  return index;
}

}  // namespace

void NetAddress::Encode(ByteWriter& out) const {
  for (const uint16_t word : {Zone, Net, Node, Point}) out.U16(word);
}

NetAddress NetAddress::Decode(ByteReader& in) { return {in.U16(), in.U16(), in.U16(), in.U16()}; }

std::string AddressToText(const NetAddress& address) {
  std::string text =
      std::to_string(address.Zone) + ':' + std::to_string(address.Net) + '/' + std::to_string(address.Node);
  if (address.Point != 0) text += '.' + std::to_string(address.Point);
  return text;
}

bool ParseAddressText(std::string_view text, NetAddress& address, uint16_t default_zone) {
  text = text.substr(0, text.find('@'));
  address.Net = 0;
  address.Node = 0;

  if (const auto colon = FindSeparator(text, ':')) {
    address.Zone = ReadWord(text.substr(0, *colon), 1).value_or(address.Zone);
    text.remove_prefix(*colon + 1);
  } else {
    address.Zone = default_zone;
  }

  if (const auto dot = FindSeparator(text, '.')) {
    address.Point = ReadWord(text.substr(*dot + 1), 0).value_or(address.Point);
    text = text.substr(0, *dot);
  } else {
    address.Point = 0;
  }

  const auto slash = FindSeparator(text, '/');
  if (!slash) return false;
  const auto net = ReadWord(text.substr(0, *slash), 1);
  const auto node = ReadWord(text.substr(*slash + 1, kMaxNodeDigits), 0);
  if (!net || !node) return false;
  address.Net = *net;
  address.Node = *node;
  return true;
}

std::optional<NetAddress> ParseAddress(std::string_view text, uint16_t default_zone) {
  NetAddress address;
  if (!ParseAddressText(text, address, default_zone)) return std::nullopt;
  return address;
}

}  // namespace qx
