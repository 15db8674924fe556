/*
 * Checks which of the system's own addresses is presented to a given remote zone and net, and
 * which addresses count as own, against a small address table set up in the fixture.
 */
#include "line/nodelist/own_address.h"

#include <gtest/gtest.h>

#include "startup/config/mailer_setup.h"
#include "startup/config/system_setup.h"

namespace qx {
namespace {

class OwnAddressTest : public testing::Test {
 protected:
  OwnAddressTest() {
    g_system.AkaTable = {{{1, 100, 1, 0}, {3, 300, 1, 0}, {3, 301, 1, 0}, {2, 200, 1, 0}, {2, 280, 1, 5}, {1, 101, 1}}};
  }
};

TEST_F(OwnAddressTest, RulesComeBeforeTheZoneOptionAndTheMainAddress) {
  // The first three rules (65535, 31 and 9) lead to no filled slot and are passed over, so net 280
  // gets slot 4 and net 281 falls through to slot 3.
  g_system.AkaZoneRules = {{{2, 0, static_cast<uint16_t>(-1)}, {2, 0, 31}, {2, 0, 9}, {2, 280, 4}, {2, 0, 3}}};
  EXPECT_EQ(SelectAkaForRemote(2, 280), 4);
  EXPECT_EQ(g_aka.ChosenAka, (NetAddress{2, 280, 1, 5}));
  EXPECT_EQ(SelectAkaForRemote(2, 281), 3);
  EXPECT_EQ(SelectAkaForRemote(3, 301), 0);
  EXPECT_EQ(g_aka.ChosenAka, g_system.MainAddress());

  g_mailer.Options.Set(MailerOption::kAkaByZone);
  EXPECT_EQ(SelectAkaForRemote(3, 301), 1);
  for (const uint16_t zone : {0, 1, 4}) EXPECT_EQ(SelectAkaForRemote(zone, 101), 0) << zone;

  // With a copy of the main address in slot 30, that slot is chosen instead of slot 0.
  g_system.AkaTable[30] = g_system.MainAddress();
  EXPECT_EQ(SelectAkaForRemote(1, 101), 30);
}

TEST_F(OwnAddressTest, OnlyTheWildcardLetsZoneZeroMatch) {
  EXPECT_TRUE(IsOwnAka({2, 280, 1, 5}));
  EXPECT_FALSE(IsOwnAka({2, 280, 1, 0}));
  EXPECT_FALSE(IsOwnAka({0, 280, 1, 5}));
  EXPECT_TRUE(IsOwnAka({0, 280, 1, 5}, ZoneMatch::kWildcard));
  EXPECT_FALSE(IsOwnAka({1, 280, 1, 5}, ZoneMatch::kWildcard));
  EXPECT_FALSE(IsOwnAka({}, ZoneMatch::kWildcard));
}

}  // namespace
}  // namespace qx
