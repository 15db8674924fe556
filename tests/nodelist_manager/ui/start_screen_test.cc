/*
 * Draws the start screen and compares single rows of the 80-column display.
 */
#include "nodelist_manager/ui/start_screen.h"

#include <gtest/gtest.h>

#include "support/operator.h"

namespace qx {
namespace {

TEST(StartScreenTest, LeavesTheMenuRowsFreeAndCentresTheName) {
  ShowStartScreen();
  EXPECT_EQ(test::ScreenLine(1) + test::ScreenLine(25), "");
  EXPECT_EQ(test::ScreenLine(2), std::string(80, '\xCD'));
  // The name with its blanks takes 36 cells. The other 44 are split into 21 on the left and 23 on
  // the right.
  EXPECT_EQ(test::ScreenLine(12),
            std::string(21, '\xB1') + " Tolvarend/2; Nodelist Manager 2.26 " + std::string(23, '\xB1'));
  EXPECT_EQ(test::ScreenLine(24), std::string(80, '\xC4'));
}

}  // namespace
}  // namespace qx
