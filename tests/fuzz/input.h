// A fuzzer's input. Seeds are text that one can read and write by hand: the first line holds words that choose the
// target's settings, and in the rest "%1B" stands for that byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx::test {

class FuzzInput {
 public:
  explicit FuzzInput(std::string_view text);

  bool Says(std::string_view word) const { return settings_.find(word) != std::string_view::npos; }

  std::string Body() const;

  // The body, cut at the lines "--". There are at least `count` sections.
  std::vector<std::string> Sections(size_t count) const;

  // The body as what a remote sends, in turns that end at an empty line. A line that begins with the name of a frame
  // (see input.cc) is sent as that frame, with the right length and checksum; any other as it stands, without its end.
  std::vector<std::string> Turns() const;

 private:
  std::string_view settings_;
  std::string_view body_;
};

// Stops the fuzzer, which keeps the input, unless the invariant holds.
void Require(bool holds, std::string_view invariant);

}  // namespace qx::test
