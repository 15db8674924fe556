/*
 * Gives the address tests a station, a nodelist made from short texts, and shorthands for the
 * operator's script. A test may add to texts_, but must call Reopen before the browser or dialog
 * can find the new entries.
 */
#pragma once

#include <gmock/gmock.h>

#include <optional>
#include <string>

#include "startup/config/directories.h"
#include "startup/config/system_setup.h"
#include "support/screen_checks.h"
#include "support/temp_dir.h"
#include "support/test_nodelist.h"

namespace qx::test {

inline std::string TextOf(const std::optional<NetAddress>& address) {
  return address ? AddressToText(*address) : "none";
}

// The console of 2:280/1, with the small nodelist and two points of 2:280/2.
class AddressFixture : public ConsoleTest {
 protected:
  AddressFixture() {
    g_directories.System = dir_.Path();
    g_system.AkaTable[0] = {2, 280, 1, 0};
    g_system.CountryCode = 49;
    texts_.Control = "DIAL / 00-\nEND\nCOST 10 60\nEND\n";
    texts_.PointList = "Boss,2:280/2\n,1,Attic,Haarlem,Pia_Post,,300\n,7,Shed,Haarlem,Piet_Post,,300\n";
    // Comes last, as it reads the folder and the texts set above.
    Reopen();
  }

  void Reopen() { OpenTestNodelist(dir_.Path(), texts_); }

  Operator& Enters(std::string_view text) { return operator_.Type(text).Press(Key::kEnter); }
  // The text is captured by value: the check runs later, when the caller's string may be gone.
  Operator& Misses(const std::string& text) {
    return operator_.Then([text] { EXPECT_THAT(ScreenText(), testing::Not(testing::HasSubstr(text))); });
  }

  TempDir dir_;
  NodelistTexts texts_;
};

}  // namespace qx::test
