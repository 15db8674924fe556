/*
 * Turns nodelist entries into NodeFacts and keeps them by address, unlisted addresses included, so
 * that repeated questions cost no further lookup.
 */
#include "mail/outbound/node_cache.h"

#include <optional>

#include "line/nodelist/node_lookup.h"

namespace qx {
namespace {

NodeFacts ReadNodeFacts(const NetAddress& address) {
  const std::optional<ListedNode> node = LookupNode(address, PhoneLookup::kTranslated);
  if (!node) return {};
  // The boss takes its zone from the address asked for, as the record supplies only net and node.
  return {.Found = true,
          .HasPhone = !node->Phone.empty() && node->Phone.front() != '-' && !IsZeroNumber(node->Phone),
          .Type = node->Type,
          .Address = node->Address,
          .Boss = {address.Zone, node->BossNet, node->BossNode, 0},
          .Cost = node->Cost,
          .FlagText = g_nodelist.NodeFlagText};
}

}  // namespace

const NodeFacts& NodeCache::LookupNodeCached(const NetAddress& address) {
  const auto [place, is_new] = nodes_.try_emplace(address);
  if (is_new) place->second = ReadNodeFacts(address);
  // Later insertions do not move the elements of a std::map, so callers may hold several of these
  // references at once.
  return place->second;
}

}  // namespace qx
