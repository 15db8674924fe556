// Our sender and our receiver against each other, and against an end that is played by hand.
#include "transfer/xmodem/xmodem.h"

#include <gmock/gmock.h>

#include "foundation/files/file_ops.h"
#include "foundation/process/program.h"
#include "foundation/status/call_state.h"
#include "foundation/text/ascii.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "mail/send/session_transfer.h"
#include "startup/config/options.h"
#include "support/file_faults.h"
#include "support/operator.h"
#include "support/transfer_station.h"
#include "transfer/support/received_list.h"
#include "transfer/support/transfer_state.h"
#include "transfer/two_ends.h"
#include "transfer/xmodem/wire.h"

namespace qx::test {
namespace {

using namespace std::string_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::Not;

// One start byte, the block number and its complement, 128 bytes of data and two bytes of CRC. The
// checksum form below has a single check byte instead.
constexpr size_t kCrcBlockLength = 133;
constexpr size_t kChecksumBlockLength = 132;

std::string DataBlock(int64_t number, char fill) {
  BlockData data;
  data.fill(static_cast<uint8_t>(fill));
  return std::string(AsText(EncodeBlock(1, number, data, BlockCheck::kCrc)));
}

// The SEAlink ACKs of the header and of every block up to `last`.
std::string AllAcknowledged(int64_t last) {
  // The casts keep the low byte of the number, so block 254 gives ACK, 0xFE, 0x01. The result is
  // three bytes for each block, the header included.
  std::string answers;
  for (int64_t block = 0; block <= last; ++block)
    answers += std::string{'\6', static_cast<char>(block), static_cast<char>(~block)};
  return answers;
}

std::string SeaLinkHeader(const HeaderBlock& header) {
  return std::string(AsText(EncodeBlock(1, 0, header.Encode(HeaderForm::kSeaLink), BlockCheck::kCrc)));
}

// A SEAlink sender in Overdrive that refuses a damaged request with NAK and streams on, as some do. It goes back only
// to a block that a good request names, within the reach of a number for a numbered one.
class StreamingSender {
 public:
  // Ten minutes of simulated time, which ends the loop in Run if the receiver never acknowledges
  // the EOT.
  static constexpr int64_t kGiveUpMs = 600'000;

  StreamingSender(LineEnd& line, std::string_view data) : line_(line), data_(data) {}

  // From the receiver's first request on.
  void Run() {
    const HeaderBlock header{.File = {.Name = "a", .Size = static_cast<int64_t>(data_.size()), .Time = kTestFileTime},
                             .Program = "STREAMING",
                             .OverdriveOffered = true,
                             .ResyncSupported = true};
    line_.Say(SeaLinkHeader(header));
    // The EOT is numbered like one more block. For 600 full blocks and 17 bytes there are 601 data
    // blocks, and the EOT is 602.
    const int64_t eot = BlockCount(static_cast<int64_t>(data_.size())) + 1;
    const int64_t limit = NowMs() + kGiveUpMs;
    while (line_.Carrier() && !done_ && NowMs() < limit) {
      TakeAnswers(eot);
      if (!queued_.empty()) {
        // Offer takes only what fits into the send queue. The rest stays in queued_, and no new
        // block is built until it has gone.
        queued_.erase(0, line_.Offer(AsBytes(queued_)));
        line_.WaitForRoom();
      } else if (next_ < eot) {
        BlockData data;
        // The last block is filled up with SUB; the receiver cuts the file to the size given in
        // the header.
        data.fill(ascii::kSub);
        const std::string_view part = data_.substr(static_cast<size_t>(BlockOffset(next_)), kBlockSize);
        std::ranges::copy(part, data.begin());
        queued_ = AsText(EncodeBlock(ascii::kSoh, next_++, data, BlockCheck::kCrc));
      } else if (next_ == eot) {
        queued_ = "\4";
        // Now next_ is eot + 1, which marks the EOT as queued. From here the loop only waits for
        // answers, unless GoBack lowers next_ again.
        ++next_;
      } else {
        line_.WaitForInput();
      }
    }
  }

