#pragma once

#include <string>
#include <vector>

namespace qx::test {

// While it lives, the program can open files only below `root`, change only those whose paths go on with one of
// `changeable`, and neither start a child nor load a library. The linker puts it in front of the C library, so it does
// not depend on the program's own idea of a path.
class Fence {
 public:
  // What an attempt to cross leads to. It never succeeds.
  enum class Crossing { kFinding, kRefused };

  Fence(const std::string& root, std::vector<std::string> changeable, Crossing crossing = Crossing::kFinding);
  Fence(const Fence&) = delete;
  Fence& operator=(const Fence&) = delete;
  ~Fence();

  bool MayRead(const char* path) const;
  bool MayChange(const char* path) const;

  // Reports the attempt or sets errno, and returns false.
  bool Refuse(const std::string& attempt) const;

 private:
  const std::string root_;
  const std::vector<std::string> changeable_;
  const Crossing crossing_;
};

}  // namespace qx::test
