#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

// The files of the nodelist directory that make up the database.
inline constexpr std::string_view kAddressIndexName = "NODELIST.QXX";
inline constexpr std::string_view kUserIndexName = "USERLIST.QXX";
inline constexpr std::string_view kPhoneIndexName = "PHONE.QXX";
inline constexpr std::string_view kPhoneDataName = "PHONE.QXA";
inline constexpr std::string_view kInternalDatabaseName = "QXNODE.QXA";
inline constexpr std::string_view kPrivateListName = "QXNET.PVT";
inline constexpr std::string_view kPointListName = "QXPOINT.PVT";

// The full path of a file in the nodelist directory.
std::string NodelistPath(std::string_view name);
// The full path of the raw nodelist with this extension.
std::string RawNodelistPath(std::string_view extension);

// When, and for which country, an index was compiled. NODELIST.QXX and PHONE.QXX keep this in their record 0.
struct CompileInfo {
  uint16_t CountryCode = 0;
  uint32_t Time = 0;
};

// What NODELIST.QXX says about the database as a whole.
struct NodelistIndexHeader {
  static constexpr uint16_t kOldestRevision = 0x0201;
  static constexpr uint16_t kCurrentRevision = 0x0203;
  static constexpr uint16_t kNewestRevision = 0x0204;
  static constexpr std::string_view kNoRawNodelist = "pvt";

  std::string Extension;  // Of the raw nodelist that the keys point into.
  uint16_t Revision = 0;
  bool ShiftPhoneDigits = false;
  CompileInfo Compiled;
  bool Valid = false;  // It was complete, and of a revision that can be read.

  [[nodiscard]] bool NamesRawNodelist() const;
};

// The header of the database's NODELIST.QXX; an empty one when that cannot be opened.
NodelistIndexHeader ReadNodelistIndexHeader();

// These write into an index that is closed, the header in the current revision. LastKesError says why they failed.
[[nodiscard]] bool WriteNodelistIndexHeader(const std::string& index_path, const NodelistIndexHeader& header);
[[nodiscard]] bool WriteCompileInfo(const std::string& index_path, const CompileInfo& info);

}  // namespace qx