 private:
  // Acts on whole answers; what may still be cut off waits for more.
  void TakeAnswers(int64_t eot) {
    const std::span<const uint8_t> waiting = line_.Peek();
    input_.append(AsText(waiting));
    // The bytes are moved to input_ at once, so an answer that arrives in pieces is put together
    // there over several calls.
    line_.Consume(waiting.size());
    while (!input_.empty()) {
      const auto first = static_cast<uint8_t>(input_[0]);
      if (first == ascii::kSyn) {
        const size_t etx = input_.find('\3');
        // Two CRC bytes follow the ETX. Until they are here the packet stays in input_ untouched.
        if (etx == std::string::npos || input_.size() < etx + 3) return;
        const std::string packet = input_.substr(0, etx + 3);
        input_.erase(0, etx + 3);
        const std::optional<int64_t> block = ParseInteger(packet.substr(1, etx - 1));
        // Encoding the parsed number again and comparing the whole packet checks digits, ETX and
        // CRC in one step.
        if (block && packet == AsText(EncodeResyncPacket(*block))) {
          GoBack(*block, true);
        } else {
          line_.Say("\025");
        }
      } else if (first == ascii::kAck || first == ascii::kNak || first == kCrcRequest) {
        // Even a bare one-byte answer waits here until two more bytes have come, because they
        // decide whether it carries a number.
        if (input_.size() < 3) return;
        const auto number = static_cast<uint8_t>(input_[1]);
        const bool numbered = static_cast<uint8_t>(input_[2]) == Complement(number);
        // Without a matching complement only the first byte is dropped, since the next two may
        // begin an answer of their own.
        input_.erase(0, numbered ? 3 : 1);
        if (!numbered) continue;
        // The distance back, modulo 256. With next_ at 160 and a request for 150 it is 10, which
        // gives block 150 again. From kBlockNumberReach on the distance is not trusted and the
        // request is ignored.
        const int64_t behind = WireNumber(next_ - number);
        if (first == ascii::kAck && next_ > eot && number == WireNumber(eot)) done_ = true;
        if (first != ascii::kAck && behind < kBlockNumberReach) GoBack(next_ - behind, false);
      } else {
        input_.erase(0, 1);
      }
    }
  }

  void GoBack(int64_t block, bool resync) {
    // The purge has to come before the ACK, or it would throw the ACK away as well. What is left
    // of a half-offered block goes too, so the stream continues with a fresh block start.
    line_.PurgeOutput();
    queued_.clear();
    if (resync) line_.Say("\6");
    next_ = block;
  }

  LineEnd& line_;
  // A view only: the string passed to the constructor must outlive this object.
  std::string_view data_;
  std::string input_;
  std::string queued_;
  // Number 0 is the header, which Run sends on its own, so the data starts at 1.
  int64_t next_ = 1;
  bool done_ = false;
};

class XmodemTest : public testing::Test {
 protected:
  struct File {
    std::string Path;
    std::string SendAs = {};
  };

  TransferContext Context(Connection& line) const {
    TransferContext context = station_.Context(line);
    context.Type = type_;
    return context;
  }

  // Stops at the first file that is not sent, and then sends no end of batch either. The number of
  // outcomes therefore tells how far the batch came.
  void Send(const std::vector<File>& files) {
    outcomes_.clear();
    for (const File& file : files) {
      outcomes_.push_back(XmodemFamilySend(Context(call_.Sender), file.Path, file.SendAs, variant_));
      if (outcomes_.back() != SendOutcome::kSent) return;
    }
    // Plain Xmodem carries a single file and has no end of batch to send.
    if (variant_ != XmodemVariant::kXmodem) XmodemFamilyEndBatch(Context(call_.Sender));
  }

  void Receive() { received_ = XmodemFamilyReceiveBatch(Context(call_.Receiver), variant_); }

  void Transfer(const std::vector<File>& files) {
    // Starts the list afresh, so that Listed() shows this transfer's files and not those of an
    // earlier round.
    RestartReceivedList();
    call_.Run([&] { Send(files); }, [&] { Receive(); });
  }

  // Runs our sender against a scripted receiver. When the script returns, the sender plays on
  // alone until it finishes or gives up, so a script that just stops also tests the sender's
  // time-outs.
  void SendTo(const File& file, const std::function<void(LineEnd&)>& receiver) {
    call_.Run([&] { Send({file}); }, [&] { receiver(call_.Receiver); });
  }

  void ReceiveFrom(const std::function<void(LineEnd&)>& sender) {
    call_.Run(
        [&] {
          // The script starts after the receiver's first "C", as a sender must not speak before it
          // is asked.
          call_.Sender.ReadThrough("C");
          sender(call_.Sender);
        },
        [&] { Receive(); });
  }

  // As a SEAlink receiver, up to the first data block.
  static void TakeHeader(LineEnd& line) {
    line.Say("CC");
    line.Read(kCrcBlockLength);
    // The s suffix is needed: the text holds a zero byte, at which a plain literal would end.
    line.Say("\6\0\xFF"s);
  }

  void GarbleEvery(size_t bytes) {
    // Inverts the last byte of each run of that length, counted over what the sender has sent in
    // this call. With 6007 these are the bytes 6006, 12013 and so on, repeated blocks included.
    call_.Sender.Noise = [bytes](size_t index, char byte) {
      return std::string(1, index % bytes == bytes - 1 ? static_cast<char>(~byte) : byte);
    };
  }

