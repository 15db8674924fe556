/*
 * Pins down the ZMODEM framing layer byte by byte and in both directions. The line tests run a
 * simulated call between two ends: Written returns the raw bytes a FrameWriter put on the line,
 * and Reading feeds raw bytes to a FrameReader at the other end. Captured output can thus be read
 * back as it is, or damaged first, while the remaining cases are bytes spelled out by hand. The
 * file information and frame size tests need no line and check their results against tables.
 */
#include <gmock/gmock.h>

#include "foundation/text/bytes.h"
#include "support/transfer_station.h"
#include "transfer/two_ends.h"
#include "transfer/zmodem/file_information.h"
#include "transfer/zmodem/frame_reader.h"
#include "transfer/zmodem/frame_sizes.h"
#include "transfer/zmodem/frame_writer.h"

namespace qx::test {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;

class ZmodemFramingTest : public testing::Test {
 protected:
  std::string Written(bool real_escape, const std::function<void(FrameWriter&)>& write) {
    call_.Run(
        [&] {
          TransferLine line(WindowContext(call_.Sender));
          FrameWriter writer(line, real_escape);
          write(writer);
          // Sent is read right after the run, so the output has to drain before the line object
          // goes out of scope.
          line.AwaitOutputEmpty(kDeadlineOff);
        },
        [] {});
    return call_.Sender.Sent;
  }

  void Reading(const std::string& bytes, const std::function<void(FrameReader&)>& read) {
    call_.Run([&] { call_.Sender.Say(bytes); },
              [&] {
                TransferLine line(WindowContext(call_.Receiver));
                FrameReader reader(line);
                read(reader);
              });
  }

  TwoEnds call_;
  TransferStation station_;
};

TEST_F(ZmodemFramingTest, HeadersHaveThePublishedBytes) {
  // The flags land in the last of the four value bytes, and the trailing XON (\021) follows ZRINIT
  // but not ZFIN, as the next check shows.
  EXPECT_EQ(Written(false, [](FrameWriter& out) { out.SendHexHeader(Frame::kRInit, FrameHeader::WithFlags(0x23)); }),
            "**\030B0100000023be50\r\n\021");
  EXPECT_EQ(Written(false, [](FrameWriter& out) { out.SendHexHeader(Frame::kFin); }), "**\030B0800000000022d\r\n");
  EXPECT_EQ(Written(false, [](FrameWriter& out) { out.SendBinHeader(Frame::kFile); }), "*\030A\4\0\0\0\0\x89\x06"s);
  EXPECT_EQ(Written(false,
                    [](FrameWriter& out) {
                      out.SetCheck(FrameCheck::kCrc32);
                      out.SendBinHeader(Frame::kFile);
                    }),
            "*\030C\4\0\0\0\0\xDD\x51\xA2\x33"s);
}

TEST_F(ZmodemFramingTest, EscapesOnlyWhatItMust) {
  // An escaped byte becomes CAN plus the byte with bit 6 flipped: 0x11 goes out as CAN 'Q' (0x51).
  // A CR is escaped only after '@' or 0xC0, so the one after 'a' stays plain. RealEscape adds 0x7F
  // and 0xFF, which have codes of their own, 'l' and 'm'.
  const struct {
    std::string Data;
    bool RealEscape;
    std::string OnLine;
  } cases[] = {
      {"\x11\x13\x18\x91\x93\x98", false, "\030Q\030S\030X\030\xD1\030\xD3\030\xD8"},
      {"\x10\x90\x7F\xFF", false, "\x10\x90\x7F\xFF"},
      {"\x7F\xFF", true, "\030l\030m"},
      {"a\r@\r\xC0\r@\x8D", false, "a\r@\030M\xC0\030M@\x8D"},
  };
  for (const auto& c : cases) {
    const std::string sent =
        Written(c.RealEscape, [&](FrameWriter& out) { out.SendData(AsBytes(c.Data), FrameEnd::kCrcG); });
    // CAN 'i' is the kCrcG end mark. The check bytes after it are left to the reader below.
    EXPECT_THAT(sent, testing::StartsWith(c.OnLine + "\030i"));
    Reading(sent, [&](FrameReader& in) { EXPECT_EQ(AsText(in.ReceiveData().Data), c.Data); });
  }
}

TEST_F(ZmodemFramingTest, HuntTellsHeadersFromEverythingElse) {
  call_.BitRate = 2400;
  const std::string rinit = "**\030B0100000023be50\r\n";
  // At 2400 bps, 2400 bytes take 10 seconds. Junk of 2399 bytes before a header is skipped, and
  // one byte more gives kError. Five CANs in a row mean kCan, even inside a header, but four, an
  // 'x' and two more do not. Upper-case hex digits are refused, while a parity bit on '*' or LF is
  // tolerated. A NUL is junk unless the caller asked for keep-alives.
  const struct {
    std::string Line;
    Frame Result;
    int Seconds = 0;
    KeepAliveWait KeepAlive = KeepAliveWait::kNo;
  } cases[] = {
      {"rz\r\021\xAA*\030B0100000023be50\r\x8A", Frame::kRInit},
      {std::string(2399, 'x') + rinit, Frame::kRInit, 10},
      {std::string(2400, 'x') + rinit, Frame::kError, 10},
      {"**\030B0100000023BE50\r\n", Frame::kError},
      {"**\030B0100000022be50\r\n", Frame::kError},
      {"*\030A\4\0\0\0\1\x89\x06"s, Frame::kError},
      {"*\030A\4\0\030h"s, Frame::kError},
      {"*\030A\4\0\030\030\030\030\030"s, Frame::kCan},
      {"\030\030\030\030\030", Frame::kCan},
      {"\030\030\030\030x\030\030" + rinit, Frame::kRInit},
      {"data\030k", Frame::kError},
      {"\0"s + rinit, Frame::kRInit},
      {"\0"s + rinit, Frame::kKeepAlive, 0, KeepAliveWait::kYes},
      {"", Frame::kTimeout, 7},
      {"\030", Frame::kTimeout, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Line.substr(0, 30)));
    Reading(c.Line, [&](FrameReader& in) {
      EXPECT_EQ(in.GetHeader(c.KeepAlive).Type, c.Result);
      EXPECT_EQ(call_.CallSeconds(), c.Seconds);
    });
  }
}

