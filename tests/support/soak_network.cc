#include "support/soak_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <utility>

#include "foundation/text/strings.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "support/file_tripwire.h"

namespace qx::test {
namespace {

constexpr std::array kAddresses = {"2:280/1", "2:280/2", "2:280/10"};
const std::vector<std::string> kNumbers = {"5551", "5552", "5560"};
constexpr std::array kMomentNames = {"handshake", "packet", "file", "acknowledging", "settling", "unpacking"};
constexpr std::array kFaultNames = {"kill", "drop", "crackle"};

// Only keeps a stalled network from hanging the run.
constexpr int64_t kStallMs = 300'000;
constexpr int64_t kMomentMs = 180'000;
constexpr int64_t kLookIntervalMs = 500;
constexpr uint32_t kHandshakeMs = 2500;

// A sysop's limits would give a system up after three bad calls.
constexpr std::string_view kPersistence =
    "[mailer]\nretry_delay_seconds = 0\nbusy_retries = 255\nfailed_session_limit = 255\n";

StationSettings SettingsOf(size_t station, bool is_hub, bool secure) {
  StationSettings settings{.Address = kAddresses[station], .Ini = std::string(kPersistence)};
  settings.Route +=
      is_hub ? "FORWARD-FOR *\r\nFILES-FOR *\r\nNO-ROUTE *\r\n" : "ROUTE-TO 2:280/2 *\r\nROUTE-FILES 2:280/2 *\r\n";
  if (!secure) return settings;
  settings.Ini += "[directories]\nsecure_inbound = secure\n";
  for (const std::string address : kAddresses)
    settings.Ini += "[password]\naddress = " + address + "\npassword = SOAK\n";
  return settings;
}

std::vector<std::string> OptionsFor(SoakProtocol protocol) {
  switch (protocol) {
    case SoakProtocol::kFts1:
      return {"NOEMSI", "NOYOOHOO"};
    case SoakProtocol::kZedZap:
      return {"NOEMSI"};
    case SoakProtocol::kDietIfna:
      return {"NOEMSI", "NOZAP"};
    default:
      return {};
  }
}

bool UsesSeaLink(SoakProtocol protocol) {
  return protocol == SoakProtocol::kFts1 || protocol == SoakProtocol::kDietIfna;
}

constexpr size_t kLargestFile = 40'000;
// SEAlink names a block by eight bits of its number, so its files must span many laps of 256 blocks for noise to
// test how it tells them apart.
constexpr size_t kLargestSeaLinkFile = 160'000;

size_t LargestFileFor(SoakProtocol protocol) { return UsesSeaLink(protocol) ? kLargestSeaLinkFile : kLargestFile; }

bool IsInCall(SoakMoment moment) { return moment < SoakMoment::kSettling; }

// Tells from a mailer's changes to its files what it is doing.
class MomentReader {
 public:
  std::optional<SoakMoment> Read(const FileChange& change) {
    const bool deleted = change.What == FileChange::kDeleted;
    if (change.Directory.ends_with("/netmail")) {
      if (change.Name == "QXRESCAN.NOW") return std::nullopt;
      if (change.What == FileChange::kAppeared) newest_message_ = change.Name;
      return !deleted && change.Name == newest_message_ ? SoakMoment::kUnpacking : SoakMoment::kSettling;
    }
    if (change.Name.ends_with(".$00")) {
      in_packet_ = !deleted;
      return deleted ? SoakMoment::kUnpacking : SoakMoment::kPacket;
    }
    if (ContainsIgnoreCase(change.Name, ".BI")) return deleted ? SoakMoment::kSettling : SoakMoment::kFile;
    if (change.What != FileChange::kWritten) return std::nullopt;
    if (change.Name == "CALLER.0") {
      newest_message_.clear();
      return SoakMoment::kHandshake;
    }
    // A file is listed just before the sender hears that it has arrived; the unpacker ticks the records off.
    if (change.Name == "QXRCVLST.TMP") return in_packet_ ? SoakMoment::kAcknowledging : SoakMoment::kUnpacking;
    return std::nullopt;
  }

