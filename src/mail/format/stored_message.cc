/*
 * Converts the header of a stored message to and from its 190 bytes without losing any, which its
 * checksum relies on, and makes the date text.
 */
#include "mail/format/stored_message.h"

#include "foundation/text/checksums.h"
#include "foundation/time/time_text.h"

namespace qx {
namespace {

// Copies all N bytes, including those behind the NUL.
template <size_t N>
void ReadField(ByteReader& in, MsgField<N>& field) {
  std::ranges::copy(in.Raw(N), field.Raw.begin());
}

}  // namespace

// The four texts take 164 bytes, the six words 12, the two date stamps 8 and the last three words
// 6: 190 in all.
Bytes StoredMsgHeader::Encode() const {
  ByteWriter out(kSize);
  out.Raw(FromUserName.Raw);
  out.Raw(ToUserName.Raw);
  out.Raw(Subject.Raw);
  out.Raw(DateTime.Raw);
  for (const uint16_t word : {TimesRead, DestNode, OrigNode, Cost, OrigNet, DestNet}) out.U16(word);
  DateWritten.Encode(out);
  DateArrived.Encode(out);
  out.U16(ReplyTo);
  out.U16(Attribute.bits());
  out.U16(NextReply);
  return out.Take();
}

StoredMsgHeader StoredMsgHeader::Decode(ByteSpan bytes) {
  ByteReader in(bytes);
  StoredMsgHeader header;
  ReadField(in, header.FromUserName);
  ReadField(in, header.ToUserName);
  ReadField(in, header.Subject);
  ReadField(in, header.DateTime);
  header.TimesRead = in.U16();
  header.DestNode = in.U16();
  header.OrigNode = in.U16();
  header.Cost = in.U16();
  header.OrigNet = in.U16();
  header.DestNet = in.U16();
  header.DateWritten = DateStamp::Decode(in);
  header.DateArrived = DateStamp::Decode(in);
  header.ReplyTo = in.U16();
  header.Attribute = Flags<MsgAttribute>::FromBits(in.U16());
  header.NextReply = in.U16();
  return header;
}

// Taken over the encoded bytes, so Decode followed by Encode must give back every byte, or an
// unchanged message would seem changed.
uint16_t StoredMsgHeader::Crc() const { return Crc16Of(Encode()); }

// 9 + 2 + 8 = 19 characters, which with the NUL just fill a MsgDateField.
std::string MakeMsgDateTime(const DateTimeRec& time) {
  return LogDateText(time) + "  " + FormatTimeHms(time.Hour, time.Min, time.Sec, ':');
}

}  // namespace qx