  // Declared before the station, so the simulated clock is installed before the station is built
  // and removed after it is gone.
  TwoEnds call_;
  TransferStation station_;
  SessionType type_ = SessionType::kDietIfna;
  XmodemVariant variant_ = XmodemVariant::kMailSession;
  std::vector<SendOutcome> outcomes_;
  bool received_ = false;
  // 546 full blocks and 113 bytes, so a receiver that counts whole blocks sees 547 * 128 = 70016
  // bytes.
  const std::string data_ = RandomBytes(70'001);  // 547 blocks
};

TEST_F(XmodemTest, SeaLinkBatchInOverdrive) {
  Transfer({{station_.Outgoing("big.zip", data_)},
            {station_.Outgoing("empty", "")},
            {station_.Outgoing("1.PKT", std::string(128, 'p')), "mail.pkt"}});
  EXPECT_TRUE(received_ && g_transfer.ReceiveCleanEnd && g_transfer.MailPacketReceived);
  EXPECT_THAT(outcomes_, testing::Each(SendOutcome::kSent));
  EXPECT_THAT(station_.Inbound(), ElementsAre("BIG.ZIP", "EMPTY", "MAIL.$00"));
  EXPECT_TRUE(station_.Received("BIG.ZIP") == data_);
  EXPECT_EQ(KesGetFileTime(station_.Files.Path("in/EMPTY")), kTestFileTime);
  EXPECT_THAT(station_.Listed(), ElementsAre("big.zip<big.zip", "empty<empty", "mail.$00<mail.pkt"));
  EXPECT_EQ(g_transfer_totals.FilesReceived, 3);
  // The sender counts the bytes of the files without padding: 70001 + 0 + 128.
  EXPECT_EQ(g_transfer_totals.SessionBytesSent, 70'129);
  EXPECT_EQ(g_session.RemoteMailerText, "QX/2 2.26");
  EXPECT_LT(call_.Receiver.Sent.size(), 30) << "no block but the header is acknowledged";
  // Each rate counts from the file's header, not from the request that the sender answered with it, to its end.
  EXPECT_THAT(station_.TakeLog(),
              AllOf(HasSubstr("BIG.ZIP; 70016b, 3686 CPS\n"), HasSubstr("big.zip; 70001b, 3682 CPS\n"),
                    HasSubstr("MAIL.$00; 128b, 1600 CPS\n"), HasSubstr("1.PKT; 128b, 1280 CPS\n")));
}

TEST_F(XmodemTest, SeaLinkRecoversFromNoise) {
  const std::string path = station_.Outgoing("a", data_);
  const struct {
    int BitRate;
    bool NoResync;
    const char* Recovery;
  } cases[] = {{38400, false, "% RESYNC from "}, {2400, false, "% RESYNC from "}, {2400, true, "% CRC error, block #"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.BitRate);
    call_.BitRate = c.BitRate;
    g_options.NoResync = c.NoResync;
    // Set again in each round, because Run clears the noise when the call ends.
    GarbleEvery(6007);
    Transfer({{path}});
    EXPECT_TRUE(received_ && station_.Received("A") == data_);
    EXPECT_THAT(station_.TakeLog(), HasSubstr(c.Recovery));
    // If the file stayed, the next round would find it identical and skip it, and no noise would
    // be tested.
    station_.Files.Remove("in/A");
  }
}

// The line damages a block and then the request for it again. Every block of the file must land in its own place,
// although the stream that goes on meanwhile carries the same numbers one lap on.
TEST_F(XmodemTest, ADamagedRequestNeverBringsABlockFromAnotherLap) {
  // More than two laps of 256 block numbers: block 150 shares its number on the wire with block
  // 406.
  const std::string data = RandomBytes(600 * kBlockSize + 17);
  const std::string path = station_.Outgoing("a", data);
  const struct {
    const char* Form;
    bool NoResync;
    bool NoSlo;
    bool StreamsOn;
  } cases[] = {
      {"RESYNC", false, false, false},
      {"numbered NAK", true, false, false},
      {"no Overdrive", false, true, false},
      {"RESYNC, a sender that streams on", false, false, true},
      {"numbered NAK, a sender that streams on", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Form);
    g_options.NoResync = c.NoResync;
    g_options.NoSlo = c.NoSlo;
    // Transfer does this itself, but the rounds that go through ReceiveFrom would not.
    RestartReceivedList();
    bool request_due = false;
    bool request_hit = false;
    call_.Sender.Noise = [&](size_t index, char byte) {
      // The header fills the first 133 bytes, so block 150 begins at 150 * 133. Offset 60 lies in
      // its data, where the damage shows up as a CRC error and not as a wrong number.
      if (index != 150 * kCrcBlockLength + 60) return std::string(1, byte);
      request_due = true;
      return std::string(1, static_cast<char>(~byte));
    };
    // The byte behind the first SYN or "C" that follows: a digit of the RESYNC packet, or the number of the request.
    call_.Receiver.Noise = [&](size_t, char byte) {
      // True for the byte right after the SYN or "C" that was seen in the previous call. Clearing
      // request_due makes this the one request that is struck.
      if (request_hit && request_due) {
        request_due = false;
        // Flipping this bit turns the digit 1 (0x31) into a q (0x71), and the block number 150
        // (0x96) into 0xD6.
        return std::string(1, static_cast<char>(byte ^ 0x40));
      }
      request_hit = request_due && (byte == '\26' || byte == 'C');
      return std::string(1, byte);
    };
    if (c.StreamsOn) {
      ReceiveFrom([&](LineEnd& line) {
        StreamingSender(line, data).Run();
        // The next "C" asks for another file, and an EOT in answer ends the batch. ReadThrough can
        // also return without it when time or carrier runs out.
        if (line.ReadThrough("C").ends_with('C')) line.Say("\4");
      });
    } else {
      Transfer({{path}});
      EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kSent));
    }
    EXPECT_TRUE(received_);
    EXPECT_TRUE(station_.Received("A") == data) << "the file arrives byte for byte";
    EXPECT_THAT(station_.TakeLog(), AllOf(HasSubstr("% CRC error, block #150"), HasSubstr("* Rcvd ")));
    station_.Files.Remove("in/A");
  }
}

TEST_F(XmodemTest, CutFileIsNotListedThenResumedThenSkipped) {
  const std::string path = station_.Outgoing("a.pkt", data_);
  call_.Sender.Noise = [&](size_t index, char byte) {
    // The carrier is lost inside block 301, long after the header and with much of the file
    // already stored.
    if (index == 301 * kCrcBlockLength + 50) call_.DropCarrier();
    return std::string(1, byte);
  };
  Transfer({{path}});
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
  EXPECT_FALSE(received_ || g_transfer.ReceiveCleanEnd || g_transfer.MailPacketReceived);
  EXPECT_TRUE(g_transfer.FileCutOff);
  EXPECT_THAT(station_.Listed(), IsEmpty());
  EXPECT_EQ(g_transfer_totals.FilesReceived, 0);
  EXPECT_THAT(station_.TakeLog(), AllOf(HasSubstr("? Carrier lost (a.pkt)"), HasSubstr("A.$00)")));

  // Resumes at 38272, which is 299 whole blocks. The sender then has 70001 - 38272 = 31729 bytes
  // to go, and the receiver counts them as 248 blocks, 31744 bytes.
  Transfer({{path}});
  EXPECT_TRUE(received_ && station_.Received("A.$00") == data_);
  EXPECT_THAT(station_.TakeLog(),
              AllOf(HasSubstr("% Resuming from 38272 ("), HasSubstr("a.pkt; 31729b, "), HasSubstr("A.$00; 31744b, ")))
      << "the receiver counts whole blocks";

  // The complete file is there now, with the same size and time. The receiver asks to skip it,
  // which counts as sent for the sender and still puts it on the list.
  Transfer({{path}});
  EXPECT_TRUE(received_);
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kSent));
  EXPECT_THAT(station_.Listed(), ElementsAre("a.$00<a.pkt"));
  EXPECT_THAT(station_.TakeLog(), AllOf(HasSubstr("% Identical file: "), HasSubstr("% Receiver requested to skip "),
                                        Not(HasSubstr("* Sent")), Not(HasSubstr("* Rcvd"))));
}

