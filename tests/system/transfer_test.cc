// The protocols on the real port, through qxmodem, against lrzsz.
#include <gmock/gmock.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <numeric>

#include "foundation/files/file_ops.h"
#include "line/port/port.h"
#include "mail/send/session_transfer.h"
#include "support/child_process.h"
#include "support/transfer_station.h"
#include "transfer/xmodem/xmodem.h"
#include "transfer/zmodem/zmodem.h"

namespace qx::test {
namespace {

using testing::HasSubstr;

// Each test gets its own station with four outgoing files. Call sets up a fresh line and starts an
// lrzsz command at its far end; the protocol code under test then runs in the test itself against
// that process.
class LrzszTest : public testing::Test {
 protected:
  LrzszTest() {
    setenv("TZ", "UTC", 1);
    tzset();
    std::string all_values(256, '\0');
    std::iota(all_values.begin(), all_values.end(), '\0');
    files_ = {{"EMPTY", ""},
              {"VALUES", all_values + "@\r@\x8D" + all_values},
              {"EXACT", RandomBytes(16384)},
              {"LARGE", RandomBytes(2'100'001)}};
    for (const auto& [name, contents] : files_) station_.Outgoing(name, contents);
  }
  ~LrzszTest() override { ComClose(); }

  // A call from our port to `command`, which works in the station's directory of that name.
  void Call(const std::string& command, const std::string& directory, const std::vector<std::string>& line = {}) {
    // The old port and process go first, because emplace then replaces the exchange they were
    // using.
    ComClose();
    remote_.reset();
    exchange_.emplace(std::vector<std::string>{"1", "2"}, line);
    ASSERT_TRUE(ConnectModems(*exchange_, "1", "2") && OpenPortOnline(exchange_->Device("1")));
    remote_.emplace(CommandOnDevice(command, station_.Files.Path(directory), exchange_->Device("2")));
  }

  void SendWithZmodem(const std::vector<std::string>& names) {
    // One capabilities object serves the whole batch, including its end, and Initiate is set for
    // the first file only. A file that fails leaves this helper before the batch is ended.
    ZmodemReceiverCapabilities receiver;
    ZmodemSendOptions options{.Initiate = true, .LargeFrames = true};
    for (const std::string& name : names) {
      ASSERT_EQ(ZmodemSend(context_, receiver, station_.Files.Path("out/" + name), name, options), SendOutcome::kSent);
      options.Initiate = false;
    }
    EXPECT_TRUE(ZmodemEndBatch(context_, receiver, options));
  }

  void ExpectArrived(const std::string& name) {
    // Comparing inside EXPECT_TRUE makes a failure print the name instead of two megabytes of
    // binary.
    EXPECT_TRUE(station_.Received(name) == files_.at(name)) << name;
    EXPECT_EQ(KesGetFileTime(station_.Files.Path("in/" + name)), kTestFileTime) << name;
  }

  // XMODEM sends fixed blocks and neither length nor file time, so the filler of the last block
  // stays in the file. VALUES grows from 516 to 640 bytes; EXACT, being 128 full blocks, keeps its
  // size.
  void ExpectArrivedPadded(const std::string& name) {
    std::string padded = files_.at(name);
    padded.resize((padded.size() + 127) / 128 * 128, '\x1A');
    EXPECT_TRUE(station_.Received(name) == padded) << name;
  }

