#pragma once

#include <utility>

namespace qx {

// Owns a descriptor of the host, or none, and closes it.
class Descriptor {
 public:
  Descriptor() = default;
  // Takes the result of an open as it is: a negative one means none.
  explicit Descriptor(int number) : number_(number) {}
  Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(number_, other.number_);
    return *this;
  }
  ~Descriptor();

  bool IsOpen() const { return number_ >= 0; }
  int Get() const { return number_; }

 private:
  int number_ = -1;
};

}  // namespace qx
