#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "platform/byte_ring.h"
#include "platform/descriptor.h"
#include "platform/serial_device.h"
#include "platform/serial_types.h"

namespace qx {

// The three threads of an open port and the two rings between them and the main thread: the reader fills one ring from
// the device, the writer empties the other into it, and the status thread polls the modem lines every 250 ms.
//
// All operations are for the main thread. Only `WaitFor` waits, and status, put and get make no system call except to
// wake a sleeping thread. A device that fails is tried again every 100 ms and reads as carrier off meanwhile.
class SerialPump {
 public:
  static constexpr size_t kTransmitRingSize = size_t{16} * 1024;
  static constexpr size_t kReceiveRingSize = size_t{128} * 1024;

  // Starts with empty rings and a fresh status; null when the system has no descriptors left. `device` must outlive
  // the pump.
  static std::unique_ptr<SerialPump> Start(SerialDevice& device);
  // Gives unsent bytes a second to leave, then stops the threads.
  ~SerialPump();

  // The whole status word; its one-shot bits are reported once.
  ComStatusWord TakeStatus();
  // Tests one bit without clearing any.
  bool Has(ComStatusBit bit) const;
  // Returns as soon as `bit`, one of the three ring bits, is set, or after `limit` of real time.
  void WaitFor(ComStatusBit bit, std::chrono::milliseconds limit);

  // Queues as much of `bytes` as fits and returns how much that was.
  size_t Write(std::span<const uint8_t> bytes);
  // The first received bytes in place; empty only when there are none.
  std::span<const uint8_t> Peek() { return received_.FilledPiece(); }
  void Consume(size_t count);

  // Empty the ring and the kernel's queue. Purging the output also ends a hold.
  void PurgeInput();
  void PurgeOutput();
  void HoldOutput(bool hold);

 private:
  // Lets a port thread sleep in `poll` until the main thread has work for it.
  class Alarm {
   public:
    Alarm();
    bool Usable() const { return event_.IsOpen(); }
    // Wakes the thread if it sleeps for want of work.
    void RingIfIdle();
    void Ring() const;
    // Sleeps until the alarm rings, unless `has_work` turns true first.
    template <typename Condition>
    void SleepUnless(Condition has_work);
    // Sleeps until the alarm rings, `descriptor` (-1 for none) is ready for `events`, or the time is up (-1 for never).
    void Sleep(int descriptor, short events, int milliseconds) const;

   private:
    Descriptor event_;
    std::atomic<bool> idle_ = false;
  };

  enum class Outcome : uint8_t { kDone, kNotReady, kNoCts, kFailed };

  explicit SerialPump(SerialDevice& device) : device_(device) {}

  void RunReader();
  void RunWriter();
  void RunStatus();
  Outcome ReadPiece();
  Outcome WritePiece();
  void AwaitOutput();
  void PollStatus();
  void NotifyMainThread();

  SerialDevice& device_;
  ByteRing<kTransmitRingSize> unsent_;
  ByteRing<kReceiveRingSize> received_;
  // Held by a thread for one non-blocking device call and its accounting, and by the purge that must not fall between.
  std::mutex read_mutex_;
  std::mutex write_mutex_;

  std::atomic<bool> running_ = true;
  std::atomic<bool> device_failing_ = false;
  // The kernel may still hold bytes that have left the ring.
  std::atomic<bool> device_sending_ = false;
  std::atomic<uint32_t> levels_ = 0;
  std::atomic<uint32_t> events_ = 0;

  std::mutex wait_mutex_;
  std::condition_variable wait_over_;
  std::atomic<bool> main_thread_waits_ = false;

  Alarm reader_alarm_;
  Alarm writer_alarm_;
  Alarm status_alarm_;
  std::thread reader_;
  std::thread writer_;
  std::thread status_;
};

}  // namespace qx
