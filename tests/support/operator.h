// The console as a test sees it: keys go in, the screen is read back.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "support/fake_clock.h"

namespace qx::test {

// A row without its trailing blanks, and all rows joined by line feeds.
std::string ScreenLine(int row);
std::string ScreenText();
Cell ScreenCell(int column, int row);

// Puts keys into the keyboard buffer at once.
void InjectKeys(std::initializer_list<Key> keys);
void InjectText(std::string_view text);

// Someone at the keyboard, who takes the next step each time the program waits with no key left to read. A program
// that still waits an hour of `clock` after the last step ends the test as failed.
class Operator {
 public:
  explicit Operator(FakeClock& clock);
  Operator(const Operator&) = delete;
  Operator& operator=(const Operator&) = delete;
  ~Operator();

  Operator& Press(Key key, int times = 1);
  Operator& Type(std::string_view text);
  Operator& Click(int column, int row, Key button = Key::kMouseLeft);

  // Expects `text` somewhere on the screen.
  Operator& Sees(std::string text);
  Operator& Then(std::function<void()> action);

  bool Done() const { return steps_.empty(); }

 private:
  void TakeTurn();

  FakeClock& clock_;
  std::deque<std::function<void()>> steps_;
  int64_t last_step_ms_ = 0;
};

}  // namespace qx::test
