// The real program as a terminal, in a call to a bulletin board that speaks IEMSI.
#include <gtest/gtest.h>

#include "foundation/text/checksums.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "session/handshake/emsi_sequence.h"
#include "support/test_line.h"
#include "support/test_station.h"
#include "support/test_terminal.h"

namespace qx {
namespace {

// A sequence without data: Sequence("IRQ") frames EMSI_IRQ and ends it with a carriage return.
std::string Sequence(const std::string& type) { return EmsiFrame("EMSI_" + type, EmsiEnding::kCarriageReturn); }

class TerminalLoginTest : public testing::Test {
 protected:
  // Polls until `text` arrives, reading the screen meanwhile. A match is cut away with everything
  // before it, so the next call sees only later bytes and successive calls check order. After a
  // failure the bytes are kept.
  bool BoardHears(std::string_view text) {
    const bool found = station_.WaitFor([&] {
      screen_.Receive();
      heard_ += line_.Read(10);
      return Contains(heard_, text);
    });
    if (found) heard_.erase(0, heard_.find(text) + text.size());
    return found;
  }

  test::TestLine line_{test::TestLine::Start::kClosed};
  test::TestTerminal screen_;
  test::TestStation station_{{.Ini = "[terminal]\niemsi = yes\nlog = yes\n[profile]\nname = Jan\npassword = SECRET\n"}};
  std::string heard_;
};

TEST_F(TerminalLoginTest, LogsInChatsAndDumpsWhatItReceived) {
  station_.Launch({.Device = line_.Device(), .Arguments = {"term"}, .Terminal = screen_.Device()});
  ASSERT_TRUE(screen_.WaitFor("Press Alt-H for help"));
  line_.SetCarrier(true);
  ASSERT_TRUE(station_.WaitForLog("Carrier detected"));

  line_.Write(Sequence("IRQ"));
  ASSERT_TRUE(BoardHears("{SECRET}{}{AVT0,25,80,0}"));
  ASSERT_TRUE(BoardHears("\r"));
  // 0020 is the length of the data in hexadecimal: 11 + 7 + 8 + 6 = 32 characters in the four
  // braces. The checksum covers the text from EMSI_ on, without the two asterisks.
  const std::string isi = "EMSI_ISI0020{Board,1.0}{Attic}{Leiden}{Anna}";
  line_.Write("**" + isi + LongToHex(Crc32Of(AsBytes(isi))) + "\r");
  ASSERT_TRUE(BoardHears(Sequence("ACK") + Sequence("ACK")));
  EXPECT_TRUE(station_.WaitForLog("Attic, Leiden"));

  line_.Write(Sequence("CHT"));
  ASSERT_TRUE(screen_.WaitFor("Conversation mode"));
  screen_.Type("hello\r");
  ASSERT_TRUE(BoardHears("hello\r\n"));
  line_.Write(Sequence("TCH"));
  ASSERT_TRUE(station_.WaitForLog("Conversation mode terminated"));

  std::string lines;
  // Sixty lines exceed the 25 rows reported to the board, so the dump must hold more than the
  // visible screen. The colour sequence sent before them must not break up the text.
  for (int line = 1; line <= 60; ++line) lines += "line " + std::to_string(line) + "\r\n";
  line_.Write("\r\n\033[1;33m" + lines);
  ASSERT_TRUE(screen_.WaitFor("line 60"));
  screen_.Type("\033b");
  ASSERT_TRUE(screen_.WaitFor("F4-Buffer to disk"));
  // F4 in the form a terminal sends it.
  screen_.Type("\033OS");
  ASSERT_TRUE(screen_.WaitFor("SCRLDUMP.TXT"));
  screen_.Type(station_.Path("DUMP") + "\r");
  // Polled, since the file is written some time after the key.
  EXPECT_TRUE(station_.WaitFor([&] { return Contains(station_.Read("DUMP"), lines); }));
}

}  // namespace
}  // namespace qx
