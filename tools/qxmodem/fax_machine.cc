/*
 * Places a fax call and hands over one page each time the other end asks. Read drives it: while
 * idle it loads the files and dials, and after Connect it answers requests found in output_ by
 * filling the leg's Sent.
 */
#include "fax_machine.h"

#include <utility>

#include "foundation/files/kes_file.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

using namespace std::string_view_literals;

// A DC2 within this time after a page was still meant for that page.
constexpr std::chrono::milliseconds kPause{300};

constexpr std::string_view kTwoDimensionalCoding = "T1";
constexpr size_t kCodingAt = 7;
// The sv suffix keeps the zero bytes; as a plain C string this would end at the first one.
constexpr std::string_view kEndOfPage1D = "\x00\x08\x80\x00\x08\x80\x00\x08\x80"sv;
constexpr std::string_view kEndOfPage2D = "\x00\x18\x00\x03\x00\x06\x00\x0C\x80\x01\x30\x00"sv;

}  // namespace

void FaxMachine::Read(Instant now) {
  if (state_ == State::kIdle && LoadPages()) Dial();
  if (state_ == State::kSending) SendPageWhenAsked(now);
}

bool FaxMachine::LoadPages() {
  const bool two_dimensional = header_.find(kTwoDimensionalCoding) == kCodingAt;
  pages_.clear();
  for (const std::string& name : page_files_) {
    const std::optional<Bytes> data = ReadWholeFile(name);
    if (!data) return false;
    pages_.emplace_back(AsText(*data)).append(two_dimensional ? kEndOfPage2D : kEndOfPage1D);
  }
  pages_.front().insert(0, "\r\nCONNECT FAX/" + header_ + "\r\n");
  return true;
}

void FaxMachine::Dial() {
  leg_ = std::make_shared<Leg>();
  leg_->OffHook = leg_->Fax = true;
  if (dial_(*this, leg_)) state_ = State::kCalling;
}

void FaxMachine::SendPageWhenAsked(Instant now) {
  // Emptying output_ forgets a DC2 that comes too early. If the queue was last seen filled at 10.0
  // s, one at 10.2 s is ignored and one at 10.35 s gets the next page, or ends the call if none is
  // left.
  const bool asked = Contains(std::exchange(output_, ""), ascii::kDc2);
  if (!leg_->Sent.empty()) pause_end_ = now + kPause;
  if (!asked || now < pause_end_) return;
  if (pages_.empty()) return Disconnect(now);
  leg_->Sent = std::move(pages_.front());
  pages_.pop_front();
  pause_end_ = now + kPause;
}

void FaxMachine::Disconnect(Instant /*now*/) {
  leg_->HungUp = true;
  output_.clear();
  state_ = state_ == State::kCalling ? State::kIdle : State::kDone;
}

}  // namespace qx
