// What tests of windows and dialogs share.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/fake_clock.h"
#include "support/operator.h"
#include "toolkit/screen_area.h"

namespace qx::test {

// Gives every cell a character and a colour of its own, so that one put back in the wrong place shows.
void FillScreenWithPattern();

// The area as it looks, in UTF-8, each row ended by a line feed.
std::string PictureOf(const Rect& area);

// A console with an operator, the programs' key bindings and a counter of error beeps.
class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest();

  static int ErrorBeeps();

  FakeClock clock_{DateTimeRec{1998, 1, 5, 14, 3, 7}};
  Operator operator_{clock_};
};

}  // namespace qx::test
