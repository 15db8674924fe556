// Our sender and our receiver against each other, and against an end that is played by hand.
#include "transfer/zmodem/zmodem.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

#include "foundation/files/file_ops.h"
#include "foundation/process/program.h"
#include "foundation/status/call_state.h"
#include "foundation/status/call_statistics.h"
#include "foundation/text/strings.h"
#include "mail/send/session_transfer.h"
#include "support/file_faults.h"
#include "support/operator.h"
#include "support/transfer_station.h"
#include "transfer/support/transfer_state.h"
#include "transfer/two_ends.h"
#include "transfer/zmodem/frame_reader.h"
#include "transfer/zmodem/frame_writer.h"

namespace qx::test {
namespace {

using namespace std::string_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// The end that is played by hand. It speaks single frames through the real reader and writer, so a
// test can answer wrongly, late or not at all.
struct Peer {
  explicit Peer(Connection& connection) : Line(WindowContext(connection)) {}

  // Skips every header of another type, timeouts included. It gives up only when the line breaks,
  // and then returns whatever header came last, so a caller that cares must check the type or
  // value.
  FrameHeader Await(Frame type) {
    FrameHeader header;
    while (header.Type != type && !Line.Broken()) header = In.GetHeader();
    return header;
  }

  // As a receiver, up to the first byte of the data.
  void TakeFile(uint32_t buffer_size = 0) {
    // The buffer size sits in the low bytes of the header value, which leaves the flags byte at
    // zero for the sizes used here. Zero means no limit.
    Out.SendHexHeader(Frame::kRInit, buffer_size);
    Await(Frame::kFile);
    In.ReceiveData();
    // With no position given the header carries 0, which asks for the file from its start.
    Out.SendHexHeader(Frame::kRPos);
  }

  // As a sender, up to the first ZRPOS.
  void OfferFile(const std::string& information) {
    Out.SendBinHeader(Frame::kFile);
    // kCrcW ends the frame and obliges the other end to answer before anything else is sent.
    Out.SendData(AsBytes(information), FrameEnd::kCrcW);
    Await(Frame::kRPos);
  }

  // Members are built in the order of declaration, and In and Out take Line, so Line has to stay
  // first.
  TransferLine Line;
  FrameReader In{Line};
  FrameWriter Out{Line, false};
};

class ZmodemTest : public testing::Test {
 protected:
  struct File {
    std::string Path;
    std::string SendAs = {};
  };

  // Plays a whole batch as a mail session would. The receiver's capabilities are shared by all
  // files and the closing call, and Initiate is set for the first file only. An empty SendAs sends
  // the file under its own name.
  void Send(const std::vector<File>& files) {
    const TransferContext context = station_.Context(call_.Sender);
    ZmodemReceiverCapabilities receiver;
    ZmodemSendOptions options{.Initiate = true, .LargeFrames = true};
    outcomes_.clear();
    for (const File& file : files) {
      outcomes_.push_back(ZmodemSend(context, receiver, file.Path, file.SendAs, options));
      // An outcome that ends the batch also skips ZmodemEndBatch, so outcomes_ may be shorter than
      // the list of files.
      if (!BatchGoesOn(outcomes_.back())) return;
      options.Initiate = false;
    }
    EXPECT_TRUE(ZmodemEndBatch(context, receiver, options));
  }

  void Receive(KeepAliveWait keep_alive = KeepAliveWait::kNo) {
    received_ = ZmodemReceive(station_.Context(call_.Receiver), keep_alive);
  }

  void Transfer(const std::vector<File>& files) {
    // The received list starts afresh, so Listed() covers the latest transfer only. The totals are
    // not reset here and add up over several transfers in one test.
    RestartReceivedList();
    call_.Run([&] { Send(files); }, [&] { Receive(); });
  }

  void SendTo(const std::vector<File>& files, const std::function<void(Peer&)>& receiver) {
    Peer peer(call_.Receiver);
    call_.Run([&] { Send(files); }, [&] { receiver(peer); });
  }

  void ReceiveFrom(const std::function<void(Peer&)>& sender, KeepAliveWait keep_alive = KeepAliveWait::kNo) {
    Peer peer(call_.Sender);
    call_.Run(
        [&] {
          // The script starts only once the receiver has announced itself, so no scripted frame is
          // sent before it is listening.
          peer.Await(Frame::kRInit);
          sender(peer);
        },
        [&] { Receive(keep_alive); });
  }