TEST_F(ZmodemFramingTest, SubpacketMustFitAndPassItsCheck) {
  // The octal escape ends after three digits, so this is '1', '2', XON, '4'. XON travels as two
  // bytes, yet a limit of 4 suffices because decoded bytes are counted.
  std::string sent = Written(false, [](FrameWriter& out) { out.SendData(AsBytes("12\0214"), FrameEnd::kCrcQ); });
  Reading(sent, [](FrameReader& in) { EXPECT_EQ(in.ReceiveData(4).End, FrameEnd::kCrcQ); });
  Reading(sent, [](FrameReader& in) { EXPECT_EQ(in.ReceiveData(3).End, std::nullopt); });
  EXPECT_THAT(station_.TakeLog(), HasSubstr("% Long data packet at 0"));

  sent[0] = '0';
  Reading(sent, [](FrameReader& in) { EXPECT_EQ(in.ReceiveData().End, std::nullopt); });
  EXPECT_THAT(station_.TakeLog(), HasSubstr("% Data CRC error at 0"));
  Reading("12\030\030\030\030\030", [](FrameReader& in) { EXPECT_EQ(in.ReceiveData().Failure, Frame::kCan); });
}

TEST(ZmodemFileInformationTest, ReadsWhatItCan) {
  EXPECT_EQ(EncodeFileInformation({"a.txt", 10, 64}), "a.txt\00010 100 100400\0"s);
  // The size is decimal and the time octal, rounded down to even seconds: 101 is 65 and becomes
  // 64. Blanks and NULs both separate fields, a negative or malformed size reads as 0 without
  // spoiling the time after it, and names are cut to 255 characters.
  const struct {
    std::string Block;
    std::string Name;
    int64_t Size;
    UnixTime Time;
  } cases[] = {
      {"a.txt\00012 101 100644 0 1 12\0"s, "a.txt", 12, 64},
      {"only", "only", 0, 0},
      {"a \0 \0-5 \0 0010"s, "a", 0, 8},
      {"a\0001x 2"s, "a", 0, 2},
      {"a\0004294967297"s, "a", 4294967297, 0},
      {std::string(300, 'n'), std::string(255, 'n'), 0, 0},
      {"", "", 0, 0},
  };
  for (const auto& c : cases) {
    const AnnouncedFile file = DecodeFileInformation(AsBytes(c.Block));
    EXPECT_EQ(std::tie(file.Name, file.Size, file.Time), std::tie(c.Name, c.Size, c.Time));
  }
}

TEST(ZmodemFrameSizesTest, FollowTheLineAndTheReceiver) {
  // A Buffer of 0 sets no limit. A small one caps both sizes (100 gives 100 and 100), but a large
  // one does not raise the maximum that the rate allows: 2400 bps stays at 2048 despite a buffer
  // of 4096.
  const struct {
    int Rate;
    bool ErrorCorrection;
    size_t Buffer, Start, Maximum;
  } cases[] = {
      {300, false, 0, 64, 256},        {2400, true, 0, 256, 2048},    {19200, true, 0, 512, 8192},
      {21599, true, 0, 1024, 8192},    {33600, false, 0, 1024, 8192}, {33600, true, 0, 8192, 8192},
      {57600, false, 2048, 256, 2048}, {57600, false, 100, 100, 100}, {2400, false, 4096, 256, 2048},
  };
  for (const auto& c : cases) {
    FrameSizes sizes(c.Rate, c.ErrorCorrection);
    sizes.ApplyReceiverBufferSize(c.Buffer);
    EXPECT_EQ(std::pair(sizes.Current(), sizes.Maximum()), std::pair(c.Start, c.Maximum)) << c.Rate;
  }
}

TEST(ZmodemFrameSizesTest, GrowWhileAllGoesWellAndShrinkAfterErrors) {
  FrameSizes sizes(9600, false);
  // The number of good subpackets needed nearly halves each time the size doubles.
  for (const int good : {17, 9, 5, 3}) {
    const size_t before = sizes.Current();
    for (int i = 0; i < good; ++i) {
      EXPECT_EQ(sizes.Current(), before);
      sizes.NoteSubpacketSent();
    }
    EXPECT_EQ(sizes.Current(), 2 * before);
  }
  sizes.BackOff(true);
  EXPECT_EQ(sizes.Current(), 8192);
  // The first BackOff(false) falls from 8192 to 512 in one step. Later ones halve the size until
  // it rests at 64.
  for (const size_t expected : {512, 256, 128, 64, 64}) {
    sizes.BackOff(false);
    EXPECT_EQ(sizes.Current(), expected);
  }
}

}  // namespace
}  // namespace qx::test
