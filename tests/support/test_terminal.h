#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace qx::test {

// The far end of a pseudo-terminal of 80 x 25: it types, and it shows what a terminal would make of the program's
// output, with the alternate screen that goes when it is left. Output that is neither a character nor one of the
// sequences that the programs use fails the test.
class TestTerminal {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  struct Place {
    std::string Glyph = " ";  // UTF-8
    std::string Rendition;    // The parameters of the last colour sequence, such as "0;30;47".

    bool operator==(const Place&) const = default;
  };
  using Row = std::array<Place, kColumns>;

  TestTerminal();
  TestTerminal(const TestTerminal&) = delete;
  TestTerminal& operator=(const TestTerminal&) = delete;
  ~TestTerminal();

  // For ChildOptions::Terminal.
  const std::string& Device() const { return device_; }

  void Type(std::string_view bytes) const;
  void Click(int column, int row) const;

  // Takes in what the program has written since the last call. WaitFor does so itself.
  void Receive();
  [[nodiscard]] bool WaitFor(std::string_view text);

  // All rows, joined by line feeds.
  std::string Text() const;
  const Row& RowAt(int row) const { return rows_.at(static_cast<size_t>(row - 1)); }
  const Place& At(int column, int row) const { return RowAt(row).at(static_cast<size_t>(column - 1)); }

  // How many characters have been written into the row so far.
  int WritesTo(int row) const { return writes_.at(static_cast<size_t>(row - 1)); }

 private:
  // Each acts on the start of `bytes` and returns its length, or 0 when it has not arrived whole.
  size_t TakeSequence(std::string_view bytes);
  size_t TakeCharacter(std::string_view bytes);
  void SwitchScreen();

  int master_;
  int slave_ = -1;
  std::string device_;
  std::string unread_;
  std::array<Row, kRows> rows_;
  std::array<Row, kRows> other_rows_;  // those of the screen not shown
  bool alternate_ = false;
  std::pair<int, int> saved_place_{1, 1};
  std::array<int, kRows> writes_{};
  std::string rendition_;
  int column_ = 1;
  int row_ = 1;
};

}  // namespace qx::test
