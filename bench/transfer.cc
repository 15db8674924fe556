// Our ZedZap pair beside sz and rz, through the same qxmodem; and our SEAlink receiver with a sender that offers
// Overdrive but waits for an ACK after every 127 blocks all the same.
//
// Both pairs are timed alike, from the moment the receiver makes the file until it has its full size: that leaves out
// the fixed pauses of the protocol and the final sync.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "bench/support/measure.h"
#include "foundation/files/file_ops.h"
#include "line/port/port.h"
#include "mail/send/session_transfer.h"
#include "support/child_process.h"
#include "support/sealink_peer.h"
#include "support/transfer_station.h"
#include "transfer/xmodem/xmodem.h"
#include "transfer/zmodem/zmodem.h"

namespace qx::bench {
namespace {

constexpr int64_t kMiB = 1 << 20;
constexpr int kRounds = 5;
constexpr int kPacedRate = 115200;
constexpr int kBitsPerCharacter = 10;

// Waits until the file being received holds `size` bytes, or its receiver has ended.
void AwaitSize(const std::string& path, int64_t size, test::ChildProcess& receiver) {
  while (KesGetFileSize(path).value_or(-1) < size && receiver.Running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

class Benchmark {
 public:
  Benchmark(int64_t size, const std::vector<std::string>& line) : size_(size), exchange_({"1", "2"}, line) {
    // In pieces, because the children would inherit the memory.
    std::ofstream out(files_.MakeDir("out") + "DATA", std::ios::binary);
    std::mt19937 random;
    for (int64_t i = 0; i < size; ++i) out.put(static_cast<char>(random()));
    files_.MakeDir("in");
    Require(test::ConnectModems(exchange_, "1", "2"), "the call");
  }

  // Both in bytes a second.
  double Ours() {
    // The sender first: it would wait seven seconds for a ZRINIT that came before its port was open.
    files_.Remove("online1");
    test::ChildProcess sender([this] { return RunOurEnd("1", [this](const auto& context) { return Send(context); }); });
    Require(test::WaitUntil([this] { return files_.Exists("online1"); }), "the sender starts");
    test::ChildProcess receiver(
        [this] { return RunOurEnd("2", [](const auto& context) { return ZmodemReceive(context); }); });
    return Watch(sender, receiver);
  }
  double Lrzsz() {
    test::ChildProcess receiver(test::CommandOnDevice("rz -q", files_.Path("in"), exchange_.Device("2")));
    test::ChildProcess sender(test::CommandOnDevice("sz -q -8 DATA", files_.Path("out"), exchange_.Device("1")));
    return Watch(sender, receiver);
  }

  // Of the larger of our two ends.
  double PeakMiB() const { return std::max(std::stod(files_.Read("peak1")), std::stod(files_.Read("peak2"))); }

 private:
  int RunOurEnd(const std::string& number, const std::function<bool(const TransferContext&)>& transfer) const {
    const test::TransferStation station;
    TransferContext context = station.Context(PortConnection());
    context.InboundDirectory = files_.Path("in/");
    bool done = test::OpenPortOnline(exchange_.Device(number));
    files_.Write("online" + number, "");
    files_.Write("peak" + number, std::to_string(Measure([&] { done = done && transfer(context); }).PeakMiB));
    ComClose();
    return done ? 0 : 1;
  }

  bool Send(const TransferContext& context) const {
    ZmodemReceiverCapabilities receiver;
    return ZmodemSend(context, receiver, files_.Path("out/DATA"), "", {.Initiate = true, .LargeFrames = true}) ==
               SendOutcome::kSent &&
           ZmodemEndBatch(context, receiver, {.LargeFrames = true});
  }

  double Watch(test::ChildProcess& sender, test::ChildProcess& receiver) const {
    const std::string path = files_.Path("in/DATA");
    AwaitSize(path, 0, receiver);
    const double seconds = Measure([&] { AwaitSize(path, size_, receiver); }).WallSeconds;

    Require(sender.Wait() == 0 && receiver.Wait() == 0, "both ends succeed");
    Require(test::RunProgram({"cmp", path, files_.Path("out/DATA")}).Status == 0, "the file arrives identical");
    files_.Remove("in/DATA");
    return static_cast<double>(size_) / seconds;
  }

  int64_t size_;
  test::TempDir files_;
  test::TestExchange exchange_;
};

void MeasureUnpaced() {
  Benchmark benchmark(64 * kMiB, {});
  // By turns and the best of each, since anything else that runs on the machine slows the pseudo-terminals down.
  double ours = 0;
  double theirs = 0;
  for (int i = 0; i < kRounds; ++i) {
    ours = std::max(ours, benchmark.Ours());
    theirs = std::max(theirs, benchmark.Lrzsz());
  }
  Report("transfer_zedzap", ours / kMiB, "MiB/s");
  Report("transfer_lrzsz", theirs / kMiB, "MiB/s");
  Report("transfer_zedzap_to_lrzsz", ours / theirs, "x");
  Report("transfer_memory_64_mib", benchmark.PeakMiB(), "MiB");
}

void MeasurePaced() {
  Benchmark benchmark(kMiB / 8, {"--pace", std::to_string(kPacedRate)});
  Report("transfer_paced_payload_zedzap", 100 * benchmark.Ours() * kBitsPerCharacter / kPacedRate, "%");
  Report("transfer_paced_payload_lrzsz", 100 * benchmark.Lrzsz() * kBitsPerCharacter / kPacedRate, "%");
  Report("transfer_memory_128_kib", benchmark.PeakMiB(), "MiB");
}

void MeasureWaitingSender() {
  constexpr int64_t kSize = 2 * kMiB;
  const test::TempDir files;
  const test::TestExchange exchange({"1", "2"}, {"--pace", std::to_string(kPacedRate)});
  Require(test::ConnectModems(exchange, "1", "2"), "the call");
  const std::string data = test::RandomBytes(kSize);
  files.MakeDir("in");

  test::ChildProcess receiver([&] {
    const test::TransferStation station;
    TransferContext context = station.Context(PortConnection());
    context.InboundDirectory = files.Path("in/");
    const bool done = test::OpenPortOnline(exchange.Device("2")) && XmodemFamilyReceiveBatch(context);
    ComClose();
    return done ? 0 : 1;
  });
  test::ChildProcess sender([&] {
    test::TestCaller line(exchange.Device("1"));
    return test::SendWaitingForAcks(line, "data", data).empty() ? 0 : 1;
  });

  Require(test::WaitUntil([&] { return !files.List("in").empty() || !receiver.Running(); }), "the file begins");
  const std::string name = files.List("in").empty() ? "" : "in/" + files.List("in").front();
  const std::string path = files.Path(name);
  AwaitSize(path, 0, receiver);
  const double seconds = Measure([&] { AwaitSize(path, kSize, receiver); }).WallSeconds;
  Require(sender.Wait() == 0 && receiver.Wait() == 0, "both ends succeed");
  Require(!name.empty() && files.Read(name) == data, "the file arrives whole");
  Report("transfer_paced_payload_sealink_waiting_sender", 100 * kSize / seconds * kBitsPerCharacter / kPacedRate, "%");
}

}  // namespace
}  // namespace qx::bench

int main() {
  qx::bench::MeasureUnpaced();
  qx::bench::MeasurePaced();
  qx::bench::MeasureWaitingSender();
}
