#pragma once

#include <chrono>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "call.h"
#include "options.h"
#include "subscriber.h"

namespace qx {

// The subscribers by number, and the calls between them.
class Exchange {
 public:
  explicit Exchange(ExchangeOptions options) : options_(std::move(options)) {}

  // Makes the modems' ports. False, after a message on standard error, when that fails.
  [[nodiscard]] bool Open();

  // Waits a few milliseconds at most for something to do, and does it.
  void Serve();

  // Both strike every connection that is up, and trace that they did, or that there was none.
  void CutCalls() { Strike(&Call::Cut, "cut"); }
  void CrackleCalls() { Strike(&Call::Crackle, "crackle"); }

 private:
  void Strike(bool (Call::*fault)(), const std::string& name);
  bool Add(const std::string& number, std::unique_ptr<Subscriber> subscriber);
  std::string Dial(Subscriber& caller, std::shared_ptr<Leg> leg, const std::string& number);
  void Trace(const std::string& number, std::string_view event) const;

  ExchangeOptions options_;
  Instant started_ = std::chrono::steady_clock::now();
  Instant now_ = started_;
  std::map<std::string, std::unique_ptr<Subscriber>> subscribers_;
  std::list<Call> calls_;
};

}  // namespace qx
