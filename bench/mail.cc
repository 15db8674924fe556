// Mail in transit to 500 systems: unpacking it, rescanning the folder, routing and bundling.

#include <algorithm>
#include <list>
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
#include "support/test_nodelist.h"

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
  std::list<qx::test::MailFolder> folders;
  const qx::bench::Cost small = qx::bench::BestOfThree(900, folders);
  const qx::bench::Cost large = qx::bench::BestOfThree(9000, folders);
  Report("mail_9000_cpu", large.CpuSeconds, "s");
  Report("mail_9000_peak_memory", large.PeakMiB, "MiB");
  Report("mail_9000_against_900", large.CpuSeconds / small.CpuSeconds, "x");
}
