#include "mail/unpack/file_attaches.h"

#include <utility>

#include "foundation/files/paths.h"
#include "foundation/process/program.h"
#include "foundation/status/status_line.h"
#include "foundation/text/strings.h"
#include "line/nodelist/own_address.h"
#include "platform/host_path.h"
#include "startup/config/system_setup.h"
#include "transfer/support/msgid.h"

namespace qx {
namespace {

bool IsPlainFileName(std::string_view name) { return NoCharInSet(name, "*+/:<>?\\|") && !Contains(name, ".."); }

std::string PidLine() { return std::string(kPidPrefix) + "QX/2+ " + std::string(kProgramVersion) + "\r"; }

}  // namespace

FileAttaches::FileAttaches(const ReceivedMessage& received, std::string inbound_directory, ReceivedListReader* list)
    : received_(received),
      inbound_directory_(std::move(inbound_directory)),
      list_(list),
      last_subject_(received.Header.Subject) {}

ReceivedMessage FileAttaches::AttachCheck() {
  const std::string subject = received_.Header.Subject.Text();
  ReceivedMessage message = received_;
  if (const ReceivedFile* file = list_ != nullptr && !subject.empty() ? list_->FindBySentName(subject) : nullptr) {
    Apply(CheckWholeSubject(*file), message);
    return message;
  }
  for (std::string& word : SplitWords(subject, " ")) words_.push_back(std::move(word));
  Apply(CheckNextWords(), message);
  return message;
}

std::optional<ReceivedMessage> FileAttaches::NextSplitMessage() {
  if (words_.empty()) return std::nullopt;
  ReceivedMessage message = received_;
  message.FlagsLine.clear();
  Apply(CheckNextWords(), message);

  const std::string body = message.HasFile()
                               ? " * This message was created automatically by the " + std::string(kProductId) +
                                     " E-Mail system.\r" + MakeMsgIdKludge(OwnAddress()) + "\r"
                               : message.Notice;
  message.Text = message.AddressLines + message.TfaLine + PidLine() + body;
  message.TfaLine.clear();
  message.Notice.clear();
  return message;
}

void FileAttaches::Abandon() {
  if (taken_ != nullptr) list_->PutBack(*taken_);
}

FileAttaches::Attach FileAttaches::CheckWholeSubject(const ReceivedFile& file) {
  // A packet attached to a message for us stays in the list, to be unpacked in its turn.
  if (!received_.InTransit() && IsPacketName(file.SentName) && file.Renamed()) {
    return {.Result = Attach::kUsable};
  }
  return TakeListed(file, received_.Header.Subject.Text());
}

FileAttaches::Attach FileAttaches::CheckNextWords() {
  Attach attach;
  while (!words_.empty()) {
    attach = CheckWord(words_.front());
    words_.pop_front();
    if (attach.Result == Attach::kInvalid) words_.clear();
    if (attach.Result != Attach::kTooLong) break;
  }
  return attach;
}

FileAttaches::Attach FileAttaches::CheckWord(const std::string& word) {
  if (list_ == nullptr) return IsPlainFileName(word) ? Locate(word, word) : Refuse(Attach::kInvalid, word);

  const ReceivedFile* file = list_->FindBySentName(word);
  if (const std::string name = FileNamePart(word); file == nullptr && !name.empty()) file = list_->FindBySentName(name);
  if (file == nullptr) return Refuse(Attach::kNotReceived, word);
  if (!file->Renamed() && !IsPlainFileName(file->SentName)) return Refuse(Attach::kInvalid, word);
  return TakeListed(*file, FileNamePart(word));
}

FileAttaches::Attach FileAttaches::TakeListed(const ReceivedFile& file, const std::string& name_in_subject) {
  Attach attach = Locate(file.SentName, file.Renamed() ? UpperCaseStr(file.StoredName) : name_in_subject);
  // A packet that no message refers to must still be unpacked.
  if (attach.Result != Attach::kUsable) return attach;
  list_->Take(file);
  taken_ = &file;
  return attach;
}

FileAttaches::Attach FileAttaches::Locate(const std::string& name, const std::string& stored_name) const {
  // Whoever sends the file on splits the subject at blanks, and would take the second half for a local file. Mail
  // for us is no exception: kludge lines that the unpacker does not reach can make the scan forward it.
  if (!NoCharInSet(stored_name, kBlankAndControls)) return Refuse(Attach::kInvalid, name);
  std::string path = HostPath(inbound_directory_ + stored_name);
  if (path.size() > MsgSubjectField::kMaxLength) return Refuse(Attach::kTooLong, name);
  return {Attach::kUsable, name, std::move(path), !EqualsIgnoreCase(name, stored_name)};
}

FileAttaches::Attach FileAttaches::Refuse(Attach::Outcome result, const std::string& name) const {
  ShowStatus(StatusMode::kActivity, "? \"" + name + "\": Invalid file attach from " + AddressToText(received_.Origin));
  return {.Result = result, .Name = name};
}

void FileAttaches::Apply(const Attach& attach, ReceivedMessage& message) {
  if (attach.Result == Attach::kUsable) {
    last_subject_.Set(attach.Path);
    message.Header.Attribute.Clear(kRequestAttributes);
    if (message.InTransit()) message.KludgeFlags.Set(KludgeFlag::kKfs);
  } else {
    const NetAddress own = OwnAddress();
    const bool missing = attach.Result == Attach::kNotReceived;
    if (missing) last_subject_.Set(attach.Name);
    message.Header.Attribute.Clear(MsgAttribute::kFileAttached);
    message.KludgeFlags.Clear(KludgeFlag::kKfs);
    message.Notice = missing ? " * File not received with message!\r * File attach status removed on "
                             : " * Invalid filespec, file attach status removed on ";
    message.Notice += AddressToText(own) + ZoneDomainSuffix(own.Zone) + "\r\r";
  }
  message.Header.Subject = last_subject_;

  if (!attach.Renamed) return;
  message.FlagsLine = TrimRightText(message.FlagsLine.empty() ? kFlagsPrefix : message.FlagsLine) + " TFA";
  message.TfaLine = std::string(kTfaPrefix) + RemoveChars(attach.Name, kControlChars) + "\r";
  message.KludgeFlags.Set(KludgeFlag::kTfa);
}

NetAddress FileAttaches::OwnAddress() const {
  return g_system.AkaTable[SelectAkaForRemote(received_.Destination.Zone, received_.Destination.Net)];
}

}  // namespace qx
