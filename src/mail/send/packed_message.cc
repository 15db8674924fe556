#include "mail/send/packed_message.h"

#include "foundation/files/paths.h"
#include "foundation/process/program.h"
#include "foundation/text/ascii.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/time_zone.h"
#include "mail/format/kludges.h"
#include "mail/format/packet.h"
#include "mail/send/request_writer.h"
#include "transfer/naming/work_names.h"
#include "transfer/support/msgid.h"

namespace qx {
namespace {

// Some editors keep marks of their own, all above this character, at the end of the date field.
constexpr uint8_t kLastDateCharacter = 0xA6;

bool IsLineEnd(char c) { return c == ascii::kCr || c == ascii::kLf; }

// Takes the first line off `text`, with its end. Only a CR ends a kludge line.
std::string_view TakeLine(std::string_view& text) {
  const size_t end = text.front() == kKludgeMark ? text.find(ascii::kCr) : text.find_first_of("\r\n");
  const std::string_view line = text.substr(0, end == std::string_view::npos ? end : end + 1);
  text.remove_prefix(line.size());
  return line;
}

// Empty unless it is a TFA line with a name.
std::string_view TfaNameOf(std::string_view line) {
  if (!line.starts_with(kTfaPrefix)) return {};
  line.remove_prefix(kTfaPrefix.size());
  return line.substr(0, line.find(ascii::kCr));
}

std::string PackedDate(const StoredMsgHeader& header) {
  std::string date = header.DateTime.Text(MsgDateField::kSize);
  while (!date.empty() && static_cast<uint8_t>(date.back()) > kLastDateCharacter) date.pop_back();
  // Without room for its NUL the receiver would refuse the rest of the packet.
  return CutText(TrimRightText(date), MsgDateField::kMaxLength);
}

// The files of an attach, each by its name alone, in their order; the receiver finds them under these names.
std::string AttachedFileNames(std::string_view subject) {
  std::string names;
  for (const std::string& word : SplitWords(subject, " ")) {
    const std::string name = FileNamePart(word);
    if (!name.empty()) names += (names.empty() ? "" : " ") + name;
  }
  return names;
}

// The files of an update request, each by its name alone, in their order, and each password as it was written: a
// password is no path, so a colon or a backslash in it stays.
std::string UpdateRequestNames(std::string_view subject) {
  std::string names;
  for (const SubjectRequest& request : SplitRequestSubject(subject, " ")) {
    const std::string name = FileNamePart(request.Name);
    if (name.empty()) continue;
    names += (names.empty() ? "" : " ") + name;
    if (request.Password) {
      names +=
          (request.PasswordAfterComma ? std::string(",") : std::string{' ', kRequestPasswordMark}) + *request.Password;
    }
  }
  return names;
}

std::string PackedSubject(const OutgoingMessage& message) {
  if (!message.TfaName.empty()) return message.TfaName;
  const std::string subject = message.Header.Subject.Text();
  const Flags<MsgAttribute> attribute = message.Header.Attribute;
  if (attribute.Has(MsgAttribute::kFileRequest)) return UnescapeTildeText(subject);
  if (attribute.Has(MsgAttribute::kFileAttached)) return TrimRightText(AttachedFileNames(subject));
  return TrimRightText(attribute.Has(MsgAttribute::kFileUpdateRequest) ? UpdateRequestNames(subject) : subject);
}

std::string PackedText(const OutgoingMessage& message) {
  const bool has_attach = message.Header.Attribute.Has(MsgAttribute::kFileAttached);
  std::string packed;
  for (std::string_view rest = message.Text; !rest.empty();) {
    const std::string_view line = TakeLine(rest);
    if (has_attach && !TfaNameOf(line).empty()) continue;
    packed += line;
    if (line.front() == kKludgeMark && line.back() != ascii::kCr) packed += ascii::kCr;
  }
  if (!message.ViaLine.empty() && !packed.empty() && !IsLineEnd(packed.back())) packed += ascii::kCr;
  return packed + message.ViaLine;
}

}  // namespace

std::string FindTfaKludge(std::string_view text) {
  while (!text.empty()) {
    const std::string_view name = TfaNameOf(TakeLine(text));
    if (!name.empty()) return CutText(name, MsgSubjectField::kMaxLength);
  }
  return {};
}

std::string BuildViaLine(const NetAddress& own_address, const DateTimeRec& now) {
  const DateTimeRec time = g_time_zone ? UnixToDateTime(DateTimeToUnix(now) + g_time_zone->UtcOffset) : now;
  const std::string stamp = ZeroPadded(time.Year, 4) + ZeroPadded(time.Month, 2) + ZeroPadded(time.Day, 2) + "." +
                            ZeroPadded(time.Hour, 2) + ZeroPadded(time.Min, 2) + ZeroPadded(time.Sec, 2) +
                            (g_time_zone ? ".UTC" : "");
  return std::string(kViaPrefix) + AddressToText(own_address) + ZoneDomainSuffix(own_address.Zone) + " @" + stamp +
         " " + std::string(kProductId) + " " + std::string(kProgramVersion) + ascii::kCr;
}

std::string PackMessage(const OutgoingMessage& message) {
  const StoredMsgHeader& header = message.Header;
  std::string packed(AsText(MakePackedMsgHeader(header).Encode()));
  for (const std::string& field :
       {PackedDate(header), TrimRightText(header.ToUserName.Text()), TrimRightText(header.FromUserName.Text()),
        PackedSubject(message), PackedText(message)}) {
    packed += field;
    packed += ascii::kNul;
  }
  return packed;
}

}  // namespace qx
