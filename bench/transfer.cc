// Our ZedZap pair beside sz and rz, through the same qxmodem; our SEAlink pair, and our SEAlink receiver with a sender
// that offers Overdrive but waits for an ACK after every 127 blocks all the same; and our SEAlink pair beside sz and rz
// through the same three bursts of noise.
//
// All pairs are timed alike, from the moment the receiver makes the file until it has its full size: that leaves out
// the fixed pauses of the protocol and the final sync. A pair that does not deliver the file whole has no figure: the
// benchmark says why and fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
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
// Three bursts, a few seconds apart, once the receiver holds a little of the file.
constexpr int64_t kHeldBeforeNoise = 16384;
constexpr int kBursts = 3;
constexpr auto kBurstSpacing = std::chrono::seconds(3);

enum class Pair : uint8_t { kZedZap, kSeaLink };

// Set when a figure could not be measured.
bool g_unmeasured = false;

void ReportIfMeasured(std::string_view name, const std::optional<double>& value, std::string_view unit) {
  if (value) return Report(name, *value, unit);
  std::fprintf(stderr, "%s has no figure: the transfer did not deliver the file whole\n", std::string(name).c_str());
  g_unmeasured = true;
}

double Needed(const std::optional<double>& rate) {
  Require(rate.has_value(), "the file arrives whole");
  return *rate;
}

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

  // All in bytes a second; none, and the reason printed, when the file did not arrive whole. With `noise`, bursts
  // strike during the transfer.
  std::optional<double> Ours(Pair pair = Pair::kZedZap, bool noise = false) {
    // The sender first: it would wait seven seconds for a ZRINIT that came before its port was open.
    files_.Remove("online1");
    test::ChildProcess sender([this, pair] {
      return RunOurEnd("1", [this, pair](const auto& context) {
        return pair == Pair::kZedZap ? Send(context) : SendWithSeaLink(context);
      });
    });
    Require(test::WaitUntil([this] { return files_.Exists("online1"); }), "the sender starts");
    test::ChildProcess receiver([this, pair] {
      return RunOurEnd("2", [pair](const auto& context) {
        return pair == Pair::kZedZap ? ZmodemReceive(context) : XmodemFamilyReceiveBatch(context);
      });
    });
    return Watch(sender, receiver, noise);
  }
  std::optional<double> Lrzsz(bool noise = false) {
    test::ChildProcess receiver(test::CommandOnDevice("rz -q", files_.Path("in"), exchange_.Device("2")));
    test::ChildProcess sender(test::CommandOnDevice("sz -q -8 DATA", files_.Path("out"), exchange_.Device("1")));
    return Watch(sender, receiver, noise);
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

  bool SendWithSeaLink(const TransferContext& context) const {
    return XmodemFamilySend(context, files_.Path("out/DATA"), "DATA") == SendOutcome::kSent &&
           XmodemFamilyEndBatch(context);
  }

  // False when the call was over before the last burst.
  bool Strike(const std::string& path, test::ChildProcess& receiver) {
    AwaitSize(path, kHeldBeforeNoise, receiver);
    for (int burst = 0; burst < kBursts; ++burst) {
      if (burst > 0) std::this_thread::sleep_for(kBurstSpacing);
      if (!exchange_.Crackle()) return false;
    }
    return true;
  }

  std::optional<double> Watch(test::ChildProcess& sender, test::ChildProcess& receiver, bool noise) {
    const std::string path = files_.Path("in/DATA");
    AwaitSize(path, 0, receiver);
    bool struck = true;
    const double seconds = Measure([&] {
                             if (noise) struck = Strike(path, receiver);
                             AwaitSize(path, size_, receiver);
                           }).WallSeconds;

    const int sender_status = sender.Wait();
    const int receiver_status = receiver.Wait();
    const test::ProgramResult comparison = test::RunProgram({"cmp", path, files_.Path("out/DATA")});
    files_.Remove("in/DATA");
    if (struck && sender_status == 0 && receiver_status == 0 && comparison.Status == 0) {
      return static_cast<double>(size_) / seconds;
    }
    std::fprintf(stderr, "%ssender status %d, receiver status %d, comparison: %s",
                 struck ? "" : "the call was over before the last burst; ", sender_status, receiver_status,
                 comparison.Status == 0 ? "identical\n" : comparison.Output.c_str());
    return std::nullopt;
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
    ours = std::max(ours, Needed(benchmark.Ours()));
    theirs = std::max(theirs, Needed(benchmark.Lrzsz()));
  }
  Report("transfer_zedzap", ours / kMiB, "MiB/s");
  Report("transfer_lrzsz", theirs / kMiB, "MiB/s");
  Report("transfer_zedzap_to_lrzsz", ours / theirs, "x");
  Report("transfer_memory_64_mib", benchmark.PeakMiB(), "MiB");
}

void MeasurePaced() {
  Benchmark benchmark(kMiB / 8, {"--pace", std::to_string(kPacedRate)});
  const auto share = [](double rate) { return 100 * rate * kBitsPerCharacter / kPacedRate; };
  Report("transfer_paced_payload_zedzap", share(Needed(benchmark.Ours())), "%");
  Report("transfer_paced_payload_lrzsz", share(Needed(benchmark.Lrzsz())), "%");
  const std::optional<double> sealink = benchmark.Ours(Pair::kSeaLink);
  ReportIfMeasured("transfer_paced_payload_sealink", sealink ? std::optional(share(*sealink)) : std::nullopt, "%");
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

// Under noise what counts is that the file arrives whole in the same call, and then how long the noise held it up.
// Each pair has a call of its own, since a failed end hangs up.
void MeasureNoisy() {
  const std::vector<std::string> line = {"--pace", std::to_string(kPacedRate)};
  const std::optional<double> ours = Benchmark(kMiB / 4, line).Ours(Pair::kSeaLink, /*noise=*/true);
  const std::optional<double> theirs = Benchmark(kMiB / 4, line).Lrzsz(/*noise=*/true);
  ReportIfMeasured("transfer_noise_sealink", ours, "CPS");
  ReportIfMeasured("transfer_noise_lrzsz", theirs, "CPS");
  ReportIfMeasured("transfer_noise_sealink_to_lrzsz", ours && theirs ? std::optional(*ours / *theirs) : std::nullopt,
                   "x");
}

}  // namespace
}  // namespace qx::bench

int main() {
  qx::bench::MeasureUnpaced();
  qx::bench::MeasurePaced();
  qx::bench::MeasureWaitingSender();
  qx::bench::MeasureNoisy();
  return qx::bench::g_unmeasured ? EXIT_FAILURE : EXIT_SUCCESS;
}
