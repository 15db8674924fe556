/*
 * Sets up the subscribers and runs the loop that lets them call each other. Open makes a modem,
 * program or fax machine for each configured entry, and Serve then polls them, lets them read,
 * steps the calls and lets them write. Modems and fax machines place calls through Dial, which
 * adds a Call to calls_, where it stays until both sides have hung up. Serve sets now_ once a
 * round, so that everybody in it works with the same instant.
 */
#include "exchange.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fax_machine.h"
#include "foundation/text/strings.h"
#include "modem.h"
#include "program.h"

namespace qx {
namespace {

// The lines files and the timers cannot be polled for.
constexpr int kTickMs = 5;
constexpr int kIdleTickMs = 20;

}  // namespace

bool Exchange::Open() {
  for (const auto& [number, link] : options_.Modems) {
    std::unique_ptr<PseudoLine> line = PseudoLine::Create(link);
    if (line == nullptr) {
      std::fprintf(stderr, "qxmodem: cannot make %s: %s\n", link.c_str(), std::strerror(errno));
      return false;
    }
    // Both callbacks hold this exchange's address, so it must stay where it is while it has
    // modems.
    auto modem = std::make_unique<Modem>(std::move(line), std::bind_front(&Exchange::Dial, this),
                                         std::bind_front(&Exchange::Trace, this, number));
    if (!Add(number, std::move(modem))) return false;
  }
  for (const auto& [number, command] : options_.Programs) {
    if (!Add(number, std::make_unique<Program>(command))) return false;
  }
  for (const Connection& fax : options_.Faxes) {
    const auto dial = [this, number = fax.Number](Subscriber& caller, std::shared_ptr<Leg> leg) {
      return Dial(caller, std::move(leg), number).empty();
    };
    // Nobody can dial a name.
    subscribers_["fax " + std::to_string(subscribers_.size())] =
        std::make_unique<FaxMachine>(SplitFields(fax.Target, ','), options_.FaxHeader, dial);
  }
  return true;
}

bool Exchange::Add(const std::string& number, std::unique_ptr<Subscriber> subscriber) {
  if (subscribers_.emplace(number, std::move(subscriber)).second) return true;
  std::fprintf(stderr, "qxmodem: the number %s is given twice\n", number.c_str());
  return false;
}

void Exchange::Serve() {
  std::vector<pollfd> interests;
  interests.reserve(subscribers_.size());
  for (const auto& [number, subscriber] : subscribers_) interests.push_back(subscriber->Interest());
  // The results go unread: poll only cuts the wait short, and every subscriber gets its turn
  // regardless. It skips entries whose descriptor is -1.
  poll(interests.data(), interests.size(), calls_.empty() ? kIdleTickMs : kTickMs);
  now_ = std::chrono::steady_clock::now();

  // Reading comes first, so that new bytes, and calls dialled just now, are dealt with in the same
  // round.
  for (const auto& [number, subscriber] : subscribers_) subscriber->Read(now_);
  for (Call& call : calls_) call.Step(now_);
  for (const auto& [number, subscriber] : subscribers_) subscriber->Write();
  // Writing has made room. Left unused, it would make the next poll sleep although bytes wait.
  for (Call& call : calls_) call.Step(now_);
  calls_.remove_if([](const Call& call) { return call.Over(); });
}

void Exchange::Strike(bool (Call::*fault)(), const std::string& name) {
  bool struck = false;
  // The call stands before the ||, or short-circuiting would spare every connection after the
  // first one struck.
  for (Call& call : calls_) struck = (call.*fault)() || struck;
  Trace("line", name + (struck ? " struck" : " missed"));
}

std::string Exchange::Dial(Subscriber& caller, std::shared_ptr<Leg> leg, const std::string& number) {
  const auto called = subscribers_.find(number);
  if (called == subscribers_.end()) return "NO CARRIER";
  if (called->second->Busy()) return "BUSY";
  // All calls share options_.Calls by reference, so each connection uses up the next DropAfter
  // entry for the calls that follow.
  calls_.emplace_back(caller, std::move(leg), *called->second, options_.Calls, now_);
  return "";
}

void Exchange::Trace(const std::string& number, std::string_view event) const {
  if (!options_.Trace) return;
  const std::chrono::duration<double> elapsed = now_ - started_;
  std::printf("%.3f %s: %s\n", elapsed.count(), number.c_str(), std::string(event).c_str());
  std::fflush(stdout);
}

}  // namespace qx
