#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/text/net_address.h"
#include "line/nodelist/node_record.h"

namespace qx {

// The file that an index key points into.
enum class NodeSource : uint8_t {
  kRawNodelist = 0x00,
  kInternalDatabase = 0x01,  // QXNODE.QXA
  kPrivateList = 0x10,       // QXNET.PVT
  kPointList = 0x20,         // QXPOINT.PVT
};

// Where an entry's data are: a record number, or the file offset of the system name in a line of text.
struct NodeDataRef {
  static constexpr int kPositionBits = 24;
  static constexpr uint32_t kMaxPosition = (1U << kPositionBits) - 1;

  NodeSource Source = NodeSource::kRawNodelist;
  uint32_t Position = 0;

  [[nodiscard]] uint32_t Pack() const { return static_cast<uint32_t>(Source) << kPositionBits | Position; }
  static NodeDataRef Unpack(uint32_t packed) {
    return {static_cast<NodeSource>(packed >> kPositionBits), packed & kMaxPosition};
  }
  bool operator==(const NodeDataRef&) const = default;
};

// The key of NODELIST.QXX. Keys sort by address, and the index holds one for each address.
struct NodelistKey {
  static constexpr size_t kSize = 14;

  NetAddress Address;
  uint16_t BossNet = 0;
  uint16_t BossNode = 0;
  NodeType Type = NodeType::kNode;

  [[nodiscard]] std::string Encode() const;
  static NodelistKey Decode(std::string_view bytes);
};

// The key of USERLIST.QXX. Keys sort by name, then by address.
struct UserKey {
  static constexpr size_t kSize = 24;
  static constexpr size_t kNameSize = 15;

  std::string Name;  // "DOE JOE", padded with blanks to kNameSize.
  NetAddress Address;
  NodeType Type = NodeType::kNode;

  [[nodiscard]] std::string Encode() const;
  static UserKey Decode(std::string_view bytes);
};

// The address part of a NodelistKey, which sorts just before the key of that address.
std::string MakeNodelistSearchKey(const NetAddress& address);

// The user key of an entry's sysop, whose name may be written with "_" for blanks.
UserKey MakeUserKey(std::string_view sysop, const NodelistKey& entry);

}  // namespace qx
