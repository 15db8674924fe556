// The report that tells a remote which of its file requests were refused, and why.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/kes_file.h"
#include "session/request/request_support.h"

namespace qx {

enum class RefusalReason : uint8_t {
  kMissing,  // or protected: the remote must not learn which
  kTimeWindow,
  kSizeLimit,
  kTimeLimit,
  kFileLimit,
};

// Tells the remote which of its requests failed: for each request file a packet with one message, which goes back in
// the same session. The operations return false, having logged why, when the packet cannot be made or queued.
class FailureReport {
 public:
  explicit FailureReport(KeepAlive& keep_alive) : keep_alive_(keep_alive) {}

  // The first entry begins a packet and puts it on the send list. Once the packet is full, entries are dropped.
  [[nodiscard]] bool AddFailure(RefusalReason reason, std::string_view name);

  // Drops further entries, until Finish.
  void Suppress() { suppressed_ = true; }

  // Completes the packet of this request file, if there is one.
  [[nodiscard]] bool Finish();

 private:
  bool Begin();
  bool Close(std::string_view template_text);
  bool Abandon();

  KeepAlive& keep_alive_;
  int packets_begun_ = 0;
  bool suppressed_ = false;
  std::string path_;
  KesFile file_;
  std::string contents_;
};

}  // namespace qx