TEST_F(XmodemTest, OnlyTheSameFileIsSkipped) {
  // Each existing file differs from the one sent in one respect: the first in its time, the second
  // in its length. The empty one is simply filled and keeps its name, where the others force a new
  // name.
  station_.Existing("OLDER", "new", kTestFileTime - 2);
  station_.Existing("LONGER", "new and more");
  station_.Existing("EMPTY", "", kTestFileTime - 2);
  const std::string path = station_.Outgoing("a", "new");
  Transfer({{path, "older"}, {path, "longer"}, {path, "empty"}});
  EXPECT_THAT(station_.Listed(), ElementsAre("older.001<older", "longer.001<longer", "empty<empty"));
  EXPECT_EQ(station_.Received("EMPTY"), "new");

  Transfer({{path, "older"}});
  EXPECT_THAT(station_.Listed(), ElementsAre("older.002<older")) << "an invented name is always a free one";
}

TEST_F(XmodemTest, PartOfTheFirstBlockIsResumedToo) {
  station_.Unfinished("A", data_.substr(0, 100));
  Transfer({{station_.Outgoing("a", data_.substr(0, 300))}});
  // 100 bytes are less than one block, so the request names block 1 and the file is sent from its
  // start.
  EXPECT_THAT(call_.Receiver.Sent, HasSubstr(std::string(AsText(EncodeResyncPacket(1)))));
  EXPECT_EQ(station_.Received("A"), data_.substr(0, 300));
}

// The answer to the EOT of a file of 20 blocks carries the number 21, which is also NAK.
TEST_F(XmodemTest, TheAnswerToASkippedFileIsNoRequestForTheNext) {
  const std::string path = station_.Outgoing("a", std::string(20 * kBlockSize, 'x'));
  const auto receiver = [&] {
    LineEnd& line = call_.Receiver;
    line.Say("CC");
    line.Read(kCrcBlockLength);
    // For 20 blocks, 21 is the place right behind the data. Asked for before any data has gone, it
    // means that the receiver wants to skip the file.
    line.Say(AsText(EncodeResyncPacket(21)));
    line.ReadThrough("\4");
    line.Say("\6");
    DelayTenths(2);
    // The number and complement of the ACK arrive late and apart from it. If the sender took the
    // 0x15 for a NAK, it would open the next file in Telink form.
    line.Say("\025\xEA");
    DelayTenths(10);
    line.Say("CC");
    EXPECT_EQ(line.Read(3), "\1\0\xFF"s) << "a NAK would bring a Telink header";
    line.HangUp();
  };
  call_.Run([&] { Send({{path}, {path}}); }, receiver);
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kSent, SendOutcome::kFailed));
}

