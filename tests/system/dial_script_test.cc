// The real mailer calls through a script, and the test answers for the remote until a program takes over.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/files/kes_file.h"
#include "foundation/text/strings.h"
#include "support/mail_folder.h"
#include "support/paths.h"
#include "support/sealink_peer.h"
#include "support/test_exchange.h"
#include "support/test_station.h"
#include "support/transfer_station.h"
#include "transfer/xmodem/wire.h"

namespace qx::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Searches the raw bytes of every file in "netmail", so it sees mail only once it is stored there.
// An arrived packet that is not yet unpacked does not count. It can therefore be polled until mail
// is delivered, or used to show that sent mail is gone.
bool HasMessage(const TestStation& station, std::string_view text) {
  return std::ranges::any_of(station.List("netmail"),
                             [&](const std::string& name) { return Contains(station.Read("netmail/" + name), text); });
}

class DialScriptTest : public testing::Test {
 protected:
  // The script is in place before the launch, under the name that the SCRIPT line of the route
  // file refers to. The message is posted with --kill-sent, so a test can tell that it was
  // delivered from "By script" being gone from the station's netmail.
  void CallWith(std::string_view script, const std::string& address = "2:280/2") {
    station_.Write("LOGIN.SCR", script);
    station_.Post({"--crash", "--flags", "DIR", "--kill-sent", "--text", "By script", address});
    station_.Launch({.Device = exchange_.Device("5551")});
  }

  // Leaves the call to `command`, in the remote's directory.
  void HandOver(const std::string& command) {
    // The order counts: the caller is told to keep the call before it is destroyed, and it is
    // destroyed before the program opens the same device 5552.
    remote_->KeepCallAtClose();
    remote_.reset();
    program_.emplace(CommandOnDevice(command, files_.Path(), exchange_.Device("5552")));
  }

  const TestExchange exchange_{{"5551", "5552"}};
  // Without a retry delay, a further call follows at once and the tests need not sit it out.
  TestStation station_{
      {.Ini = "[mailer]\nretry_delay_seconds = 0\n", .Route = "QUALIFY *\r\nSCRIPT login 2:280/2 2:999/9\r\n"}};
  std::optional<TestCaller> remote_{exchange_.Device("5552")};
  TempDir files_;
  std::optional<ChildProcess> program_;
};

TEST_F(DialScriptTest, TheExampleRetriesLogsInAndHandsOverToASession) {
  // Takes the remote's line off the hook, so that the first attempt to dial it meets BUSY. ATH0
  // below puts it back, but only after the trace shows the BUSY; otherwise the first attempt might
  // get through and nothing would be retried.
  remote_->Send("ATH1\r");
  ASSERT_TRUE(remote_->Sees("OK"));
  CallWith(AsText(ReadWholeFile(SourcePath("examples/LOGIN.SCR")).value_or(Bytes())));
  ASSERT_TRUE(station_.WaitFor([&] { return Contains(exchange_.Trace(), "5551: BUSY"); }));
  remote_->Send("ATH0\r");
  ASSERT_TRUE(remote_->Answer());
  remote_->Send("login: ");
  ASSERT_TRUE(remote_->Sees("mailer\r"));
  remote_->Send("Password: ");
  ASSERT_TRUE(remote_->Sees("very secret\r"));
  // An EMSI inquiry right behind the welcome text. The EMSI_DAT that answers it shows that the
  // mailer's session has taken over from the script.
  remote_->Send("Welcome\r\n**EMSI_REQA77E\r");
  EXPECT_TRUE(remote_->Sees("**EMSI_DAT"));
  EXPECT_TRUE(station_.Exists("QXINSESS.0"));
  // One call in the log although the number was dialled twice: the busy attempt and the one that
  // got through belong to the same run of the script.
  EXPECT_EQ(station_.CountInLog("Calling Bravo Station, 2:280/2 (LOGIN.SCR)"), 1);
  EXPECT_EQ(station_.CountInLog("Logged in at 2:280/2"), 1);
}