  void DropCarrierAfter(size_t bytes) {
    // The hook returns what goes on the line in place of each byte: an empty string loses it and a
    // longer one adds to it. Here the byte passes unchanged and only the carrier is cut, at the
    // given index.
    call_.Sender.Noise = [this, bytes](size_t index, char byte) {
      if (index == bytes) call_.DropCarrier();
      return std::string(1, byte);
    };
  }

  std::string InPath(std::string_view name) const { return station_.Files.Path("in/") + std::string(name); }

  TwoEnds call_;
  TransferStation station_;
  std::vector<SendOutcome> outcomes_;
  bool received_ = false;
  const std::string data_ = RandomBytes(100'000);
};

TEST_F(ZmodemTest, MailBatchArrivesNamedDatedListedAndCounted) {
  const std::string bundle = station_.Outgoing("0000ffff.mo0", data_);
  Transfer({{station_.Outgoing("00000001.PKT", "packet"), "1234abcd.pkt"},
            {station_.Files.Path("out/missing")},
            {station_.Outgoing("00010002.^00", "files"), "00010002.req"},
            {bundle},
            {station_.Outgoing("empty", ""), "Nothing.Txt"}});

  EXPECT_TRUE(received_);
  // A file that cannot be opened takes its own outcome, and the batch goes on with the next one.
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kSent, SendOutcome::kCannotOpen, SendOutcome::kSent,
                                     SendOutcome::kSent, SendOutcome::kSent));
  // Names are stored in upper case, and packets and requests get a numbered extension in place of
  // .pkt and .req.
  EXPECT_THAT(station_.Inbound(), ElementsAre("0000FFFF.MO0", "00010002.^00", "1234ABCD.$00", "NOTHING.TXT"));
  EXPECT_TRUE(station_.Received("0000FFFF.MO0") == data_);
  EXPECT_EQ(KesGetFileTime(station_.Files.Path("in/0000FFFF.MO0")), kTestFileTime);
  // Files are listed in order of arrival. The request is missing from the list but still counts
  // below, which is why there are three entries and four files.
  EXPECT_THAT(station_.Listed(),
              ElementsAre("1234abcd.$00<1234abcd.pkt", "0000ffff.mo0<0000ffff.mo0", "nothing.txt<Nothing.Txt"));

