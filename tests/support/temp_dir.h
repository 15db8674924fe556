#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx::test {

// A directory with a short path (many fields hold only 70 characters) that goes with the object. Names below it are
// host names: they separate with "/" and their case matters.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  // Without a name, the directory itself with "/" at its end.
  std::string Path(std::string_view name = {}) const;

  // Both make missing parents and return the path; that of a directory ends in "/".
  std::string MakeDir(std::string_view name) const;
  std::string Write(std::string_view name, std::string_view contents) const;

  // Empty for a missing file.
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  void Remove(std::string_view name) const;

  // The names in a directory, sorted.
  std::vector<std::string> List(std::string_view directory = {}) const;

 private:
  std::string path_;
  int owner_;
};

}  // namespace qx::test
