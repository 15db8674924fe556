#include "session/handshake/flag_lists.h"

#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr int kV32Rate = 9600;
constexpr int kHst14Rate = 14400;
constexpr int kHst16Rate = 16800;

std::string_view HstFlag(int rate) {
  if (rate == kHst16Rate) return "H16";
  return rate == kHst14Rate ? "H14" : "HST";
}

}  // namespace

std::string ModemFlagsFromConnect(std::string_view connect_line, int bit_rate) {
  std::string flags;
  const auto add_if = [&](std::string_view shown, std::string_view flag) {
    if (!Contains(connect_line, shown)) return;
    if (!flags.empty()) flags += ',';
    flags += flag;
  };
  add_if("HST", HstFlag(bit_rate));
  add_if("MNP", "MNP");
  add_if("V42B", "V42B");
  add_if("V32", bit_rate <= kV32Rate && !Contains(connect_line, "V32B") ? "V32" : "V32B");
  return flags;
}

std::string JoinFlagLists(std::initializer_list<std::string_view> lists) {
  std::string joined;
  for (const std::string_view list : lists) {
    const size_t first = list.find_first_not_of(',');
    if (first == std::string_view::npos) continue;
    joined += ',';
    joined += list.substr(first, list.find_last_not_of(',') - first + 1);
  }
  return joined.empty() ? joined : joined + ',';
}

}  // namespace qx