  EXPECT_TRUE(g_transfer.MailPacketReceived && g_transfer.MailBundleReceived && g_transfer.ReceiveCleanEnd);
  EXPECT_EQ(g_transfer_totals.FilesReceived, 4);
  EXPECT_EQ(g_statistics.Today.FilesReceived, 4);
  EXPECT_EQ(g_transfer_totals.SessionFilesSent, 4);
  // 6 bytes of "packet", 5 of "files", 100'000 of the bundle and none of the empty file.
  EXPECT_EQ(g_transfer_totals.SessionBytesReceived, 100'011);
  EXPECT_EQ(g_transfer_totals.SessionBytesSent, 100'011);
  EXPECT_THAT(station_.TakeLog(), AllOf(HasSubstr("* Rcvd " + InPath("0000FFFF.MO0; 100000b, 3736 CPS\n")),
                                        HasSubstr("* Sent " + bundle + "; 100000b, 3738 CPS\n"),
                                        HasSubstr("missing: File not found"), HasSubstr("* └─Remote name: Nothing.Txt"),
                                        Not(HasSubstr("name: 1234abcd.pkt")), Not(HasSubstr("name: 00010002.req"))));
}

TEST_F(ZmodemTest, TerminalModeKeepsNamesAndListsNothing) {
  g_program.TerminalModeActive = true;
  Transfer({{station_.Outgoing("mail.pkt", "x")}, {station_.Outgoing("list.req", "y")}});
  // Without mail handling mail.pkt and list.req keep their extensions, where a mail session would
  // have renamed both.
  EXPECT_THAT(station_.Inbound(), ElementsAre("LIST.REQ", "MAIL.PKT"));
  EXPECT_THAT(station_.Listed(), IsEmpty());
  EXPECT_EQ(g_transfer_totals.FilesReceived, 0);
}

TEST_F(ZmodemTest, NoiseInBothDirectionsCostsTimeButNoByte) {
  // The hit byte is replaced by index % 3 inverted copies, so all kinds of damage occur: it is
  // lost at 9000, garbled at 18001 and doubled at 27002.
  call_.Sender.Noise = [](size_t index, char byte) {
    return index % 9001 == 9000 ? std::string(index % 3, static_cast<char>(~byte)) : std::string(1, byte);
  };
  // Answers are hit far more often than data, one byte in every 101, so the sender must also cope
  // with damaged headers from the receiver.
  call_.Receiver.Noise = [](size_t index, char byte) { return std::string(1, index % 101 == 100 ? 'x' : byte); };
  Transfer({{station_.Outgoing("a", data_)}});
  EXPECT_TRUE(received_ && station_.Received("A") == data_);
  EXPECT_THAT(station_.TakeLog(), AllOf(HasSubstr("% Data CRC error at "), HasSubstr("% Resending from ")));
}

TEST_F(ZmodemTest, CutFileIsNotListedThenResumedThenSkipped) {
  const std::string path = station_.Outgoing("a.pkt", data_);
  DropCarrierAfter(50'000);
  Transfer({{path}});
  // How much reached the disk before the cut depends on buffering, so the size is taken from the
  // file and then looked for in the log lines.
  const std::string cut = std::to_string(station_.Received("A.$00").size());
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
  EXPECT_FALSE(received_ || g_transfer.ReceiveCleanEnd || g_transfer.MailPacketReceived);
  EXPECT_TRUE(g_transfer.FileCutOff);
  EXPECT_THAT(station_.Listed(), IsEmpty());
  EXPECT_EQ(g_transfer_totals.FilesReceived, 0);
  EXPECT_THAT(station_.TakeLog(), HasSubstr("? Rcvd " + InPath("A.$00, ") + cut + "b (incomplete)"));
  // A packet carries a password; the sticky bit marks what is left to resume.
  using std::filesystem::perms;
  const auto permissions = [&] {
    return std::filesystem::status(station_.Files.Path("in/A.$00")).permissions() & perms::mask;
  };
  EXPECT_EQ(permissions(), perms::owner_read | perms::owner_write | perms::sticky_bit);

  Transfer({{path}});
  EXPECT_TRUE(station_.Received("A.$00") == data_);
  // The sticky bit goes once the file is complete. Left in place, it would offer a finished file
  // for resumption.
  EXPECT_EQ(permissions(), perms::owner_read | perms::owner_write);
  // The whole file would take over 100'000 bytes on the line, so this proves that only the rest
  // was sent.
  EXPECT_LT(call_.Sender.Sent.size(), 60'000);
  EXPECT_THAT(station_.TakeLog(), HasSubstr("% Resuming from " + cut + " (A.$00)"));

  Transfer({{path}});
  // A file the receiver already has counts as delivered. The sender reports kSent although it logs
  // no "* Sent", and the receiver lists and counts it, so the total of 2 is the resumed file plus
  // the skipped one.
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kSent));
  EXPECT_THAT(station_.Listed(), ElementsAre("a.$00<a.pkt"));
  EXPECT_EQ(g_transfer_totals.FilesReceived, 2);
  EXPECT_THAT(station_.TakeLog(), AllOf(HasSubstr("% Identical file: " + InPath("A.$00 (skipped)")),
                                        HasSubstr("% Receiver requested to skip "), Not(HasSubstr("* Sent"))));
}

TEST_F(ZmodemTest, OtherFilesOfTheSameNameAreLeftAlone) {
  // Each of these fails one condition for being taken as the same file or its beginning. The date
  // is off by 2 seconds, the smallest step that survives the rounding of file times.
  station_.Existing("OLDER.ZIP", "ne", kTestFileTime - 2);
  station_.Existing("LONGER.ZIP", "new and more");
  // "ne" is the start of "new" and could pass for a cut-off copy, but without the sticky bit it is
  // a finished file and must not be appended to.
  station_.Existing("COMPLETE.ZIP", "ne");
  KesSetFileAttr(station_.Existing("LOCKED.ZIP", "ne"), KesFileAttr::kReadOnly);
  station_.Files.MakeDir("in/DIR");
  const std::string path = station_.Outgoing("a", "new");
  Transfer({{path, "older.zip"}, {path, "longer.zip"}, {path, "complete.zip"}, {path, "locked.zip"}, {path, "dir"}});
  // The new name replaces the last character of the extension, and a name without an extension
  // gets .001.
  for (const char* name : {"OLDER.ZI1", "LONGER.ZI1", "COMPLETE.ZI1", "LOCKED.ZI1", "DIR.001"})
    EXPECT_EQ(station_.Received(name), "new");
  EXPECT_EQ(station_.Received("OLDER.ZIP"), "ne");
  EXPECT_EQ(station_.Received("COMPLETE.ZIP"), "ne");
  EXPECT_THAT(station_.TakeLog(), HasSubstr("% Duplicate name: OLDER.ZIP --> OLDER.ZI1"));
}

TEST_F(ZmodemTest, GivesUpWhenEveryNameIsTaken) {
  // All 36 digits and letters are taken as the last character, which leaves no free name. The
  // count of 36 below shows that nothing was added.
  for (const char last : "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"s) station_.Files.Write("in/0000FFFF.MO"s + last, "old");
  Transfer({{station_.Outgoing("0000ffff.mo5", "new")}});
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
  EXPECT_TRUE(g_transfer.RemoteAbortedTransfer);
  EXPECT_EQ(station_.Inbound().size(), 36);
  EXPECT_THAT(station_.TakeLog(), HasSubstr("? Unable to invent new filename: " + InPath("0000FFFF.MO5")));
}

TEST_F(ZmodemTest, HostileNamesStayInsideTheInboundDirectory) {
  const std::string path = station_.Outgoing("a", "x");
  // Everything up to the last slash, backslash or colon is dropped, and then '|' and '*' turn into
  // underscores, so c:\b|c* becomes B_C_. The last three leave no usable name and are not stored,
  // yet they do not spoil the batch.
  Transfer({{path, "../up"}, {path, "/etc/passwd"}, {path, "c:\\b|c*"}, {path, ".."}, {path, "a\\"}, {path, "d:"}});
  EXPECT_TRUE(received_);
  EXPECT_THAT(station_.Inbound(), ElementsAre("B_C_", "PASSWD", "UP"));
  // The parent directory is checked too, as that is where "../up" would have landed.
  EXPECT_THAT(station_.Files.List(), ElementsAre("in", "out", "system"));
}

TEST_F(ZmodemTest, DiskTroubleIsNeverAcknowledged) {
  const std::string path = station_.Outgoing("a", data_.substr(0, 5000));
  for (const FileOperation operation :
       {FileOperation::kFreeSpace, FileOperation::kCreate, FileOperation::kWrite, FileOperation::kSync}) {
    SCOPED_TRACE(static_cast<int>(operation));
    // The fault lives for one round only, so the transfer after the loop meets a healthy disk.
    FileFaults faults;
    faults.Fail(operation, "/in", KesErrorCode::kDiskFull);
    Transfer({{path}});
    EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
    EXPECT_FALSE(received_);
    // The session itself ended in good order. Only received_ tells that a file was lost.
    EXPECT_TRUE(g_transfer.ReceiveCleanEnd);
    EXPECT_THAT(station_.Listed(), IsEmpty());
    EXPECT_THAT(station_.TakeLog(), AllOf(HasSubstr("(incomplete)"), Not(HasSubstr("* Rcvd"))));
  }

  // What could not be synced must not pass for the file next time.
  Transfer({{path}});
  EXPECT_THAT(station_.TakeLog(), HasSubstr("* Rcvd " + InPath("A; 5000b")));
}

TEST_F(ZmodemTest, AFileOfTwoGibibytesIsRefusedAtOnce) {
  ReceiveFrom([](Peer& peer) {
    peer.Out.SendBinHeader(Frame::kFile);
    // 2147483648 is 2^31, one more than a signed 32-bit number can hold. The refusal must be the
    // very first answer, before a file is created.
    peer.Out.SendData(AsBytes("huge\0002147483648"s), FrameEnd::kCrcW);
    EXPECT_EQ(peer.In.GetHeader().Type, Frame::kFErr);
  });
  EXPECT_FALSE(received_);
  EXPECT_THAT(station_.Inbound(), IsEmpty());
}

TEST_F(ZmodemTest, EscInMidFileIsNoCleanEndAndWhatHasComeIsSynced) {
  // No fault is set. The object only records the file calls for the check at the end.
  const FileFaults watch;
  ReceiveFrom([&](Peer& peer) {
    peer.OfferFile("a\0009"s);
    peer.Out.SendBinHeader(Frame::kData);
    peer.Out.SendData(AsBytes("da"), FrameEnd::kCrcQ);
    // The ZACK shows that the receiver is in the middle of the file, so Esc cannot strike before
    // the data phase. The file was announced with 9 bytes and only 4 are ever sent.
    peer.Await(Frame::kAck);
    peer.Out.SendData(AsBytes("ta"), FrameEnd::kCrcG);
    InjectKeys({Key::kEsc});
  });
  EXPECT_FALSE(received_ || g_transfer.ReceiveCleanEnd || call_.Carrier());
  EXPECT_THAT(station_.TakeLog(), HasSubstr("? Transfer aborted from keyboard; A, "));
  EXPECT_TRUE(std::ranges::any_of(watch.Calls(), [](const FileFaults::Call& call) {
    return call.Operation == FileOperation::kSync && call.Path.ends_with('A');
  }));
}

TEST_F(ZmodemTest, ReadErrorCancelsTheBatch) {
  const std::string path = station_.Outgoing("a", data_);
  FileFaults faults;
  faults.Fail(FileOperation::kRead, "/out/", KesErrorCode::kReadError, 2);
  Transfer({{path}});
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kReadError));
  // The receiver cannot be told that the rest will never come as file data, so the whole session
  // ends and the carrier drops.
  EXPECT_FALSE(received_ || call_.Carrier());
}

TEST_F(ZmodemTest, ReceiverThatStartsAgainInMidFileHasNotGotIt) {
  SendTo({{station_.Outgoing("a", data_)}}, [](Peer& peer) {
    peer.TakeFile();
    peer.Await(Frame::kData);
    // After ZEOF a ZRINIT confirms the file. Coming during the data it confirms nothing, and the
    // sender must not mistake one for the other.
    peer.Out.SendHexHeader(Frame::kRInit);
  });
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
  EXPECT_THAT(station_.TakeLog(), Not(HasSubstr("* Sent")));
}

// A receiver that asks for more than the file holds has another file of that name, and has none of ours.
TEST_F(ZmodemTest, PositionBeyondTheEndIsNoDelivery) {
  const std::string path = station_.Outgoing("a", data_);
  // The bad position comes once as the first answer to the offer and once as a correction while
  // data is flowing.
  for (const bool in_mid_file : {false, true}) {
    SCOPED_TRACE(in_mid_file);
    SendTo({{path}}, [&](Peer& peer) {
      peer.Out.SendHexHeader(Frame::kRInit);
      peer.Await(Frame::kFile);
      peer.In.ReceiveData();
      if (in_mid_file) {
        peer.Out.SendHexHeader(Frame::kRPos);
        peer.Await(Frame::kData);
      }
      peer.Out.SendHexHeader(Frame::kRPos, data_.size() + 1);
      // Whatever end of file comes is taken at its word.
      for (Frame frame = Frame::kData; frame != Frame::kTimeout && !peer.Line.Broken();) {
        frame = peer.In.GetHeader().Type;
        if (frame == Frame::kEof) peer.Out.SendHexHeader(Frame::kRInit);
      }
    });
    EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
    EXPECT_THAT(station_.TakeLog(), AllOf(HasSubstr("? " + path + ": Seek error"), Not(HasSubstr("* Sent"))));
  }
}

TEST_F(ZmodemTest, NoFrameOfTheBatchExceedsTheReceiversBuffer) {
  const std::string path = station_.Outgoing("a", data_.substr(0, 9000));
  for (const uint32_t buffer_size : {100, 2048}) {
    SendTo({{path}, {path}}, [&](Peer& peer) {
      // The second file shows that the limit holds for the whole batch. The ZRINIT in its TakeFile
      // also confirms the first file, and the one after the loop confirms the second.
      for (int file = 0; file < 2; ++file) {
        peer.TakeFile(buffer_size);
        while (peer.In.GetHeader().Type == Frame::kData) {
          size_t frame_size = 0;
          Subpacket subpacket;
          do {
            subpacket = peer.In.ReceiveData();
            frame_size += subpacket.Data.size();
          } while (subpacket.End == FrameEnd::kCrcG);
          // A frame may span several subpackets joined by kCrcG, so their sizes are added up. Full
          // frames end with kCrcW and hold exactly the buffer size, and the last one holds the
          // rest: 9000 % 2048 is 808, while 9000 % 100 is 0 and leaves an empty frame.
          EXPECT_EQ(frame_size, subpacket.End == FrameEnd::kCrcW ? buffer_size : 9000 % buffer_size);
          if (subpacket.End == FrameEnd::kCrcW) peer.Out.SendHexHeader(Frame::kAck);
        }
      }
      peer.Out.SendHexHeader(Frame::kRInit);
    });
    EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kSent, SendOutcome::kSent));
    EXPECT_THAT(station_.TakeLog(),
                HasSubstr("% Receiver requested maximum frame size of " + std::to_string(buffer_size)));
  }
}

