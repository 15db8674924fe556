/*
 * Keeps a uniquely named directory for a test, where each operation finds its file by appending
 * the name to a stored path that has to end in a slash.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qx::test {

namespace fs = std::filesystem;

TempDir::TempDir() : owner_(getpid()) {
  // Not TMPDIR, which may well be too long.
  const char* parent = std::getenv("QX_TEST_TMP");
  path_ = std::string(parent != nullptr ? parent : "/tmp") + "/qxXXXXXX";
  if (mkdtemp(path_.data()) == nullptr) std::abort();
  // mkdtemp needs its template to end in the six X's and fills them in place, so the slash can
  // only follow now.
  path_ += '/';
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A forked child that runs this destructor has a different process id and leaves its parent's
  // directory alone.
  if (getpid() == owner_) fs::remove_all(path_, ignored);
}

std::string TempDir::Path(std::string_view name) const { return path_ + std::string(name); }

std::string TempDir::MakeDir(std::string_view name) const {
  fs::create_directories(Path(name));
  // An empty name gives the directory itself, whose path ends in a slash already.
  return Path(name) + (Path(name).ends_with('/') ? "" : "/");
}

std::string TempDir::Write(std::string_view name, std::string_view contents) const {
  fs::create_directories(fs::path(Path(name)).parent_path());
  std::ofstream(Path(name), std::ios::binary) << contents;
  return Path(name);
}

std::string TempDir::Read(std::string_view name) const {
  std::ostringstream contents;
  contents << std::ifstream(Path(name), std::ios::binary).rdbuf();
  return contents.str();
}

bool TempDir::Exists(std::string_view name) const { return fs::exists(Path(name)); }

void TempDir::Remove(std::string_view name) const { fs::remove_all(Path(name)); }

std::vector<std::string> TempDir::List(std::string_view directory) const {
  std::vector<std::string> names;
  std::error_code ignored;
  // With an error code, a directory that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(Path(directory), ignored)) names.push_back(entry.path().filename());
  // The iterator promises no order, so sorting is what lets a test compare the list.
  std::ranges::sort(names);
  return names;
}

}  // namespace qx::test