TEST_F(DialScriptTest, TheSessionThatFollowsAScriptExchangesAndSettlesTheMail) {
  // Frees 5552 for Bravo, a second real mailer.
  remote_.reset();
  TestStation bravo({.Address = "2:280/2"});
  bravo.Post({"--hold", "--text", "Reply", "2:280/1"});
  ASSERT_TRUE(bravo.Start(exchange_, "5552"));
  CallWith("dial $[SYSNUM]\nwaitfor CONNECT\nsession");
  ASSERT_TRUE(station_.WaitFor([&] { return HasMessage(station_, "Reply") && HasMessage(bravo, "By script"); }));
  EXPECT_EQ(station_.Stop(), 0);

  // Looked at only after the station has stopped. --kill-sent takes the message out of its
  // netmail, and that it is gone shows that the session settled it as sent.
  EXPECT_FALSE(HasMessage(station_, "By script"));
  EXPECT_EQ(station_.CountInLog("Calling "), 1);
  EXPECT_EQ(station_.CountInLog("Mail transfer completed"), 1);
}

TEST_F(DialScriptTest, TwoScriptsSpeakEveryXmodemVariantAndMailIsUnpackedAlsoAfterAFailure) {
  remote_.reset();
  // Its script answers the telephone instead of dialling.
  TestStation bravo({.Address = "2:280/2", .Route = "QUALIFY *\r\nSCRIPT listen 2:280/1\r\n"});
  // The downloads take the protocols in the order in which LOGIN.SCR below uploads: T, X, then S
  // for the mail. The closing "fail" comes after the mail has arrived, so Bravo has to unpack it
  // although its script failed.
  bravo.Write("LISTEN.SCR",
              "log + Listening\nwaitfor RING\nsend ATA|\nwaitfor CONNECT\ndownload T down\nifbad fail\n"
              "download X down\nifbad fail\ndownload S $[INFILES]\nifbad fail\nlog + Done\nfail");
  bravo.MakeDir("down");
  // Gives Bravo mail for 2:280/1, the system its SCRIPT line names. LISTEN.SCR has no upload, so
  // this message is never sent.
  bravo.Post({"--crash", "--flags", "DIR", "--text", "Stays", "2:280/1"});
  bravo.Launch({.Device = exchange_.Device("5552")});
  // Bravo must have its script running before the other side dials, or nothing would answer the
  // RING.
  ASSERT_TRUE(bravo.WaitForLog("Listening"));

  // Plain Xmodem tells no file length and pads the last block. Exactly 128 bytes fill one block,
  // so the file arrives without padding and can be compared as it is.
  const std::string block(128, 'x');
  station_.Write("up/A.TXT", "first");
  station_.Write("up/B.TXT", "second");
  station_.Write("plain/1", block);
  station_.Write("plain/2", "only one file goes");
  CallWith(
      "dial 5552\nwaitfor CONNECT\nupload T up/*\nifbad fail\nupload X plain/*\nifbad fail\n"
      "uploadmail S\nifbad fail\nsessionok");
  ASSERT_TRUE(station_.WaitForLog("To 2:280/2, "));
  ASSERT_TRUE(bravo.WaitFor([&] { return HasMessage(bravo, "By script"); }));
  EXPECT_EQ(station_.Stop(), 0);

  std::vector<std::string> received;
  for (const std::string& name : bravo.List("down")) received.push_back(bravo.Read("down/" + name));
  // Contents are compared rather than names, since plain Xmodem carries no name. "plain/2" must
  // not be among them: an Xmodem transfer holds one file, whatever the pattern matches.
  EXPECT_THAT(received, testing::UnorderedElementsAre("first", "second", block));
  EXPECT_EQ(bravo.CountInLog("Done"), 1);
  EXPECT_FALSE(HasMessage(station_, "By script"));
}