TEST_F(ZmodemTest, StalledLineFailsAfterAMinuteOrAtEsc) {
  const std::string path = station_.Outgoing("a", data_);
  // The receiver accepts the file and then the sender's output stops draining, so the sender is
  // stuck with data it cannot get rid of.
  const auto stall = [&](Peer& peer) {
    peer.TakeFile();
    call_.Sender.HoldOutput();
  };
  SendTo({{path}}, stall);
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
  EXPECT_NEAR(call_.CallSeconds(), 61, 1);
  EXPECT_THAT(station_.TakeLog(), HasSubstr("? Unable to write data to modem (a)"));

  SendTo({{path}}, [&](Peer& peer) {
    stall(peer);
    // Esc comes about 5 seconds into the stall, so ending within 8 shows that the key is noticed
    // while waiting for the line and not after the minute is over.
    DelayTenths(50);
    InjectKeys({Key::kEsc});
  });
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
  EXPECT_LT(call_.CallSeconds(), 8);
  EXPECT_TRUE(g_call.OperatorAbort && !call_.Carrier());
  EXPECT_THAT(station_.TakeLog(), HasSubstr("? Transfer aborted from keyboard; " + path + ", 15360b"));
}

TEST_F(ZmodemTest, SenderGivesUpOnAReceiverThatGetsNowhere) {
  const std::string path = station_.Outgoing("a", data_);
  SendTo({{path}}, [](Peer& peer) {
    peer.TakeFile();
    // Asking for position 0 again and again gives no progress, and the sender must count these
    // requests instead of starting over forever.
    for (int i = 0; i < 10; ++i) {
      peer.Await(Frame::kData);
      peer.Out.SendHexHeader(Frame::kRPos);
    }
  });
  EXPECT_THAT(station_.TakeLog(), HasSubstr("? Transfer aborted due to too many errors"));

  // This receiver falls silent after accepting the file, so the data goes out but its end is never
  // confirmed.
  SendTo({{path}}, [](Peer& peer) { peer.TakeFile(); });
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
  EXPECT_THAT(station_.TakeLog(), HasSubstr("? Unable to end Zmodem session"));

  // The challenge is answered by echoing its value in a ZACK, but that does not replace the ZRINIT
  // that the sender waits for.
  SendTo({{path}}, [](Peer& peer) {
    peer.Out.SendHexHeader(Frame::kChallenge, 0xC0FFEE);
    EXPECT_EQ(peer.Await(Frame::kAck).Value, 0xC0FFEE);
  });
  EXPECT_THAT(outcomes_, ElementsAre(SendOutcome::kFailed));
  // Ten CANs are twice the five in a row that a FrameReader takes for kCan, so a few lost ones do
  // no harm.
  const std::string burst = std::string(10, '\030') + std::string(10, '\b');
  EXPECT_THAT(call_.Sender.Sent, testing::EndsWith(burst + burst));
}

