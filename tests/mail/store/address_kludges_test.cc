/*
 * Feeds control lines from a message to AddressKludges one after another and compares the full
 * addresses that result. The header supplies only net and node; zone and point come from the lines
 * or, failing that, from our own address.
 */
#include "mail/store/address_kludges.h"

#include <gtest/gtest.h>

#include "foundation/text/strings.h"
#include "startup/config/system_setup.h"

namespace qx {
namespace {

TEST(AddressKludgesTest, CompletesTheAddressesOfTheHeader) {
  struct Case {
    const char* Lines;
    const char* Destination;
    const char* Origin;
  };
  // The first valid line of a kind wins: FMPT 8 after FMPT 6 is ignored, whereas the out-of-range
  // TOPT 65536 is skipped and TOPT 3 counts. An origin that differs from the header's 10/20 is not
  // taken over.
  const Case cases[] = {
      {"", "2:2/1", "2:10/20"},
      {"INTL 3:4/5 4:10/20|FMPT 6|TOPT 7", "3:4/5.7", "4:10/20.6"},
      {"FMPT 6|TOPT 7|INTL 3:4/5 4:10/20|FMPT 8|INTL 5:5/5 5:10/20", "3:4/5.7", "4:10/20.6"},
      {"INTL 3:4/5 4:99/99|FMPT 6", "3:4/5", "2:10/20"},
      {"TOPT 6|INTL 1:2/3 2:10/20|TOPT 7", "2:2/1", "2:10/20"},  // through the zone gate
      {"INTL 4/5 4:10/20|INTL 3:4/5|TOPT 65536|FMPT x|TOPT 3", "2:2/1.3", "2:10/20"},
      {"MSGID: 3:10/20@net 1234", "3:2/1", "3:10/20"},
      {"MSGID: 3:10/20 1234|MSGID: 4:10/20@net 1", "2:2/1", "2:10/20"},
      {"MSGID: 3:10/21@net 1234", "2:2/1", "2:10/20"},
      {"MSGID: 3:10/20@net 1234|INTL 4:4/5 5:10/20", "4:4/5", "5:10/20"},
      {"INTL 4:4/5 5:10/20|MSGID: 3:10/20@net 1234", "4:4/5", "5:10/20"},
  };
  g_system.AkaTable[0] = {2, 280, 10, 0};
  for (const Case& c : cases) {
    AddressKludges kludges({.DestNode = 1, .OrigNode = 20, .OrigNet = 10, .DestNet = 2});
    for (const std::string& line : SplitWords(c.Lines, "|")) kludges.Apply("\1" + line);
    EXPECT_EQ(AddressToText(kludges.Destination()), c.Destination) << c.Lines;
    EXPECT_EQ(AddressToText(kludges.Origin()), c.Origin) << c.Lines;
  }
}

}  // namespace
}  // namespace qx