TEST_F(XmodemTest, TelinkWithModem7NamesAndChecksums) {
  type_ = SessionType::kFts1;
  // With every "C" lost, the two ends fall back step by step.
  call_.Receiver.Noise = [](size_t, char byte) { return byte == 'C' ? "" : std::string(1, byte); };
  Transfer({{station_.Outgoing("a", data_.substr(0, 300)), "mail.pkt"}, {station_.Outgoing("readme", "text")}});
  EXPECT_TRUE(received_);
  // ACK, the name padded to eight and three characters, SUB, ACK, and then the Telink header,
  // which starts with SYN instead of SOH.
  EXPECT_THAT(call_.Sender.Sent, HasSubstr("\6MAIL    PKT\032\6\026\0\xFF"s));
  EXPECT_EQ(station_.Received("MAIL.$00"), data_.substr(0, 300));
  EXPECT_EQ(KesGetFileTime(station_.Files.Path("in/README")), kTestFileTime);
  EXPECT_THAT(station_.Listed(), ElementsAre("mail.$00<mail.pkt", "readme<readme"));
  EXPECT_THAT(station_.TakeLog(), HasSubstr("% Switched to Checksum mode"));
}

TEST_F(XmodemTest, RefusedHeadersFallBackToTelinkThenToNone) {
  std::string starts;
  SendTo({station_.Outgoing("a", "x")}, [&](LineEnd& line) {
    line.Say("C");
    // Each "C" after a second's pause refuses the header once more. The purge drops the answer to
    // the previous request, so the two bytes read belong to the latest one. The answer of the
    // fourth round is left out of the record.
    for (int i = 0; i < 8; ++i) {
      DelayTenths(10);
      line.PurgeInput();
      line.Say("C");
      if (i != 3) starts += line.Read(2);
    }
  });
  // Three SEAlink headers, three Telink headers, and at last block 1 of the data without any
  // header.
  EXPECT_EQ(starts, "\1\0\1\0\1\0\026\0\026\0\026\0\1\1"s);
  EXPECT_THAT(station_.TakeLog(),
              AllOf(HasSubstr("% Switched to Telink"), HasSubstr("? Fatal timeout, transfer aborted (a)")));
}

TEST_F(XmodemTest, PlainXmodemKeepsTheCheckOfItsStartCharacter) {
  variant_ = XmodemVariant::kXmodem;
  const std::string path = station_.Outgoing("a", std::string(128, 'x'));
  SendTo({path}, [](LineEnd& line) {
    line.Say("C");
    EXPECT_EQ(line.Read(kCrcBlockLength), DataBlock(1, 'x'));
    // A NAK after a start with "C" asks for a repeat and does not change to checksums: the same
    // 133 bytes must come again.
    line.Say("\025");
    EXPECT_EQ(line.Read(kCrcBlockLength), DataBlock(1, 'x'));
    line.Say("\023\6");  // XOFF means nothing here
    EXPECT_EQ(line.Read(1), "\4");
    line.Say("\6");
  });
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kSent));

  SendTo({path}, [](LineEnd& line) {
    line.Say("\5\025");
    EXPECT_EQ(line.Read(1), "\027");
    // The sender gives up at the eleventh refusal. The check byte is zero because 128 times 'x'
    // (120) is 15360, a multiple of 256.
    for (int i = 0; i < 11; ++i) {
      EXPECT_EQ(line.Read(kChecksumBlockLength), "\1\1\xFE" + std::string(128, 'x') + '\0');
      line.Say("\025");
    }
  });
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
  EXPECT_THAT(station_.TakeLog(), HasSubstr("? Transfer aborted due to too many errors"));
}

TEST_F(XmodemTest, HeaderlessFileIsNamedAtItsFirstBlockAndRepeatsAreStoredOnce) {
  variant_ = XmodemVariant::kXmodem;
  const auto sender = [](LineEnd& line) {
    line.Say(DataBlock(2, 'x'));
    EXPECT_EQ(line.Read(1), "C") << "only block 1 can begin a file";
    for (int block = 1; block <= 256; ++block) {
      // Block 255 is sent twice, as if its ACK had been lost. Both copies must be acknowledged,
      // but the size checked at the end allows for one. Block 256 follows with the number 0 on the
      // wire.
      for (int copies = block == 255 ? 2 : 1; copies > 0; --copies) {
        line.Say(DataBlock(block, 'x'));
        ASSERT_EQ(line.Read(1), "\6");
      }
    }
    line.Say("\4");
  };
  ReceiveFrom(sender);
  // The same sender three times: a mail session gives the nameless file an invented name ending in
  // .$00, no session gives one without extension, and terminal mode uses the name passed in.
  type_ = SessionType::kNone;
  ReceiveFrom(sender);
  g_program.TerminalModeActive = true;
  call_.Run(
      [&] {
        call_.Sender.ReadThrough("C");
        sender(call_.Sender);
      },
      [&] { XmodemFamilyReceive(Context(call_.Receiver), {.Variant = variant_, .FileName = "my choice.txt"}); });

  EXPECT_THAT(station_.Inbound(),
              ElementsAre(MatchesRegex("[0-9A-F]{8}\\.\\$00"), MatchesRegex("[0-9A-F]{8}"), "my choice.txt"));
  for (const std::string& name : station_.Inbound()) EXPECT_EQ(station_.Received(name), std::string(256 * 128, 'x'));
}