TEST_F(ZmodemTest, ReceiverWaitsAMinuteUnlessAskedForMore) {
  const auto dawdle = [](Peer& peer) {
    // Thirty NULs 5 seconds apart make 150 seconds, well over the usual minute. Each counts as a
    // sign of life, and the closing ZFIN then ends an empty but successful batch.
    for (int i = 0; i < 30; ++i) {
      peer.Line.Write(0);
      DelayTenths(50);
    }
    peer.Out.SendHexHeader(Frame::kFin);
  };
  ReceiveFrom(dawdle, KeepAliveWait::kYes);
  EXPECT_TRUE(received_);

  // Keep-alives extend the wait only while they arrive. Complete silence still ends it after a
  // minute.
  ReceiveFrom([](Peer&) {}, KeepAliveWait::kYes);
  EXPECT_FALSE(received_);
  EXPECT_NEAR(call_.CallSeconds(), 61, 1);
  EXPECT_THAT(station_.TakeLog(), HasSubstr("? Unable to initiate transfer"));
}

TEST_F(ZmodemTest, ReceiverCorrectsASenderThatIsOutOfStep) {
  ReceiveFrom([&](Peer& peer) {
    peer.Out.SendBinHeader(Frame::kSInit);
    // The attention string, sent back whenever the receiver interrupts the sender. The byte 0xDD
    // in it stands for a break signal, which shows up as "<break>" in the check below.
    peer.Out.SendData(AsBytes("\xDDstop\0"s), FrameEnd::kCrcW);
    peer.Await(Frame::kAck);
    peer.OfferFile("a\0004"s);

    // Neither position fits the 0 bytes received so far. The early ZEOF must not close the file,
    // and the ZRPOS must name the receiver's own position, 0, and not the sender's 2.
    peer.Out.SendBinHeader(Frame::kEof, 4);
    peer.Out.SendBinHeader(Frame::kData, 2);
    EXPECT_EQ(peer.Await(Frame::kRPos).Position(), 0);
    peer.Out.SendBinHeader(Frame::kData, 0);
    peer.Out.SendData(AsBytes("da"), FrameEnd::kCrcQ);
    EXPECT_EQ(peer.Await(Frame::kAck).Position(), 2);
    peer.Out.SendData(AsBytes("ta"), FrameEnd::kCrcE);
    // Now the position equals the 4 bytes received, so the file is accepted and ZRINIT asks for
    // the next one.
    peer.Out.SendBinHeader(Frame::kEof, 4);
    peer.Await(Frame::kRInit);

    peer.OfferFile("withdrawn");
    // A ZSKIP from the sender takes the offer back, and no file of that name may remain.
    peer.Out.SendBinHeader(Frame::kSkip);
    peer.Await(Frame::kRInit);
    // The script stops after the receiver has asked for data, which leaves an unlisted SILENT
    // behind.
    peer.OfferFile("silent");
  });
  EXPECT_THAT(call_.Receiver.Sent, HasSubstr("<break>stop"));
  EXPECT_EQ(station_.Received("A"), "data");
  EXPECT_THAT(station_.Inbound(), ElementsAre("A", "SILENT"));
  EXPECT_THAT(station_.Listed(), ElementsAre("a<a"));
  EXPECT_FALSE(received_);
  // An idle line times out after 7 seconds, and 21 such waits plus 3 seconds for the rest come to
  // 150.
  EXPECT_NEAR(call_.CallSeconds(), 21 * 7 + 3, 2);
}

