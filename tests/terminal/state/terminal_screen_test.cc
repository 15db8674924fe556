#include "terminal/state/terminal_screen.h"

#include <gtest/gtest.h>

#include "terminal/state/terminal_state.h"

namespace qx {
namespace {

TEST(TranslationTables, FollowTheModeAndLeaveControlCharactersAlone) {
  g_terminal_config.InboundTable.fill('i');
  g_terminal_config.OutboundTable.fill('o');
  g_terminal.Translation = TranslationMode::kConfig;
  BuildTranslationTables();
  EXPECT_EQ(g_terminal.InboundTable['!'], 'i');
  EXPECT_EQ(g_terminal.InboundTable[' '], ' ');
  EXPECT_EQ(g_terminal.OutboundTable['!'], 'o');
  EXPECT_EQ(g_terminal.OutboundTable['\r'], '\r');

  g_terminal.Translation = TranslationMode::kLatin1;
  BuildTranslationTables();
  EXPECT_EQ(g_terminal.InboundTable[0xE4], 0x84);
  EXPECT_EQ(g_terminal.InboundTable[0x9F], 0x9F);
  EXPECT_EQ(g_terminal.OutboundTable[0x84], 0xE4);
  EXPECT_EQ(g_terminal.OutboundTable[0x15], 0x15);

  g_terminal.Translation = TranslationMode::kNone;
  BuildTranslationTables();
  EXPECT_EQ(g_terminal.InboundTable, IdentityTable());
  EXPECT_EQ(g_terminal.OutboundTable, IdentityTable());
}

}  // namespace
}  // namespace qx