TEST_F(XmodemTest, Fts1CallerIsIdentifiedBeforeAnythingIsWritten) {
  type_ = SessionType::kFts1;
  const std::string path = station_.Outgoing("a.pkt", data_.substr(0, 300));
  // The refused call comes first. It must leave the inbound directory empty, or the check in the
  // hook would fail in the accepted one.
  for (const bool accept : {false, true}) {
    g_identify_caller_hook.Wire([&](ByteSpan header, int /*bit_rate*/) {
      // The caller is judged by the first 58 bytes, the length of a packet header, which all lie
      // in the first block.
      EXPECT_EQ(AsText(header), data_.substr(0, 58));
      EXPECT_THAT(station_.Inbound(), IsEmpty());
      g_session.SecureSession = accept;
      return accept;
    });
    call_.Run(
        [&] {
          // The name offered is ".." on purpose. The packet is expected under an invented
          // hexadecimal name, whatever the sender calls it.
          Send({{path, ".."}});
        },
        [&] { XmodemFamilyReceive(Context(call_.Receiver), {.Fts1Packet = true}); });
    EXPECT_THAT(outcomes_, ElementsAre(accept ? SendOutcome::kSent : SendOutcome::kFailed));
    EXPECT_EQ(Contains(call_.Receiver.Sent, "\1<Click!>17A3\r\030"), !accept);
  }
  EXPECT_THAT(station_.Listed(), ElementsAre(MatchesRegex("[0-9a-f]{8}\\.\\$00<[0-9a-f]{8}\\.pkt")));
  EXPECT_THAT(station_.Files.Read("system/QXRCVLST.TMP"), testing::StartsWith("S"));
  EXPECT_EQ(station_.Received(station_.Inbound().at(0)), data_.substr(0, 300));
}

TEST_F(XmodemTest, HostileNamesStayInsideTheInboundDirectory) {
  for (const char* name : {"../up", "..", "a\\", ""}) {
    ReceiveFrom([&](LineEnd& line) {
      // Header, data and EOT go out in one piece, without waiting for answers, so the sender's
      // side is the same whether the name is accepted or not.
      line.Say(SeaLinkHeader({{name, 1}}) + DataBlock(1, 'x') + '\4');
      if (line.ReadThrough("C").ends_with('C')) line.Say("\4");
    });
    // The directory part is cut off, which leaves "up" of the first name. The others leave nothing
    // that could name a file and are refused.
    EXPECT_EQ(received_, name == "../up"s) << name;
  }
  EXPECT_THAT(station_.Inbound(), ElementsAre("UP"));
  EXPECT_THAT(station_.Files.List(), ElementsAre("in", "system"));
}

TEST_F(XmodemTest, DiskTroubleIsNeverAcknowledged) {
  const std::string path = station_.Outgoing("a", "one block");
  for (const FileOperation operation :
       {FileOperation::kFreeSpace, FileOperation::kCreate, FileOperation::kWrite, FileOperation::kSync}) {
    SCOPED_TRACE(static_cast<int>(operation));
    FileFaults faults;
    faults.Fail(operation, "/in", KesErrorCode::kDiskFull);
    Transfer({{path}});
    EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
    // The receiver ends the call itself, although nothing was wrong with the line. A failure as
    // late as kSync, with the data already written, must still reach the sender as a failed file.
    EXPECT_FALSE(received_ || call_.Carrier());
    EXPECT_TRUE(g_transfer.ReceiveCleanEnd);
    EXPECT_THAT(station_.Listed(), IsEmpty());
    EXPECT_THAT(station_.TakeLog(), HasSubstr("? Transfer aborted by remote"));
  }
}

TEST_F(XmodemTest, LostEotIsNoRequestToSkip) {
  SendTo({station_.Outgoing("a", "one block")}, [](LineEnd& line) {
    TakeHeader(line);
    line.ReadThrough("\4");
    // Block 2 is the place of the EOT. Before any data has gone this packet would mean skip, but
    // here the EOT is already out, so the sender confirms the packet and repeats the EOT. The
    // script then leaves, and the file must not count as sent.
    line.Say(AsText(EncodeResyncPacket(2)));
    EXPECT_THAT(line.ReadThrough("\4"), testing::EndsWith("\6\4"));
  });
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
}

TEST_F(XmodemTest, ResyncBehindTheDataIsNoRequestToSkip) {
  SendTo({station_.Outgoing("a", "one block")}, [](LineEnd& line) {
    line.Say("CC");
    line.Read(kCrcBlockLength);
    line.Say("\6\0?");  // with its number damaged, so the sender waits behind the block
    line.Read(kCrcBlockLength);
    // The block is out but not acknowledged. If the sender read this as a request to skip, the
    // outcome would be kSent.
    line.Say(AsText(EncodeResyncPacket(2)));
  });
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
}