// A damaged ZRINIT makes the sender repeat its offer, and the receiver then turns that file down twice.
TEST_F(ZmodemTest, NoDamagedAnswerMakesAFileCountAsSkipped) {
  const std::vector<File> files = {
      {station_.Outgoing("a", "old")}, {station_.Outgoing("b", "old")}, {station_.Outgoing("c", "new")}};
  station_.Existing("A", "old");
  station_.Existing("B", "old");
  // A hex header with its XON is 21 bytes long, and index 10 lies among its hex digits. Steps of
  // 21 therefore hit the same digit of successive headers, at 10, 31, 52 and so on, and '?' is not
  // a hex digit.
  for (size_t damaged = 10; damaged < 120; damaged += 21) {  // one in each header
    SCOPED_TRACE(damaged);
    call_.Receiver.Noise = [=](size_t index, char byte) { return std::string(1, index == damaged ? '?' : byte); };
    Transfer(files);
    EXPECT_THAT(outcomes_, testing::Each(SendOutcome::kSent));
    // A skipped file reports kSent as well, so the outcomes alone would not show that a surplus
    // ZSKIP for "b" was taken as the answer to "c". Only the arrived file does.
    EXPECT_EQ(station_.Received("C"), "new");
    // Otherwise the next round would find an identical C and skip it, and the check would prove
    // nothing.
    station_.Files.Remove("in/C");
  }
}

}  // namespace
}  // namespace qx::test
