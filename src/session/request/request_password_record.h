// REQUEST.QX, the list of requestable files and aliases that need a password: these records back to back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qx {

inline constexpr std::string_view kRequestPasswordFileName = "REQUEST.QX";

struct RequestPasswordEntry {
  static constexpr size_t kSize = 59;
  static constexpr size_t kMaxName = 40;
  static constexpr size_t kMaxPassword = 16;

  void Encode(std::span<uint8_t, kSize> bytes) const;
  static RequestPasswordEntry Decode(std::span<const uint8_t, kSize> bytes);

  std::string Name;      // an alias, a file name, a path or any part of one
  std::string Password;  // empty: the entry protects nothing
  bool Active = false;
};

}  // namespace qx
