// Mail in transit to 500 systems: unpacking it, rescanning the folder, routing and bundling; and the real mailer
// unpacking it alone, from its start to an empty inbound.

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "foundation/text/numbers.h"
#include "line/nodelist/nodelist.h"
#include "mail/format/kludges.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/outbound_state.h"
#include "mail/outbound/preparation.h"
#include "mail/store/netmail_index.h"
#include "mail/unpack/unpacker.h"
#include "startup/config/directories.h"
#include "support/mail_folder.h"
#include "support/test_exchange.h"
#include "support/test_nodelist.h"
#include "support/test_station.h"

namespace qx::bench {
namespace {

constexpr size_t kSystems = 500;
constexpr size_t kMessagesInPacket = 100;

void WritePackets(const test::MailFolder& folder, const test::GeneratedNodelist& nodelist, size_t messages) {
  constexpr NetAddress kOrigin{2, 280, 20, 0};
  std::vector<test::TestMessage> packet;
  for (size_t i = 0; i < messages; ++i) {
    const NetAddress destination = nodelist.Entries[i % kSystems * (nodelist.Entries.size() / kSystems)].Address;
    packet.push_back({.Origin = kOrigin,
                      .Destination = destination,
                      .Attribute = MsgAttribute::kPrivate,
                      .Text = MakeIntlLine(destination, kOrigin) + std::string(1000, 'x') + "\r"});
    if (packet.size() < kMessagesInPacket) continue;
    folder.Write("IN/" + LongToHex(static_cast<uint32_t>(i)) + ".PKT", test::MakePacket(packet));
    packet.clear();
  }
}

Cost ProcessMail(size_t messages, std::list<test::MailFolder>& folders) {
  const test::MailFolder& folder = folders.emplace_back();
  folder.Write("SYS/ROUTE.QX", "FORWARD-TO *\r\nNO-ROUTE *\r\nQUALIFY *\r\n");
  MeasureApart([&] {
    const test::GeneratedNodelist nodelist = test::GenerateNodelist(10000);
    test::CompileTestNodelist(g_directories.Nodelist, {.Raw = nodelist.Text});
    WritePackets(folder, nodelist, messages);
    return 0;
  });

  return MeasureApart([messages] {
    OpenNodelist();
    UnpackReceivedMail(ConferenceMail::kIgnore, ReceivedList::kSkip);
    ControlOutboundState(OutboundAction::kRescan);
    PrepareOutboundMail();
    const BundleCounts bundles = g_bundles.Table().CountBundles();
    Require(g_netmail_index.Count() == messages, "every message is unpacked");
    Require(g_netmail_index.EntriesWithout(RouteFlag::kInBundle).empty(), "every message is bundled");
    Require(bundles.Active == kSystems && bundles.Held == 0, "every system is to be called");
    return 0;
  });
}

// Each message says in its subject which it is, and so what its text must be.
constexpr std::string_view kSerialMark = "Serial ";
std::string UnpackSubject(size_t serial) { return std::string(kSerialMark) + std::to_string(serial); }
std::string UnpackText(size_t serial, const NetAddress& destination, const NetAddress& origin) {
  return MakeIntlLine(destination, origin) + "Message " + std::to_string(serial) + "\r" + std::string(1000, 'x') + "\r";
}

constexpr NetAddress kUnpackOrigin{2, 280, 20, 0};
NetAddress UnpackDestination(size_t serial) { return {2, 280, static_cast<uint16_t>(1000 + serial % kSystems), 0}; }

void WriteStationPackets(const test::TestStation& station, size_t messages) {
  std::vector<test::TestMessage> packet;
  for (size_t i = 0; i < messages; ++i) {
    packet.push_back({.Origin = kUnpackOrigin,
                      .Destination = UnpackDestination(i),
                      .Attribute = MsgAttribute::kPrivate,
                      .Subject = UnpackSubject(i),
                      .Text = UnpackText(i, UnpackDestination(i), kUnpackOrigin)});
    if (packet.size() < kMessagesInPacket) continue;
    station.Write("inbound/" + LongToHex(static_cast<uint32_t>(i)) + ".pkt", test::MakePacket(packet));
    packet.clear();
  }
}

// Every message is in the folder once, as it was sent.
void RequireUnpacked(const test::TestStation& station, size_t messages) {
  std::set<size_t> seen;
  for (const std::string& name : station.List("netmail")) {
    if (!name.ends_with(".MSG")) continue;
    const std::string contents = station.Read("netmail/" + name);
    Require(contents.size() > StoredMsgHeader::kSize, "a message file holds a header and a text");
    const StoredMsgHeader header = StoredMsgHeader::Decode(AsBytes(contents));
    const std::string subject = header.Subject.Text();
    const std::string_view number = std::string_view(subject).substr(std::min(subject.size(), kSerialMark.size()));
    size_t serial = messages;
    std::from_chars(number.data(), number.data() + number.size(), serial);
    Require(serial < messages && subject == UnpackSubject(serial), "every message keeps its subject");
    const test::TestMessage sent;
    Require(header.FromUserName.Text() == sent.From && header.ToUserName.Text() == sent.To,
            "every message keeps its names");
    Require(seen.insert(serial).second, "no message is stored twice");
    Require(
        contents.substr(StoredMsgHeader::kSize) == UnpackText(serial, UnpackDestination(serial), kUnpackOrigin) + '\0',
        "every message keeps its text");
  }
  Require(seen.size() == messages, "every message is unpacked");
}

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ProcessCpuSeconds(int process) {
  clockid_t clock = 0;
  timespec used{};
  Require(clock_getcpuclockid(process, &clock) == 0 && clock_gettime(clock, &used) == 0, "reading a CPU clock");
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// From the start of the mailer, a station's, to the moment that its inbound is empty. The kernel tells of every
// file that leaves the inbound, so that the end is seen when it comes.
Cost UnpackAtStart(size_t messages, const test::TestExchange& exchange, std::list<test::TestStation>& stations) {
  test::TestStation& station = stations.emplace_back();
  WriteStationPackets(station, messages);
  const std::string inbound = station.Path("inbound");
  const int events = inotify_init1(IN_CLOEXEC);
  Require(events >= 0 && inotify_add_watch(events, inbound.c_str(), IN_DELETE | IN_MOVED_FROM) >= 0,
          "watching the inbound");
  const auto empty = [&] { return std::filesystem::is_empty(inbound); };

  const double start = MonotonicSeconds();
  station.Launch({.Device = exchange.Device("5551")});
  constexpr int kLimitMs = 120000;
  while (!empty()) {
    pollfd ready{events, POLLIN, 0};
    Require(station.Mailer().Running() && poll(&ready, 1, kLimitMs) == 1, "the mailer empties its inbound");
    std::array<char, 4096> buffer;
    Require(read(events, buffer.data(), buffer.size()) > 0, "reading the inbound's events");
  }
  const Cost cost{MonotonicSeconds() - start, ProcessCpuSeconds(station.Mailer().Id()), 0};
  close(events);
  Require(station.Stop() == 0, "the mailer ends when asked");
  RequireUnpacked(station, messages);
  return cost;
}

// The least CPU and the least wall time of several runs. The stations go only at the end, as the folders below.
Cost LeastOfRuns(size_t messages, int runs, std::list<test::TestStation>& stations) {
  const test::TestExchange exchange({"5551"});
  Cost least = UnpackAtStart(messages, exchange, stations);
  for (int run = 1; run < runs; ++run) {
    const Cost next = UnpackAtStart(messages, exchange, stations);
    least.CpuSeconds = std::min(least.CpuSeconds, next.CpuSeconds);
    least.WallSeconds = std::min(least.WallSeconds, next.WallSeconds);
  }
  return least;
}

// Other work on the machine only ever adds to the time, so the least of three runs is the steadiest figure; the memory
// is the most that any of them took. The folders go only at the end: some file systems pass over the entries of files
// deleted in the last minutes when they make new ones, so that each run would also pay for the folder before it.
Cost BestOfThree(size_t messages, std::list<test::MailFolder>& folders) {
  Cost best = ProcessMail(messages, folders);
  for (int run = 1; run < 3; ++run) {
    const Cost next = ProcessMail(messages, folders);
    best.CpuSeconds = std::min(best.CpuSeconds, next.CpuSeconds);
    best.PeakMiB = std::max(best.PeakMiB, next.PeakMiB);
  }
  return best;
}

}  // namespace
}  // namespace qx::bench

int main() {
  using qx::bench::Report;
  // Unpacking comes first, while the file system has deleted nothing of this run.
  std::list<qx::test::TestStation> stations;
  const qx::bench::Cost unpack_small = qx::bench::LeastOfRuns(900, 5, stations);
  const qx::bench::Cost unpack_large = qx::bench::LeastOfRuns(9000, 5, stations);
  Report("mail_unpack_900_cpu", unpack_small.CpuSeconds, "s");
  Report("mail_unpack_900_wall", unpack_small.WallSeconds, "s");
  Report("mail_unpack_9000_cpu", unpack_large.CpuSeconds, "s");
  Report("mail_unpack_9000_wall", unpack_large.WallSeconds, "s");
  Report("mail_unpack_9000_against_900", unpack_large.CpuSeconds / unpack_small.CpuSeconds, "x");

  std::list<qx::test::MailFolder> folders;
  const qx::bench::Cost small = qx::bench::BestOfThree(900, folders);
  const qx::bench::Cost large = qx::bench::BestOfThree(9000, folders);
  Report("mail_9000_cpu", large.CpuSeconds, "s");
  Report("mail_9000_peak_memory", large.PeakMiB, "MiB");
  Report("mail_9000_against_900", large.CpuSeconds / small.CpuSeconds, "x");
}
