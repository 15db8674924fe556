/*
 * Checks the line that names the remote's mailer by product code and version, unless the session
 * already holds the name it gave itself.
 */
#include "foundation/status/product_names.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(ProductNames, NameACodeWithItsVersion) {
  const struct {
    uint16_t Code, Major, Minor;
    std::string_view Line;
  } cases[] = {
      {0x00, 0, 0, "~ Using: Fido"},
      {0x01, 2, 5, "~ Using: Rover 2.05"},
      {0x1234, 1, 2, "~ Using: Unknown (ID=1234) 1.02"},
      {0x01, 123, 456, "~ Using: Rover 123.4"},
  };
  for (const auto& c : cases) {
    // A RemoteMailerText left in the session would take the place of the name looked up.
    g_session = {};
    EXPECT_EQ(RemoteProductName(c.Code, c.Major, c.Minor), c.Line);
  }
}

TEST(ProductNames, KeepWhatTheRemoteCalledItself) {
  g_session.RemoteMailerText = "Homebrew 1";
  EXPECT_EQ(RemoteProductName(0x01, 2, 5), "~ Using: Homebrew 1");
}

}  // namespace
}  // namespace qx
