// A telephone call in memory, on a clock of its own.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "transfer/support/connection.h"

namespace qx::test {

class TwoEnds;

// One end's connection: a send queue like the port's, which drains to the other end at the line's rate.
class LineEnd final : public Connection {
 public:
  explicit LineEnd(TwoEnds& call) : call_(call) {}

  // What arrives in place of the byte with this index in `Sent`.
  std::function<std::string(size_t index, char byte)> Noise;
  // All that has left this end in this call.
  std::string Sent;

  // For an end that is played by hand. Reads give up after two minutes, or without carrier.
  void Say(std::string_view bytes);
  std::string ReadThrough(std::string_view text);
  std::string Read(size_t count);

  bool Carrier() override;
  int BitRate() override;
  bool HasErrorCorrection() override { return false; }
  void HangUp() override;
  std::span<const uint8_t> Peek() override;
  void Consume(size_t count) override { consumed_ += count; }
  void WaitForInput() override;
  void PurgeInput() override { consumed_ = input_.size(); }
  size_t Offer(std::span<const uint8_t> bytes) override;
  void WaitForRoom() override { WaitForInput(); }
  bool OutputEmpty() override { return output_.empty(); }
  void WaitForOutputEmpty() override { WaitForInput(); }
  void PurgeOutput() override { output_.clear(); }
  void HoldOutput() override { held_ = true; }
  void ResumeOutput() override { held_ = false; }
  void SendBreak() override { Sent += "<break>"; }

 private:
  friend class TwoEnds;

  std::string ReadUntil(const std::function<bool(const std::string&)>& enough);
  void Transmit(LineEnd& other, int64_t bytes);
  void Reset();

  TwoEnds& call_;
  std::deque<char> output_;
  std::string input_;
  size_t consumed_ = 0;
  bool held_ = false;
};

// Runs the two ends by turns, each until it sleeps, so they can share the program's state and every run goes the same
// way. Time passes only while both sleep.
class TwoEnds final : public Clock {
 public:
  TwoEnds();
  ~TwoEnds() override;

  // One call, from carrier to the return of both. An end's `Noise` serves for one call.
  void Run(const std::function<void()>& sender, const std::function<void()>& receiver);
  void DropCarrier() { carrier_ = false; }
  bool Carrier() const { return carrier_; }
  int64_t CallSeconds() const { return (now_ms_ - call_start_ms_) / 1000; }

  int64_t MonotonicMs() override { return now_ms_; }
  int64_t LocalMs() override;
  void SleepMs(int64_t milliseconds) override;
  KesErrorCode Step(int64_t) override { return KesErrorCode::kAccessDenied; }
  uint32_t Random(uint32_t) override { return 0; }

  LineEnd Sender{*this};
  LineEnd Receiver{*this};
  int BitRate = 38400;

 private:
  void Play(size_t end, const std::function<void()>& body);
  void PassTurn(int64_t wake_ms);

  std::mutex mutex_;
  std::condition_variable turn_changed_;
  size_t turn_ = 0;
  std::array<int64_t, 2> wake_ms_{};
  int64_t now_ms_ = 0;
  int64_t call_start_ms_ = 0;
  bool carrier_ = true;
};

}  // namespace qx::test
