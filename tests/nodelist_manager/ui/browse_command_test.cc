/*
 * Drives the browse window through the address prompt, with the nodelist present and then removed.
 */
#include "nodelist_manager/ui/browse_command.h"

#include "line/address/address_fixture.h"
#include "line/nodelist/nodelist.h"

namespace qx {
namespace {

using BrowseCommandTest = test::AddressFixture;

TEST_F(BrowseCommandTest, ShowsOneNodeAfterAnotherAndKeepsTheText) {
  // The command must open the nodelist by itself, and the check after it shows that it closes it
  // again.
  CloseNodelist();
  Enters("280/11").Sees("SysOp: Hal Hunt").Press(Key::kEsc).Sees("Address: 280/11");
  Enters("baker").Sees("Bravo Station");
  Misses("Enter-Select").Press(Key::kEsc, 2);
  BrowseNodelistCommand();
  EXPECT_FALSE(g_nodelist.NodelistOpen);

  dir_.Remove("NODELIST.QXX");
  operator_.Sees(" Nodelist Database ").Press(Key::kEsc);
  BrowseNodelistCommand();
}

}  // namespace
}  // namespace qx
