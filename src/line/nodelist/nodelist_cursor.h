#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/text/net_address.h"
#include "line/nodelist/index_file.h"
#include "line/nodelist/nodelist_key.h"

namespace qx {

// Cursors walk the indexes of the open database in key order; while it is closed they find nothing. Each has its own
// position, which lookups do not disturb and a copy keeps. A cursor that is new, has passed the last key, or has seen
// the database reopened or changed, goes on with the first key.

struct NodelistEntry {
  NodelistKey Key;
  NodeDataRef Reference;
};

// A position in the address index.
class NodelistCursor {
 public:
  // The entry of `address`, or else the first one after it.
  std::optional<NodelistEntry> Search(const NetAddress& address);
  // The first entry that is beyond the zone, the net or the node of `address`, with all that belongs to it.
  std::optional<NodelistEntry> SkipZone(uint16_t zone) { return SkipNet({zone, kHighest}); }
  std::optional<NodelistEntry> SkipNet(const NetAddress& address) {
    return SkipNode({address.Zone, address.Net, kHighest});
  }
  std::optional<NodelistEntry> SkipNode(NetAddress address);
  std::optional<NodelistEntry> Next();

 private:
  static constexpr uint16_t kHighest = UINT16_MAX;

  TaSearchPath path_;
};

struct UserlistEntry {
  UserKey Key;
  NodeDataRef Reference;
};

// A position in the index of sysop names.
class UserlistCursor {
 public:
  // The first entry whose name ("DOE JOE") begins with `name`, or else the first one after it.
  std::optional<UserlistEntry> Search(std::string_view name);
  std::optional<UserlistEntry> Next();

 private:
  TaSearchPath path_;
};

}  // namespace qx
