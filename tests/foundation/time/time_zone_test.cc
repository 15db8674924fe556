/*
 * Reads the time zone from TZUTC. The offset is in seconds to add to local time to reach UTC, so
 * 0100 gives -3600.
 */
#include "foundation/time/time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qx {
namespace {

TEST(TimeZone, ComesFromTheEnvironment) {
  const struct {
    const char* Setting;
    std::string_view Text;
    int UtcOffset;
  } cases[] = {
      {"+0100", "0100", -3600}, {" 0100 ", "0100", -3600}, {"-0500", "-0500", 18000}, {"1459", "1459", -53940}};
  for (const auto& c : cases) {
    setenv("TZUTC", c.Setting, 1);
    ASSERT_TRUE(ReadTzUtcSetting() && g_time_zone) << c.Setting;
    EXPECT_EQ(g_time_zone->Text, c.Text);
    EXPECT_EQ(g_time_zone->UtcOffset, c.UtcOffset);
  }

  // A valid setting has four digits after at most one sign, with minutes below 60; 1459 passes and
  // 1500 does not.
  for (const char* invalid : {"01:00", "100", "1500", "0060", "+-0100", "01000"}) {
    setenv("TZUTC", invalid, 1);
    EXPECT_FALSE(ReadTzUtcSetting()) << invalid;
  }

  unsetenv("TZUTC");
  // A missing variable is no error, but leaves no zone.
  EXPECT_TRUE(ReadTzUtcSetting());
  EXPECT_FALSE(g_time_zone);
}

}  // namespace
}  // namespace qx