TEST_F(DialScriptTest, AScriptDeliversAndFetchesTheMailOfAnUnlistedSystem) {
  files_.Write("send/00000001.PKT",
               MakePacket({{.Origin = {2, 999, 9}, .Destination = {2, 280, 1}, .Text = "Reply\r"}}));
  // The exit status 3 makes "iferrorlevel 3 go" jump over the "fail" below it. Were the status
  // lost, the script would end there and no mail would move.
  station_.Write("check.cmd", "exit 3\n");
  CallWith(
      "dial 5552\nwaitfor CONNECT\nexec check.cmd\niferrorlevel 3 go\nfail\n:go\n"
      "uploadmail Z\nifbad fail\ndownload Z $[INFILES]\nifbad fail\nsessionok\n",
      "2:999/9");
  ASSERT_TRUE(remote_->Answer());
  // Mirrors the script: rz takes what "uploadmail Z" sends, and sz then sends the reply for
  // "download Z". Because of the &&, nothing is sent back unless the first transfer succeeded.
  HandOver("sh -c 'rz && sz send/*'");
  ASSERT_TRUE(station_.WaitForLog("To 2:999/9, "));
  ASSERT_TRUE(station_.WaitFor([&] { return HasMessage(station_, "Reply"); }));
  EXPECT_EQ(station_.Stop(), 0);

  ASSERT_THAT(files_.List(), ElementsAre(testing::EndsWith(".pkt"), "send"));
  EXPECT_THAT(files_.Read(files_.List().front()), HasSubstr("By script"));
  EXPECT_FALSE(HasMessage(station_, "By script"));
  EXPECT_EQ(station_.CountInLog("Calling -?-, 2:999/9 (LOGIN.SCR)"), 1);
  EXPECT_TRUE(station_.Exists("OUTBOUND.HIS"));
  EXPECT_THAT(exchange_.Trace(), HasSubstr("NO CARRIER"));
}

TEST_F(DialScriptTest, FilesGoBothWaysOutsideTheMailDirectories) {
  station_.Write("up/A.TXT", "first");
  station_.Write("up/B.TXT", "second");
  station_.MakeDir("up/C.TXT");
  station_.MakeDir("down");
  files_.Write("send/1.PKT", "not for the unpacker");
  CallWith(
      "dial 5552\nwaitfor CONNECT\nzmodem8k\nupload Z up/*.txt\nifbad fail\ndownload z down\nifbad fail\nlog + "
      "Done\nfail");
  ASSERT_TRUE(remote_->Answer());
  HandOver("sh -c 'rz && sz send/*'");
  ASSERT_TRUE(station_.WaitForLog("LOGIN.SCR: Script failed"));
  EXPECT_EQ(station_.CountInLog("Done"), 1);
  EXPECT_EQ(files_.Read("a.txt") + files_.Read("b.txt"), "firstsecond");
  // The packet keeps its name and place, because the script downloaded it to "down" and not to
  // $[INFILES].
  EXPECT_THAT(station_.List("down"), ElementsAre("1.PKT"));
  EXPECT_FALSE(station_.Exists("QXRCVLST.TMP"));
  EXPECT_TRUE(station_.WaitFor([&] { return Contains(exchange_.Trace(), "NO CARRIER"); }));
}

TEST_F(DialScriptTest, ASealinkUploadEndsItsBatchInItsOwnProtocol) {
  station_.Write("A.TXT", "first");
  CallWith("dial 5552\nwaitfor CONNECT\nupload S a.txt\nifbad fail\nsend done\nwait 60");
  ASSERT_TRUE(remote_->Answer());
  // A receiver that knows plain Xmodem only, and acknowledges the header block like any other.
  ASSERT_TRUE(station_.WaitFor([&] {
    // The request for a CRC transfer is repeated, as a receiver does, until the header block
    // comes: SOH, number 0 and its complement FF. The length 3 is given because the literal
    // contains a NUL, at which a plain C string would end.
    remote_->Send("C");
    return remote_->Sees(std::string_view("\x01\x00\xFF", 3), /*limit_seconds=*/3);
  }));
  remote_->Send("\x06");
  ASSERT_TRUE(remote_->Sees("first"));
  remote_->Send("\x06");
  // Each EOT gets its own answer. The first ends the file, and ACK with "C" asks for the next one;
  // the second ends the batch and gets a bare ACK. The first literal is split because "\x06C"
  // would be read as the single character 6C.
  for (const char* answer : {"\x06"
                             "C",
                             "\x06"}) {
    ASSERT_TRUE(remote_->Sees("\x04"));
    remote_->Send(answer);
  }
  // Nothing but repeated EOTs may stand before the script's own "done". An empty header block,
  // with which other batch protocols end, would not match.
  EXPECT_THAT(remote_->ReadThrough("done"), testing::MatchesRegex("\x04*done"));
  EXPECT_TRUE(remote_->Carrier());
}

