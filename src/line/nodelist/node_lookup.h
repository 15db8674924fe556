#pragma once

#include <optional>

#include "foundation/text/net_address.h"
#include "line/nodelist/node_record.h"
#include "line/nodelist/nodelist.h"
#include "line/nodelist/nodelist_key.h"

namespace qx {

// What a lookup does with the node's phone number.
enum class PhoneLookup {
  kAsListed,    // Nothing.
  kPriced,      // Sets the record's cost from the phone table.
  kTranslated,  // Sets the cost, and rewrites the number as it is dialled from here.
};

// A node's record, with the index entry through which it was found.
struct ListedNode : NodeRecord {
  NodelistKey Key;
  NodeDataRef Reference;
};

// The nodelist entry of an address; none when it is unlisted or the database is closed. Zone 0 stands for the zone of
// the main address. Leaves the entry's flags in g_nodelist.NodeFlagText, which an unlisted address does not change.
// In the mailer, a number of the raw nodelist that holds a macro or a modem escape comes back as unpublished. A number
// of zeros alone, which marks a system without one, is neither priced nor translated: it stays as listed.
std::optional<ListedNode> LookupNode(NetAddress address, PhoneLookup phone = PhoneLookup::kAsListed);

// The record behind an index key, without a search. An internal record comes back as stored; of a line of text only
// the system name, location, sysop and source are filled in, with `address` as given.
std::optional<NodeRecord> ReadNodeByReference(NodeDataRef reference, const NetAddress& address = {});

}  // namespace qx