  TransferStation station_;
  // Initialised from station_, so it has to be declared after it.
  TransferContext context_ = station_.Context(PortConnection());
  std::map<std::string, std::string> files_;
  // Declared before remote_, so the process object is destroyed ahead of the exchange whose device
  // it uses.
  std::optional<TestExchange> exchange_;
  std::optional<ChildProcess> remote_;
};

TEST_F(LrzszTest, ZmodemToRz) {
  context_.RealEscape = true;
  Call("rz", "in");
  SendWithZmodem({"EMPTY", "VALUES", "EXACT", "LARGE"});
  EXPECT_EQ(remote_->Wait(), 0);
  for (const auto& [name, contents] : files_) ExpectArrived(name);
}

TEST_F(LrzszTest, ZmodemFromSz) {
  // Large subpackets; then CRC-16, and a sender that waits for ZACK.
  for (const std::string command : {"sz -8", "sz -o -w 4096"}) {
    Call(command + " EMPTY VALUES EXACT LARGE", "out");
    EXPECT_TRUE(ZmodemReceive(context_));
    EXPECT_EQ(remote_->Wait(), 0);
    for (const auto& [name, contents] : files_) {
      ExpectArrived(name);
      // A file left here would be found identical by the next command and skipped, leaving its
      // transfer untested.
      station_.Files.Remove("in/" + name);
    }
  }
}

TEST_F(LrzszTest, ZmodemThroughNoise) {
  const std::vector<std::string> noisy = {"--pace", "1000000", "--noise", "40000"};
  files_["NOISY"] = RandomBytes(150'000);
  station_.Outgoing("NOISY", files_["NOISY"]);
  Call("sz NOISY", "out", noisy);
  EXPECT_TRUE(ZmodemReceive(context_));
  ExpectArrived("NOISY");
  EXPECT_THAT(station_.TakeLog(), HasSubstr("% Data CRC error at "));

  // Otherwise the second check could pass on the copy from the first direction.
  station_.Files.Remove("in/NOISY");
  Call("rz", "in", noisy);
  SendWithZmodem({"NOISY"});
  ExpectArrived("NOISY");
  EXPECT_THAT(station_.TakeLog(), HasSubstr("% Resending from "));
}

TEST_F(LrzszTest, ZmodemResumesAfterACarrierDropAndThenSkips) {
  Call("sz LARGE", "out", {"--drop-after", "1000000"});
  EXPECT_FALSE(ZmodemReceive(context_));
  EXPECT_THAT(station_.TakeLog(), HasSubstr("b (incomplete)"));
  // The second call resumes at an offset starting with 9, a little below the 1000000 of the drop,
  // since framing and escapes take up part of the line's bytes. The third finds the file complete
  // and skips it, and the contents must still match.
  for (const char* expected : {"% Resuming from 9", "% Identical file: "}) {
    Call("sz LARGE", "out");
    EXPECT_TRUE(ZmodemReceive(context_));
    EXPECT_THAT(station_.TakeLog(), HasSubstr(expected));
    ExpectArrived("LARGE");
  }
}

TEST_F(LrzszTest, XmodemToRx) {
  // Plain rx asks for checksums and -c for CRC-16, so both block checks are covered.
  for (const auto& [command, name] : {std::pair("rx ", "VALUES"), {"rx -c ", "EXACT"}, {"rx -c ", "LARGE"}}) {
    // Through a pipe: on a terminal rx discards its input after each ACK, and with it a block that comes at once.
    Call(command + std::string(name) + R"( < <(cat "$2"))", "in");
    EXPECT_EQ(XmodemFamilySend(context_, station_.Files.Path("out/") + name, "", XmodemVariant::kXmodem),
              SendOutcome::kSent);
    EXPECT_EQ(remote_->Wait(), 0);
    ExpectArrivedPadded(name);
  }
}

TEST_F(LrzszTest, XmodemFromSx) {
  for (const std::string name : {"VALUES", "EXACT", "LARGE"}) {
    Call("sx " + name, "out");
    // XMODEM carries no file name, so the caller supplies it.
    EXPECT_EQ(XmodemFamilyReceive(context_, {.Variant = XmodemVariant::kXmodem, .FileName = name}),
              ReceiveOutcome::kFile);
    EXPECT_EQ(remote_->Wait(), 0);
    ExpectArrivedPadded(name);
  }
}

}  // namespace
}  // namespace qx::test
