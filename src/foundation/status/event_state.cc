#include "foundation/status/event_state.h"

#include <algorithm>

#include "foundation/text/bytes.h"

namespace qx {

void EventRecord::Encode(std::span<uint8_t, kSize> bytes) const {
  ByteWriter out;
  out.U8(Tag);
  out.U8(Days.bits());
  out.U8(Modifier);
  for (const uint8_t value : {StartHour, StartMinute, DurationHours, DurationMinutes, Errorlevel}) out.U8(value);
  out.U32(EventFlags.bits());
  out.U16(MaxCost);
  out.U16(LastRunDate);
  out.U8(Reserved);
  out.U16(RetryDelay);
  out.U16(MinCost);
  out.U8(BusyRetries);
  std::ranges::copy(out.View(), bytes.begin());
}

EventRecord EventRecord::Decode(std::span<const uint8_t, kSize> bytes) {
  ByteReader in(bytes);
  return {.Tag = static_cast<char>(in.U8()),
          .Days = Flags<EventDay>::FromBits(in.U8()),
          .Modifier = static_cast<char>(in.U8()),
          .StartHour = in.U8(),
          .StartMinute = in.U8(),
          .DurationHours = in.U8(),
          .DurationMinutes = in.U8(),
          .Errorlevel = in.U8(),
          .EventFlags = Flags<EventFlag>::FromBits(in.U32()),
          .MaxCost = in.U16(),
          .LastRunDate = in.U16(),
          .Reserved = in.U8(),
          .RetryDelay = in.U16(),
          .MinCost = in.U16(),
          .BusyRetries = in.U8()};
}

}  // namespace qx