// The CRC of the packet that asks for block 3 ends in the code of ACK.
TEST_F(XmodemTest, DamagedResyncPacketsAcknowledgeNothing) {
  SendTo({station_.Outgoing("a", std::string(3 * kBlockSize, 'x'))}, [](LineEnd& line) {
    TakeHeader(line);
    // The three blocks and the EOT, so the sender is now waiting for the final ACK, the moment at
    // which a stray one would do most harm.
    line.Read(3 * kCrcBlockLength + 1);
    // Without its SYN the packet falls apart into loose bytes, the last of which is 0x06. It is
    // sent twice, so that this byte appears once with other bytes behind it and once with none.
    const std::string damaged = "?" + std::string(AsText(EncodeResyncPacket(3))).substr(1);
    line.Say(damaged + damaged);
  });
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
}

TEST_F(XmodemTest, EotInsideADamagedHeaderEndsNothing) {
  // The first header fails its check. The second loses its start, which lays bare the size: the code of EOT.
  call_.Sender.Noise = [](size_t index, char byte) {
    // Byte 20 spoils the first header, and byte 133 is the start byte of its repeat. Behind that
    // come 0, 0xFF and the size 4, whose low byte equals EOT.
    return std::string(1, index == 20 || index == kCrcBlockLength ? '?' : byte);
  };
  Transfer({{station_.Outgoing("a", "four")}});
  EXPECT_THAT(station_.Listed(), ElementsAre("a<a"));
}

