/*
 * Walks the address and user indexes of the shared database, turning each raw entry into a decoded
 * key and a reference to its data. Search sets the position in path_ and Next moves on from it.
 */
#include "line/nodelist/nodelist_cursor.h"

#include "line/nodelist/nodelist_database.h"

namespace qx {
namespace {

template <typename Entry>
std::optional<Entry> Decoded(const std::optional<TaEntry>& found) {
  if (!found) return std::nullopt;
  return Entry{decltype(Entry::Key)::Decode(found->Key()), NodeDataRef::Unpack(found->Reference())};
}

}  // namespace

std::optional<NodelistEntry> NodelistCursor::Search(const NetAddress& address) {
  return Decoded<NodelistEntry>(g_nodelist_database.AddressIndex.TaSearchKey(path_, MakeNodelistSearchKey(address)));
}

// Looks for point 65535, the last that the node can have. If that very entry exists it still
// belongs to the node, so one more step is taken.
std::optional<NodelistEntry> NodelistCursor::SkipNode(NetAddress address) {
  address.Point = kHighest;
  const std::optional<NodelistEntry> entry = Search(address);
  return entry && entry->Key.Address == address ? Next() : entry;
}

std::optional<NodelistEntry> NodelistCursor::Next() {
  return Decoded<NodelistEntry>(g_nodelist_database.AddressIndex.TaNextKey(path_));
}

std::optional<UserlistEntry> UserlistCursor::Search(std::string_view name) {
  return Decoded<UserlistEntry>(g_nodelist_database.UserIndex.TaSearchKey(path_, name));
}

std::optional<UserlistEntry> UserlistCursor::Next() {
  return Decoded<UserlistEntry>(g_nodelist_database.UserIndex.TaNextKey(path_));
}

}  // namespace qx