 private:
  std::string newest_message_;
  bool in_packet_ = false;
};

// About as many changes as one message causes at that moment.
uint32_t ChangesAt(SoakMoment moment, SoakProtocol protocol) {
  const bool small_blocks = UsesSeaLink(protocol);
  switch (moment) {
    case SoakMoment::kHandshake:
      return 1;
    case SoakMoment::kPacket:
    case SoakMoment::kFile:
      return small_blocks ? 40 : 5;
    case SoakMoment::kUnpacking:
      return 12;
    default:
      return 2;
  }
}

}  // namespace

SoakNetwork::SoakNetwork(SoakProtocol protocol, uint32_t seed)
    : protocol_(protocol),
      random_(seed),
      inbound_(random_() % 2 == 0 ? "secure" : "inbound"),
      exchange_(kNumbers, {"--pace", "230400", "--seed", std::to_string(seed)}),
      stations_{TestStation(SettingsOf(0, false, inbound_ == "secure")),
                TestStation(SettingsOf(kHub, true, inbound_ == "secure")),
                TestStation(SettingsOf(2, false, inbound_ == "secure"))},
      ledger_(random_, story_, LargestFileFor(protocol)) {
  for (size_t station = 0; station < stations_.size(); ++station) {
    stations_[station].MakeDir("files");
    Start(station);
  }
}

SoakNetwork::~SoakNetwork() {
  if (testing::Test::HasFailure()) WriteStandardOutput(story_);
}

void SoakNetwork::Strike(SoakFault fault, SoakMoment moment) {
  stall_limit_ = HostClock().MonotonicMs() + kStallMs;
  // A network whose mail keeps getting through before the moment comes is not stalled; it is spared this fault.
  const int64_t moment_limit = HostClock().MonotonicMs() + kMomentMs;
  while (Supervise() && !StrikeOnce(fault, moment)) {
    if (HostClock().MonotonicMs() < moment_limit) continue;
    Tell(std::string("No ") + kMomentNames[static_cast<size_t>(moment)] + " came in time: nothing struck");
    return;
  }
}

void SoakNetwork::StrikeAtRandom() {
  const auto moment = static_cast<SoakMoment>(random_() % kMomentNames.size());
  Strike(IsInCall(moment) ? static_cast<SoakFault>(random_() % kFaultNames.size()) : SoakFault::kKill, moment);
}

SoakTally SoakNetwork::Finish() {
  stall_limit_ = HostClock().MonotonicMs() + kStallMs;
  while (Supervise() && !Drained()) HostClock().SleepMs(kLookIntervalMs);
  for (TestStation& station : stations_) station.Touch("QXXIT0.0");
  for (TestStation& station : stations_) EXPECT_EQ(station.Mailer().Wait(), 0) << station.Address();
  SettleCrackle();
  ledger_.Audit({&stations_[0], &stations_[1], &stations_[2]}, tally_);
  EXPECT_TRUE(tally_.Sound());
  return tally_;
}

void SoakNetwork::Start(size_t station) {
  // As a supervisor that has seen the mailer die would; else the new one waits a minute to be sure.
  stations_[station].Remove("QXALIVE.0");
  stations_[station].Launch({.Device = exchange_.Device(kNumbers[station]), .Arguments = OptionsFor(protocol_)});
}

// A message between any two stations, and at times an answer that crosses it. Returns one of the calls that it needs.
SoakNetwork::Hop SoakNetwork::PostMail(bool with_file) {
  const size_t from = random_() % stations_.size();
  const size_t to = (from + 1 + random_() % 2) % stations_.size();
  ledger_.Post(stations_[from], stations_[to], with_file);
  if (random_() % 2 == 0) ledger_.Post(stations_[to], stations_[from], random_() % 4 == 0);
  if (from == kHub || to == kHub) return {from, to};
  return random_() % 2 == 0 ? Hop{from, kHub} : Hop{kHub, to};
}

// False when the mail got through before the moment came, or the call was over.
bool SoakNetwork::StrikeOnce(SoakFault fault, SoakMoment moment) {
  const Hop hop = PostMail(moment == SoakMoment::kFile || random_() % 2 == 0);
  const size_t station = moment == SoakMoment::kSettling ? hop.Sender : hop.Receiver;
  const bool at_peer = IsInCall(moment) && random_() % 2 == 0;
  size_t victim = station;
  const bool struck = AwaitMoment(moment, station, [&] {
    if (at_peer) victim = PeerOf(station);
    return Inflict(fault, victim, IsInCall(moment));
  });
  if (!struck) return false;
  Tell(std::string(kFaultNames[static_cast<size_t>(fault)]) + " at " + kAddresses[victim] + ", " +
       kMomentNames[static_cast<size_t>(moment)] + " of " + kAddresses[station]);
  if (fault == SoakFault::kKill) Start(victim);
  return true;
}

// Calls `strike` with the station halted at a random point of the moment.
bool SoakNetwork::AwaitMoment(SoakMoment moment, size_t station, const std::function<bool()>& strike) {
  TestStation& watched = stations_[station];
  int64_t changes_left = 1 + random_() % ChangesAt(moment, protocol_);
  const uint32_t handshake_ms = random_() % kHandshakeMs;
  {
    FileTripwire tripwire(watched.Mailer(),
                          {watched.Path(), watched.Path("netmail"), watched.Path(inbound_), watched.Path("files")});
    MomentReader reader;
    for (int64_t next_look = 0; changes_left > 0;) {
      for (const FileChange& change : tripwire.Step()) changes_left -= reader.Read(change) == moment ? 1 : 0;
      if (changes_left <= 0 || HostClock().MonotonicMs() < next_look) continue;
      if (!Supervise() || Drained()) return false;
      next_look = HostClock().MonotonicMs() + kLookIntervalMs;
    }
    if (moment != SoakMoment::kHandshake) return strike();
  }
  // A handshake changes no file.
  HostClock().SleepMs(handshake_ms);
  return strike();
}

bool SoakNetwork::Inflict(SoakFault fault, size_t station, bool in_call) {
  SettleCrackle();
  const std::vector<size_t> affected = in_call ? std::vector{station, PeerOf(station)} : std::vector{station};
  const SoakLedger::Copies copies = CopiesAt(affected);
  if (fault == SoakFault::kCrackle) {
    failed_sends_before_crackle_ = FailedSends();
    if (!exchange_.Crackle()) return false;
    crackled_ = copies;
    ++tally_.Crackles;
    return true;
  }
  if (fault == SoakFault::kDrop) {
    if (!exchange_.Cut()) return false;
    ++tally_.Drops;
  } else {
    stations_[station].Mailer().Signal(SIGKILL);
    EXPECT_EQ(stations_[station].Mailer().Wait(), 128 + SIGKILL);
    ++tally_.Kills;
  }
  ledger_.Excuse(copies);
  return true;
}

// The other party of the station's latest call.
size_t SoakNetwork::PeerOf(size_t station) const {
  if (station != kHub) return kHub;
  const std::string trace = exchange_.Trace();
  const auto last_connect = [&](size_t node) { return trace.rfind(kNumbers[node] + ": CONNECT") + 1; };
  return last_connect(0) > last_connect(2) ? 0 : 2;
}

SoakLedger::Copies SoakNetwork::CopiesAt(const std::vector<size_t>& stations) const {
  SoakLedger::Copies copies;
  for (const size_t station : stations) {
    std::ranges::copy(ledger_.Waiting(stations_[station]), std::back_inserter(copies));
    // Between calls a packet is being unpacked. During one, its messages still wait at the sender.
    if (stations.size() == 1)
      std::ranges::copy(ledger_.Packed(stations_[station], inbound_), std::back_inserter(copies));
  }
  return copies;
}

int SoakNetwork::FailedSends() const {
  int count = 0;
  for (const TestStation& station : stations_) count += station.CountInLog("Unable to send");
  return count;
}

void SoakNetwork::SettleCrackle() {
  if (FailedSends() > failed_sends_before_crackle_) ledger_.Excuse(std::exchange(crackled_, {}));
}

// A list of received files means that something has yet to be unpacked. Mail moves while the stations are looked at
// in turn, but never so fast as to slip through two rounds.
bool SoakNetwork::Drained() const {
  const auto idle = [this](const TestStation& station) {
    return !station.Exists("QXRCVLST.TMP") && ledger_.Waiting(station).empty();
  };
  return std::ranges::all_of(stations_, idle) && std::ranges::all_of(stations_, idle);
}

// A system that answers no handshake at all, as under noise it may, is not called again until the sysop says so.
void SoakNetwork::ReleaseUndialables() {
  for (TestStation& station : stations_) {
    if (tally_.Releases == tally_.Crackles || station.Read("NODIAL.QX").empty()) continue;
    station.Remove("NODIAL.QX");
    station.Touch("QXRESCAN.NOW");
    ++tally_.Releases;
    Tell("undialable list of " + station.Address() + " cleared");
  }
}

bool SoakNetwork::Supervise() {
  if (tally_.Mishaps > 0) return false;
  ReleaseUndialables();
  const bool running = std::ranges::all_of(stations_, [](TestStation& station) { return station.Mailer().Running(); });
  if (running && HostClock().MonotonicMs() < stall_limit_) return true;
  Tell(running ? "WRONG: the network has stalled" : "WRONG: a mailer has ended");
  ++tally_.Mishaps;
  return false;
}

// With the time of day, to be found in the logs.
void SoakNetwork::Tell(const std::string& event) {
  const std::time_t now = std::time(nullptr);
  std::array<char, sizeof "hh:mm:ss "> time{};
  std::strftime(time.data(), time.size(), "%T ", std::localtime(&now));
  story_ += time.data() + event + "\n";
}

}  // namespace qx::test
