#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/files/kes_file.h"
#include "foundation/time/date_time.h"
#include "transfer/support/context.h"

namespace qx {

// A file that is being sent. Every failure is logged here.
class OutgoingFile {
 public:
  explicit OutgoingFile(TransferSession& session) : session_(session) {}

  // None when the file is open; otherwise how its send ends. A device is passed over as if it had been sent.
  [[nodiscard]] std::optional<SendOutcome> Open(std::string_view path);

  // Nothing lies beyond the end: a peer that asks for a position there has some other file.
  [[nodiscard]] bool Seek(int64_t position);
  // Fills less than `buffer` only at the end of the file.
  [[nodiscard]] std::optional<size_t> Read(std::span<uint8_t> buffer);

  // Shows the file's name and date in the session's window.
  void Show(std::string_view send_as) const;
  // Logs and counts the file, of which `bytes` went over the line.
  void ReportSent(std::string_view send_as, int64_t bytes, std::string_view rate_text) const;

  const std::string& Path() const { return path_; }
  int64_t Size() const { return size_; }
  UnixTime Time() const { return time_; }

 private:
  TransferSession& session_;
  KesFile file_;
  std::string path_;
  int64_t size_ = 0;
  UnixTime time_ = 0;
};

}  // namespace qx
