#pragma once

#include <map>
#include <string>

#include "foundation/text/net_address.h"
#include "line/nodelist/node_record.h"

namespace qx {

// What routing needs to know of a nodelist entry. Of an unlisted address everything is empty.
struct NodeFacts {
  bool Found = false;
  bool HasPhone = false;  // One that can be dialled.
  NodeType Type = NodeType::kNode;
  NetAddress Address;
  NetAddress Boss;  // The system that routes for this one; its net is 0 when there is none.
  uint16_t Cost = 0;
  std::string FlagText;  // Framed by commas.

  bool IsDown() const { return Type == NodeType::kDown; }
  bool IsCallable() const { return HasPhone && !IsDown() && Type != NodeType::kPrivate && Type != NodeType::kHold; }
  bool IsZoneOrRegion() const { return Type == NodeType::kZone || Type == NodeType::kRegion; }
  bool IsHostOrAbove() const { return Type == NodeType::kHost || IsZoneOrRegion(); }
};

// Reads each address from the nodelist once. It lives for one preparation.
class NodeCache {
 public:
  // The reference stays valid as long as the cache.
  const NodeFacts& LookupNodeCached(const NetAddress& address);

 private:
  std::map<NetAddress, NodeFacts> nodes_;
};

}  // namespace qx
