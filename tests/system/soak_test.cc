// The short form of the soak run (bench/soak.cc): each kind of fault and each moment, under both families of protocols.
#include <gtest/gtest.h>

#include "support/soak_network.h"

namespace qx::test {
namespace {

using enum SoakFault;
using enum SoakMoment;

struct Ordeal {
  std::string Name;
  SoakProtocol Protocol;
  std::vector<std::pair<SoakFault, SoakMoment>> Faults;
};

void PrintTo(const Ordeal& ordeal, std::ostream* out) { *out << ordeal.Name; }

class Soak : public testing::TestWithParam<Ordeal> {};

TEST_P(Soak, NothingIsLostOrDamagedAndEveryQueueDrains) {
  SoakNetwork network(GetParam().Protocol, /*seed=*/1);
  for (const auto& [fault, moment] : GetParam().Faults) network.Strike(fault, moment);
  EXPECT_EQ(network.Finish().Faults(), std::ssize(GetParam().Faults));
}

INSTANTIATE_TEST_SUITE_P(
    Relay, Soak,
    testing::Values(
        Ordeal{"ZmodemLine", SoakProtocol::kEmsi, {{kDrop, kHandshake}, {kCrackle, kPacket}, {kDrop, kFile}}},
        Ordeal{"ZmodemKills", SoakProtocol::kEmsi, {{kKill, kFile}, {kKill, kUnpacking}, {kKill, kSettling}}},
        Ordeal{"Fts1Line", SoakProtocol::kFts1, {{kDrop, kAcknowledging}, {kCrackle, kFile}}},
        Ordeal{"Fts1Kills", SoakProtocol::kFts1, {{kKill, kPacket}, {kKill, kUnpacking}}}),
    testing::PrintToStringParamName());

}  // namespace
}  // namespace qx::test
