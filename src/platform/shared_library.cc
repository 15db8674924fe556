/*
 * Holds one dlopen handle and turns the host's failures into KesErrorCode; a Load drops the
 * library held before, even when the new one then fails.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

#include <string>

#include "platform/host_path.h"

namespace qx {

KesErrorCode SharedLibrary::Load(std::string_view path) {
  Unload();
  const bool bare = path.find_first_of("\\/") == std::string_view::npos;
  const ResolvedPath resolved = bare ? ResolvedPath{std::string(path)} : ResolvePath(path);
  if (resolved.Error != KesErrorCode::kNone) return resolved.Error;
  handle_ = dlopen(resolved.Host.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ != nullptr) return KesErrorCode::kNone;
  // A bare name that fails counts as not found, a resolved path as a file that cannot be loaded.
  return bare ? KesErrorCode::kFileNotFound : KesErrorCode::kInvalidExecutable;
}

void SharedLibrary::Unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

void* SharedLibrary::Address(const char* name) const { return handle_ == nullptr ? nullptr : dlsym(handle_, name); }

}  // namespace qx
