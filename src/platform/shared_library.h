#pragma once

#include <string_view>

#include "platform/error_code.h"

namespace qx {

// A library loaded at run time.
class SharedLibrary {
 public:
  SharedLibrary() = default;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  ~SharedLibrary() { Unload(); }

  // A bare name is searched along the host's library path.
  [[nodiscard]] KesErrorCode Load(std::string_view path);
  void Unload();

  // Null when the library has no such entry.
  template <typename Function>
  Function* Entry(const char* name) const {
    return reinterpret_cast<Function*>(Address(name));
  }

 private:
  void* Address(const char* name) const;

  void* handle_ = nullptr;
};

}  // namespace qx
