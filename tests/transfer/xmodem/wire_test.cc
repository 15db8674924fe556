#include "transfer/xmodem/wire.h"

#include <gtest/gtest.h>

#include <vector>

#include "transfer/xmodem/modem7.h"
#include "transfer/xmodem/send_window.h"

namespace qx::test {
namespace {

using namespace std::string_literals;

TEST(XmodemWireTest, HeadersHaveThePublishedLayout) {
  const HeaderBlock header{{"A.TXT", 0x010203, 0x3B9ACA00}, "A program of 20 char", true, true};
  const BlockData sealink = header.Encode(HeaderForm::kSeaLink);
  EXPECT_EQ(AsText(sealink), "\3\2\1\0\0\xCA\x9A\x3B"s + "A.TXT" + std::string(12, '\0') + "A program of 2\0\1\1\1"s +
                                 std::string(85, '\0'));
  const BlockData telink = header.Encode(HeaderForm::kTelink);
  EXPECT_EQ(AsText(telink),
            "\3\2\1\0\xD4\x0D\x29\x2B"s + "A.TXT           \0A program of 2\0\0\1"s + std::string(86, '\0'));

  for (const HeaderBlock& read :
       {HeaderBlock::Decode(sealink, HeaderForm::kSeaLink), HeaderBlock::Decode(telink, HeaderForm::kTelink)}) {
    EXPECT_EQ(std::tie(read.File.Name, read.File.Size, read.File.Time),
              std::tie(header.File.Name, header.File.Size, header.File.Time));
  }
  EXPECT_FALSE(HeaderBlock::Decode(telink, HeaderForm::kTelink).ResyncSupported);

  BlockData hostile;
  hostile.fill(0xFF);
  EXPECT_EQ(HeaderBlock::Decode(hostile, HeaderForm::kSeaLink).File.Size, 0);
}

TEST(XmodemWireTest, ResyncPacketAndModem7Name) {
  EXPECT_EQ(AsText(EncodeResyncPacket(123456789)), "\026123456789\003\xC3\x31");
  EXPECT_EQ(Modem7Name("sixsix.zip"), "SIXSIX  ZIP");
  EXPECT_EQ(Modem7Name("EIGHTLET"), "EIGHTLET   ");
  EXPECT_EQ(Modem7Name("MUCHTOOLONG.HTML"), "MUCHTOOLHTM");
}

void Answer(SendWindow& window, uint8_t answer, int64_t block) {
  for (const uint8_t byte : {answer, WireNumber(block), Complement(WireNumber(block))}) window.Take(byte);
}

int64_t Fill(SendWindow& window) {
  while (!window.Full()) window.NoteBlockSent();
  return window.Next() - 1 - window.Acknowledged();
}

SendWindow AfterHeader(int bit_rate, bool overdrive) {
  SendWindow window(0, bit_rate, overdrive);
  window.Take('C');
  window.NoteBlockSent();
  Answer(window, 0x06, 0);
  return window;
}

TEST(XmodemSendWindowTest, GrowsWithTheRateButNeverOutrunsTheBlockNumbers) {
  for (const auto& [rate, size] : {std::pair(1200, 6), {9600, 24}, {28800, 72}, {64000, 127}}) {
    SendWindow window = AfterHeader(rate, false);
    for (int block = 1; block < 600; ++block) {
      ASSERT_EQ(Fill(window), size);
      Answer(window, 0x06, block);
      ASSERT_EQ(window.Acknowledged(), block);
    }
    Answer(window, 0x15, 600);
    EXPECT_EQ(window.Next(), 600);
  }
}

// A receiver that acknowledges every block in Overdrive all the same, its ACKs queued far behind the blocks.
TEST(XmodemSendWindowTest, AnAckCountsForTheOldestUnacknowledgedBlockWithItsNumber) {
  SendWindow window = AfterHeader(38400, true);
  while (window.Next() <= 300) window.NoteBlockSent();
  window.NoteEotSent();
  for (int block = 1; block < 20; ++block) Answer(window, 0x06, block);
  EXPECT_EQ(window.Acknowledged(), 19);
  EXPECT_FALSE(window.InOverdrive());
  for (int block = 20; block <= 300; ++block) {
    Answer(window, 0x06, block);
    ASSERT_EQ(window.Acknowledged(), block);
    ASSERT_FALSE(window.EotAcknowledged()) << block;
  }
  Answer(window, 0x06, 301);
  EXPECT_TRUE(window.EotAcknowledged());
}

TEST(XmodemSendWindowTest, AnAckWithTheEotsNumberBeforeAnyOtherIsSettledByWhatFollows) {
  for (const bool more_acks_follow : {false, true}) {
    SendWindow window = AfterHeader(38400, true);
    while (window.Next() <= 256) window.NoteBlockSent();
    window.NoteEotSent();
    for (const uint8_t byte : {uint8_t{0x06}, WireNumber(257)}) EXPECT_EQ(window.Take(byte), SendWindow::Event::kNone);
    EXPECT_EQ(window.Take(Complement(WireNumber(257))), SendWindow::Event::kEndOrBlock);
    window.SettleEnd(more_acks_follow);
    EXPECT_EQ(window.EotAcknowledged(), !more_acks_follow);
    EXPECT_EQ(window.Acknowledged(), more_acks_follow ? 1 : 257);
  }
}

// In Overdrive nothing tells the sender how far behind the receiver is. Once that may be a lap, the number of a request
// can name the block one lap on, so it is not taken; and what the request dropped from the queue is not skipped:
// nothing more goes out until the receiver says where to go on.
TEST(XmodemSendWindowTest, InOverdriveANumberedRequestIsTakenOnlyWhileItNamesOneBlock) {
  for (const auto& [sent, asked, taken] : {std::tuple(100, 60, true), {300, 290, false}, {300, 44, false}}) {
    SCOPED_TRACE(asked);
    SendWindow window = AfterHeader(38400, true);
    while (window.Next() <= sent) window.NoteBlockSent();
    Answer(window, 'C', asked);
    EXPECT_EQ(window.Next(), taken ? asked : sent + 1);
    EXPECT_EQ(window.Full(), !taken);
    window.Resync(asked);
    EXPECT_FALSE(window.Full());
  }
}

// Noise that turns the request for a file into an ACK must not make the header pass for acknowledged: the file would
// then go without its size and arrive padded to whole blocks.
TEST(XmodemSendWindowTest, AnAckBeforeAnythingHasGoneAcknowledgesNothing) {
  for (const std::vector<uint8_t>& ack : {std::vector<uint8_t>{0x06}, {0x06, 0x00, 0xFF}}) {
    SendWindow window(0, 2400, false);
    for (const uint8_t byte : ack) window.Take(byte);
    EXPECT_TRUE(window.Full()) << "the header waits for a request";
    window.Take(0x15);
    EXPECT_EQ(window.Next(), 0);
  }
}

}  // namespace
}  // namespace qx::test
