/*
 * Plays the far end of a call as a queue of steps that the clock's sleep hook works through. The
 * script methods just queue closures; TakeTurn gathers the program's output into heard_, then runs
 * steps from the front until one reports that it is not ready. NewCall and the destructor take a
 * last turn before they judge whether the script is complete.
 */
#include "support/scripted_peer.h"

#include <gtest/gtest.h>

#include "line/port/port.h"

namespace qx::test {

ScriptedPeer::ScriptedPeer(FakeClock& clock) : clock_(clock) {
  NewCall();
  clock_.OnSleep([this] { TakeTurn(); });
}

ScriptedPeer::~ScriptedPeer() {
  // The hook holds this object's address, so it is replaced before the members go.
  clock_.OnSleep([] {});
  ExpectScriptDone();
}

ScriptedPeer& ScriptedPeer::Await(std::string bytes) {
  steps_.push_back({"await " + testing::PrintToString(bytes), [this, bytes] {
                      const size_t at = heard_.find(bytes, awaited_);
                      // The next search starts behind this match: with "ABAB" heard, two awaits of
                      // "AB" leave awaited_ at 2, then 4.
                      if (at != std::string::npos) awaited_ = at + bytes.size();
                      return at != std::string::npos;
                    }});
  return *this;
}

ScriptedPeer& ScriptedPeer::Send(std::string bytes) {
  steps_.push_back({"send " + testing::PrintToString(bytes), [this, bytes] {
                      line_.Send(bytes);
                      return true;
                    }});
  return *this;
}

ScriptedPeer& ScriptedPeer::Pause(int milliseconds) {
  // The time runs from the end of the previous step or from NewCall, not from the queuing.
  steps_.push_back({"pause", [this, milliseconds] { return clock_.ElapsedMs() >= step_start_ms_ + milliseconds; }});
  return *this;
}

ScriptedPeer& ScriptedPeer::HangUp() {
  steps_.push_back({"hang up", [this] {
                      line_.SetCarrier(false);
                      return true;
                    }});
  return *this;
}

const std::string& ScriptedPeer::Heard() { return heard_ += line_.Received(); }

void ScriptedPeer::NewCall() {
  ExpectScriptDone();
  steps_.clear();
  line_.Received();
  heard_.clear();
  awaited_ = 0;
  step_start_ms_ = clock_.ElapsedMs();
  // Drops counted before this call must not hang it up.
  dtr_drops_ = line_.Lines().DtrDrops;
  ComRaiseDtr();
  line_.SetCarrier(true);
  ComPurgeInput();
}

void ScriptedPeer::TakeTurn() {
  Heard();
  while (!steps_.empty() && steps_.front().TryIt()) {
    steps_.pop_front();
    step_start_ms_ = clock_.ElapsedMs();
  }
  if (ComCarrier() && line_.Lines().DtrDrops != dtr_drops_) line_.SetCarrier(false);
}

void ScriptedPeer::ExpectScriptDone() {
  TakeTurn();
  if (steps_.empty()) return;
  ADD_FAILURE() << "The peer never got to " << steps_.front().Description << "\nIt heard "
                << testing::PrintToString(heard_);
}

}  // namespace qx::test
