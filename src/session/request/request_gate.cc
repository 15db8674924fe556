#include "session/request/request_gate.h"

#include <algorithm>

#include "foundation/text/numbers.h"
#include "foundation/time/date_time.h"
#include "foundation/time/deadline.h"
#include "line/port/port.h"
#include "session/handshake/session_policy.h"
#include "startup/config/mailer_setup.h"

namespace qx {
namespace {

int32_t TransferSeconds(int64_t bytes) {
  const int characters_per_second = std::max(g_port.ComCurrentRate / kBitsPerCharacter, 1);
  return static_cast<int32_t>(std::min<int64_t>(bytes / characters_per_second, INT32_MAX));
}

bool Exceeds(int64_t amount, int64_t limit) { return limit > 0 && amount > limit; }

}  // namespace

bool RequestGate::CheckRequest(const RequestItem& item) {
  using Verdict = RequestPasswordFile::Verdict;
  const Verdict verdict =
      item.Properties.Has(RequestItemFlag::kTargetMissing) ? Verdict::kRefused : passwords_.Check(item);
  if (verdict == Verdict::kListUnreadable) fatal_ = true;
  // A protected file is not reported, or a mask would reveal its name.
  if (verdict == Verdict::kRefused && item.IsAlias()) AddFailureByName(RefusalReason::kMissing, item.Name);
  if (verdict != Verdict::kAllowed) return false;

  const std::optional<RefusalReason> reason = ExceededLimit(item);
  if (!reason) return true;
  if (reason == RefusalReason::kFileLimit && item.Count == 1) limit_reached_ = true;
  AddFailureByName(*reason, item.IsAlias() ? item.Name : item.Path);
  return false;
}

std::optional<RefusalReason> RequestGate::ExceededLimit(const RequestItem& item) const {
  const bool service = item.Properties.Has(RequestItemFlag::kService);
  if (!RequestTimeWindowOpen(service ? 0 : TransferSeconds(item.Size))) return RefusalReason::kTimeWindow;
  if (service) return std::nullopt;

  const RequestSetup& setup = g_mailer.Requests;
  const int64_t bytes = bytes_sent_ + item.Size;
  if (Exceeds(files_sent_ + item.Count, setup.MaxRequestFiles)) return RefusalReason::kFileLimit;
  if (Exceeds(bytes, int64_t{setup.MaxRequestKBytes} * kBytesPerKb)) return RefusalReason::kSizeLimit;
  if (Exceeds(TransferSeconds(bytes), int64_t{setup.MaxRequestMinutes} * kSecondsPerMinute)) {
    return RefusalReason::kTimeLimit;
  }
  return std::nullopt;
}

void RequestGate::AddSentTotals(int files, int64_t bytes) {
  files_sent_ += files;
  bytes_sent_ += bytes;
}

void RequestGate::AddFailureByName(RefusalReason reason, std::string_view name) {
  if (!fatal_ && !report_.AddFailure(reason, name)) fatal_ = true;
}

void RequestGate::FinishReport() {
  if (!report_.Finish()) fatal_ = true;
}

}  // namespace qx