TEST_F(XmodemTest, BadResyncPacketsAreRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {"\0261x", "Bad character in RESYNC packet"},
      {"\0261", "Timeout receiving RESYNC packet"},
      {"\0261\3xx", "CRC error in RESYNC packet"},
      {std::string(AsText(EncodeResyncPacket(99'999'999'999))), "Invalid RESYNC: 99999999999"},
  };
  SendTo({station_.Outgoing("a", "")}, [&](LineEnd& line) {
    TakeHeader(line);
    // An empty file has no data blocks, so the EOT follows the header directly and the sender
    // listens from then on.
    line.ReadThrough("\4");
    // In order: a character that is no digit, a packet that breaks off, a wrong CRC, and a
    // well-formed packet for a block far behind the end. Each must be answered with one NAK and
    // its own log line, and the sender must be ready for the next.
    for (const auto& [packet, complaint] : cases) {
      line.Say(packet);
      EXPECT_EQ(line.Read(1), "\025");
      EXPECT_THAT(station_.TakeLog(), HasSubstr(complaint));
    }
  });
}

// A sender that streamed on after refusing a RESYNC would bury the receiver's next request under blocks that it cannot
// use. So after a refusal in Overdrive it falls silent until it is told where to go on. Behind the end of the file,
// in its middle, is no place to go on from: only a receiver that has the whole file says so, at the start.
TEST_F(XmodemTest, ARefusedResyncStopsTheStreamUntilARequestThatCanBeTaken) {
  SendTo({station_.Outgoing("a", data_)}, [&](LineEnd& line) {
    TakeHeader(line);
    line.Read(20 * kCrcBlockLength);
    std::string damaged(AsText(EncodeResyncPacket(5)));
    damaged[1] = 'x';
    // The first packet is unreadable, the second is correct but names a block beyond the 547 of
    // the file. Both have to silence the sender in the same way.
    for (const std::string& refused : {damaged, std::string(AsText(EncodeResyncPacket(5000)))}) {
      line.Say(refused);
      DelayTenths(20);
      EXPECT_THAT(call_.Sender.Sent, testing::EndsWith("\025")) << "the NAK is its last word";
      const size_t silent_from = call_.Sender.Sent.size();
      DelayTenths(100);
      EXPECT_EQ(call_.Sender.Sent.size(), silent_from);
      // Drops the blocks that arrived before the silence, so that the read below starts with the
      // answer to the good request.
      line.PurgeInput();
    }
    line.Say(AsText(EncodeResyncPacket(5)));
    // The result must be exactly the ACK and the first three bytes of block 5, so nothing else
    // came in between. Only these three bytes of DataBlock are used, and the fill does not matter.
    EXPECT_EQ(line.ReadThrough(DataBlock(5, 'x').substr(0, 3)), "\6\1\5\xFA"s);
    line.Say("\030\030");
  });
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
  EXPECT_THAT(station_.TakeLog(), AllOf(HasSubstr("% Bad character in RESYNC packet"),
                                        HasSubstr("% Invalid RESYNC: 5000"), Not(HasSubstr("skip"))));
}

TEST_F(XmodemTest, UnansweredResyncPacketsGiveTheFileUpAfterAMinute) {
  station_.Unfinished("A", std::string(1000, 'x'));
  ReceiveFrom([](LineEnd& line) { line.Say(SeaLinkHeader({{"a", 2000, kTestFileTime}, "", false, true})); });
  EXPECT_FALSE(received_);
  // Of the 1000 bytes 896 are whole blocks, seven of them, so the receiver asks for block 8 until
  // it gives up.
  EXPECT_EQ(call_.CallSeconds(), 60);
  EXPECT_THAT(call_.Receiver.Sent, HasSubstr("\0268\3"));
  EXPECT_THAT(station_.TakeLog(), AllOf(HasSubstr("% Resuming from 896"), HasSubstr("% No ACK for RESYNC packet")));
}

// Without RESYNC a numbered request is the only way back, and a sender can place one only while our ACKs show that it
// is less than a lap ahead: so then Overdrive is not taken up.
TEST_F(XmodemTest, GapAcrossTheWrapOfTheBlockNumberIsNoticed) {
  for (const bool resync : {true, false}) {
    SCOPED_TRACE(resync);
    ReceiveFrom([&](LineEnd& line) {
      line.Say(SeaLinkHeader({{"a", 1'000'000}, "", true, resync}));
      // Block 255 is left out, and the block after the gap carries the number 0. The receiver has
      // to see 254 and then 0 as a gap and not as a new start.
      for (int block = 1; block < 255; ++block) line.Say(DataBlock(block, 'x'));
      line.Say(DataBlock(256, 'x'));
      // With RESYNC the block is named in decimal digits. Without it the request is "C" with the
      // number 0xFF and its complement 0, which again needs the s suffix.
      const std::string request = resync ? std::string(AsText(EncodeResyncPacket(255))) : "C\xFF\0"s;
      const std::string answers = line.ReadThrough(request);
      EXPECT_EQ(answers, resync ? "\6\0\xFF"s + request : AllAcknowledged(254) + request);
      // The header and 255 data blocks are 34048 bytes, close to 9 seconds at 3840 bytes a second.
      // That leaves about 3 seconds for the request.
      EXPECT_LT(call_.CallSeconds(), 12) << "asked for at once, not after a time-out";
      line.HangUp();
    });
  }
}

TEST_F(XmodemTest, MacFlowHoldsTheOutputAndAcknowledgementsEndOverdrive) {
  SendTo({station_.Outgoing("a", data_)}, [&](LineEnd& line) {
    TakeHeader(line);
    line.Say("\023");
    // The first second lets the XOFF arrive and take effect. The count is taken after that and
    // must not move for five more seconds.
    DelayTenths(10);
    const size_t held_at = call_.Sender.Sent.size();
    DelayTenths(50);
    EXPECT_EQ(call_.Sender.Sent.size(), held_at);
    line.Say("\021");
    // A receiver in Overdrive acknowledges nothing but the header. Nine ACKs for data blocks show
    // the sender that this one does not work that way.
    for (int block = 1; block < 10; ++block)
      line.Say(std::string{6, static_cast<char>(block), static_cast<char>(~block)});
    DelayTenths(50);
    EXPECT_GT(call_.Sender.Sent.size(), held_at);
    line.Say("\030\030");
  });
  EXPECT_THAT(station_.TakeLog(), AllOf(HasSubstr("% Overdrive disengaged"), HasSubstr("? Transfer aborted by remote"),
                                        Not(HasSubstr("MacFlow"))));
}

TEST_F(XmodemTest, SenderHangsUpOnAltXButNotOnEsc) {
  for (const Key key : {Key::kEsc, Key::kAltX}) {
    SendTo({station_.Outgoing("a", data_)}, [&](LineEnd& line) {
      TakeHeader(line);
      InjectKeys({key});
    });
    EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
    // Both keys cancel with ten CAN characters and set OperatorAbort; Alt-X also drops the line.
    EXPECT_THAT(call_.Sender.Sent, testing::EndsWith(std::string(10, '\030')));
    EXPECT_EQ(call_.Carrier(), key == Key::kEsc);
    EXPECT_TRUE(g_call.OperatorAbort);
  }
}

TEST_F(XmodemTest, NeitherEndWaitsForEverForTheOther) {
  // The script returns at once, and the sender is left with a silent partner. The time is that of
  // the simulated clock, so these minutes cost no real waiting.
  SendTo({station_.Outgoing("a", "x")}, [](LineEnd&) {});
  EXPECT_EQ(call_.CallSeconds(), 20);
  EXPECT_THAT(station_.TakeLog(), HasSubstr("? Unable to initiate transfer"));

  ReceiveFrom([](LineEnd&) {});
  EXPECT_EQ(call_.CallSeconds(), 60);
  EXPECT_THAT(station_.TakeLog(), HasSubstr("? Unable to retrieve filename"));

  // The files are already through at this point, so a missing answer to the last EOT is logged but
  // still counts as success.
  call_.Run([&] { EXPECT_TRUE(XmodemFamilyEndBatch(Context(call_.Sender))); }, [] {});
  EXPECT_EQ(call_.Sender.Sent, "\4");
  EXPECT_THAT(station_.TakeLog(), HasSubstr("% No NAK for final EOT!"));
}

}  // namespace
}  // namespace qx::test