TEST_F(DialScriptTest, AScriptInACircleEndsAndTheNextCallFollows) {
  CallWith("timerset 1\n:a\n>b\n:b\n>a");
  ASSERT_TRUE(station_.WaitForLog("Calling ", 2));
  // On whichever line it is going round.
  EXPECT_THAT(station_.Log(), testing::ContainsRegex("LOGIN\\.SCR line [2-5]: Nothing heard from the line within the "
                                                     "time limit \\(3 s\\)"));
  EXPECT_GE(station_.CountInLog("LOGIN.SCR: Script failed"), 1);
  // Going round again, it still lets the mailer exit.
  EXPECT_EQ(station_.Stop(), 0);
}

TEST_F(DialScriptTest, ASealinkDownloadAnswersASenderThatWaitsForAcksInOverdrive) {
  station_.MakeDir("down");
  // 400000 bytes make 3125 blocks, so the one-byte block number goes round twelve times. Random
  // data also shows up a block that is lost, repeated or out of place.
  const std::string data = RandomBytes(400000);
  CallWith("dial 5552\nwaitfor CONNECT\ndownload S down\nifbad fail\nlog + Done\nfail");
  ASSERT_TRUE(remote_->Answer());
  EXPECT_EQ(SendWaitingForAcks(*remote_, "big.bin", data), "");
  ASSERT_TRUE(station_.WaitForLog("Done"));
  ASSERT_THAT(station_.List("down"), ElementsAre(testing::_));
  // Compared with == inside EXPECT_TRUE, so that a failure does not print the whole file.
  EXPECT_TRUE(station_.Read("down/" + station_.List("down").front()) == data);
}

// The SEAlink form of an ACK: the ACK byte, the block number as sent on the line, and its
// complement. Block 0 gives 06 00 FF; block 300 gives 06 2C D3, as 300 - 256 = 44.
std::string Ack(int64_t block) {
  return {static_cast<char>(0x06), static_cast<char>(WireNumber(block)),
          static_cast<char>(Complement(WireNumber(block)))};
}

// Offered Overdrive, it acknowledges every block all the same, and so late that the sender is far ahead.
TEST_F(DialScriptTest, ASealinkUploadEndsOnlyWithTheAckOfItsEot) {
  // The EOT of the first bears the number of its block 1, that of the second the number of its block 45.
  const std::string files[] = {RandomBytes(256 * kBlockSize), RandomBytes(300 * kBlockSize - 5)};
  station_.Write("a.bin", files[0]);
  station_.Write("b.bin", files[1]);
  CallWith("dial 5552\nwaitfor CONNECT\nupload S a.bin\nifbad fail\nupload S b.bin\nifbad fail\nwait 60");
  ASSERT_TRUE(remote_->Answer());
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(station_.WaitFor([&] {
      remote_->Send("C");
      return remote_->Sees(std::string_view("\x01\x00\xFF", 3), /*limit_seconds=*/3);
    }));
    // The rest of the header block: its data and the two CRC bytes, after the three bytes already
    // seen.
    remote_->Read(kBlockSize + 2);
    remote_->Send(Ack(0));
    std::string data;
    std::string acks;
    // Reads the start byte of each block. The first one that is not SOH ends the loop, and with it
    // the EOT is already taken from the line.
    for (int64_t block = 1; remote_->Read(1) == "\x01"; ++block) {
      // After the SOH come number, complement, data and two CRC bytes, hence kBlockSize + 4;
      // substr drops the number pair and the CRC. The ACKs are only collected here, which lets the
      // sender run ahead to its EOT.
      data += remote_->Read(kBlockSize + 4).substr(2, kBlockSize);
      acks += Ack(block);
    }
    EXPECT_TRUE(data.substr(0, files[i].size()) == files[i]);
    const int64_t eot = BlockCount(static_cast<int64_t>(files[i].size())) + 1;
    remote_->Send(acks);
    // Gives the sender time to finish too early. The ACKs just sent include one for data block 1
    // or 45, the very bytes that acknowledge the EOT, and the upload must not take that one for
    // it: the count of "Sent" is still `i`.
    remote_->Read(1, /*limit_seconds=*/3);
    EXPECT_EQ(station_.CountInLog("  Sent "), i);
    remote_->Send(Ack(eot));
    ASSERT_TRUE(station_.WaitForLog("  Sent ", i + 1));
    // The end of the batch.
    remote_->Send("C");
    ASSERT_TRUE(remote_->Sees("\x04"));
  }
  EXPECT_EQ(station_.CountInLog("Overdrive disengaged"), 2);
}

}  // namespace
}  // namespace qx::test
