/*
 * Checks how bytes from the modem become result codes and how a connect line sets the port's rate.
 * The fixture fills in the configured responses and builds the lookup table from them;
 * ReadModemResult() then collects bytes into a line and looks it up once the line ends. The
 * recognised text stays in g_modem.ModemResponseLine, where HandleModemConnect() reads it and
 * rewrites it in a normal form. The last test covers the plain text functions that take a connect
 * line apart.
 */
#include "line/modem/modem_results.h"

#include <gtest/gtest.h>

#include <string>

#include "line/modem/connect_line.h"
#include "line/port/port.h"
#include "startup/config/mailer_setup.h"
#include "support/fake_clock.h"
#include "support/test_line.h"

namespace qx {
namespace {

using enum ModemResultCode;

class ModemResults : public testing::Test {
 protected:
  ModemResults() {
    // A "|" at the end of a response demands that the line ends there, so "OK|" does not accept
    // OKAY, while "RING" accepts "RING 2".
    g_mailer.Modem.Responses = {.Ok = "OK|",
                                .Ring = "RING",
                                .FixedConnects = {{{"CONNECT", 300}, {"CONNECT 1200|", 1275}, {"CONNECT 9", 0}}},
                                .Connect = "CONNECT",
                                .FaxConnect = "+FCON"};
    // The table is built from the responses, so they have to be set first.
    BuildModemResponseTable();
  }

  // The last result that the bytes give, one at a time.
  ModemResultCode Feed(std::string_view bytes) {
    ModemResultCode last = kNone;
    for (const char byte : bytes) {
      line_.Send({&byte, 1});
      // Most bytes complete no line and give kNone, which must not overwrite a result found
      // earlier.
      if (const ModemResultCode code = ReadModemResult(); code != kNone) last = code;
    }
    return last;
  }

  test::TestLine line_{test::TestLine::Start::kOnHook};
};

TEST_F(ModemResults, TheLongestTextWinsAndAFixedSpeedBeatsAll) {
  const std::pair<std::string, ModemResultCode> cases[] = {
      {"RING", kRing},
      {"RINGING", kRinging},
      {"CONNECTING", kConnecting},
      {"CONNECT", kFixedConnect1},
      {"CONNECT 14400", kConnect},
      {"CONNECT 1200", kFixedConnect2},
      {"CONNECT 12000", kConnect},
      {"CONNECT 9600", kConnect},
      {"+FCON", kFaxConnect},
      {"OK", kOk},
      {"OKAY", kNone},
      {" RING", kNone},
      {"PROTOCOL: LAP-M", kProtocol},
  };
  for (const auto& [text, code] : cases) {
    // The leading line ends form empty lines, which must give no result and leave nothing in front
    // of the text.
    EXPECT_EQ(Feed("\n\r\n" + text + "\r"), code) << text;
    EXPECT_EQ(g_modem.ModemResponseLine, code == kNone ? "" : text);
    ClearModemResponse();
  }
}

TEST_F(ModemResults, TakesTheLineFeedOfAResultButNoData) {
  line_.Send("CONNECT 2400\r\n**EMSI");
  while (ReadModemResult() != kConnect) {
  }
  // The line feed after the result is swallowed, but the first byte of the remote system's data
  // must still be there for the session.
  EXPECT_EQ(ComGetChar(), '*');
}

TEST_F(ModemResults, OtherLinesAreReportedOnlyWhileCollecting) {
  g_modem.ModemCollectAll = true;
  EXPECT_EQ(Feed(std::string(300, 'x') + "\r"), kOtherLine);
  EXPECT_EQ(g_modem.ModemResponseLine.size(), 255U);
}

TEST_F(ModemResults, HalfALineIsDroppedAfterASecond) {
  test::FakeClock clock;
  Feed("NOI");
  clock.AdvanceMs(1000);
  // This read comes a second after the last byte and discards "NOI"; otherwise the next line would
  // be "NOIRING".
  EXPECT_EQ(ReadModemResult(), kNone);
  EXPECT_EQ(Feed("RING\r"), kRing);
}

TEST_F(ModemResults, OnlyTheFirstPushedBackResultIsKept) {
  PushBackModemResult(Feed("RING 2\r"));
  // Pushing back has to save the text as well as the code, because the global line is overwritten
  // before the result is read again.
  g_modem.ModemResponseLine = "OK";
  PushBackModemResult(kOk);
  EXPECT_EQ(ReadModemResult(), kRing);
  EXPECT_EQ(g_modem.ModemResponseLine, "RING 2");
  EXPECT_EQ(ReadModemResult(), kNone);
}

TEST_F(ModemResults, AConnectLineIsNormalisedAndSetsTheRate) {
  const struct {
    ModemResultCode Code;
    std::string Line;
    ConnectTexts Texts;
    std::string Normalised;
    int Speed;
    int SpeedClass;
  } cases[] = {
      {kConnect, "CONNECT 14400/ARQ/V.32bis", {}, "CONNECT 14400/ARQ/V32BIS", 14400, 1},
      {kConnect, "CONNECT 2400", {"LAP-M", "CLASS 5", "V.22 bis"}, "CONNECT 2400/V22BIS/LAPM/MNP5", 2400, 4},
      {kConnect, "CONNECT FAST ", {"NONE", "NONE"}, "CONNECT FAST /NONE", 28800, 1},
      {kConnect, "CONNECT 9600/TEL 10.0.0.1", {}, "CONNECT 9600/TEL 10.0.0.1", 9600, 1},
      {kFixedConnect2, "CONNECT 1200", {}, "CONNECT 1200", 1200, 6},
  };
  for (const auto& c : cases) {
    // The previous case changed the port's rate, so the port starts again from the same unlocked
    // speed.
    ComSetSpeedCode(38, /*lock=*/false);
    ComSetLine({});
    g_modem.ModemResponseLine = c.Line;
    EXPECT_NE(HandleModemConnect(c.Texts, c.Code), 0);
    EXPECT_EQ(g_modem.ModemResponseLine, c.Normalised);
    EXPECT_EQ(g_port.ComCurrentRate, c.Speed) << c.Line;
    EXPECT_EQ(g_port.ComSpeedClass, c.SpeedClass) << c.Line;
  }
  EXPECT_EQ(HandleModemConnect({}, kFaxConnect), 0);
  EXPECT_EQ(HandleModemConnect({}, kVoice), 0);
}

TEST(ConnectLine, IsReadForItsDetails) {
  EXPECT_EQ(ShortModemResult("CONNECT 28800/ARQ"), "CONNECT 28800");
  EXPECT_EQ(ShortModemResult("CONNECT 28800 V42BIS LAPM"), "CONNECT 28800");
  EXPECT_EQ(ShortModemResult("BUSY "), "BUSY");
  EXPECT_TRUE(ConnectHasErrorCorrection("CONNECT 9600/arq"));
  EXPECT_FALSE(ConnectHasErrorCorrection("CONNECT 2400"));
  // A number too large to hold counts as no speed.
  EXPECT_EQ(ParseConnectSpeed("CONNECT 99999999999"), 0);

  ConnectTexts texts;
  EXPECT_TRUE(texts.Keep(kCompression, "COMPRESSION: CLASS 5 "));
  EXPECT_TRUE(texts.Keep(kProtocol, "PROTOCOL:ALT"));
  // A text that is neither protocol nor compression is refused and leaves both fields alone.
  EXPECT_FALSE(texts.Keep(kAutoStream, "AUTOSTREAM: LEVEL 1"));
  EXPECT_EQ(texts.CompressionText + "," + texts.ProtocolText, "CLASS 5,ALT");
}

}  // namespace
}  // namespace qx
