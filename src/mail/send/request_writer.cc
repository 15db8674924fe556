#include "mail/send/request_writer.h"

#include <algorithm>
#include <vector>

#include "foundation/files/find.h"
#include "foundation/files/paths.h"
#include "foundation/log/log.h"
#include "foundation/text/ascii.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "mail/send/send_list.h"
#include "platform/host_path.h"
#include "startup/config/directories.h"
#include "transfer/naming/work_names.h"

namespace qx {
namespace {

std::string RequestedName(std::string_view name) { return UnescapeTildeText(FileNamePart(name)); }

std::string TextLine(std::string_view name, std::optional<std::string_view> password, RequestType type) {
  const std::optional<UnixTime> newest =
      type == RequestType::kUpdate ? NewestLocalTime(name, UpperCaseStr(name)) : std::nullopt;
  std::string line = newest ? FileNamePart(name) : RequestedName(name);
  LogWrite(newest ? "  Update requesting " + HostPath(name) : "  Requesting " + line);
  if (password) line += std::string{' ', kRequestPasswordMark} + UnescapeTildeText(*password);
  if (newest) line += " +" + std::to_string(*newest);
  return line;
}

std::string BarkLine(std::string_view name, std::optional<std::string_view> password, RequestType type) {
  std::string line = static_cast<char>(type) + (type == RequestType::kUpdate ? std::string(name) : RequestedName(name));
  if (password) line += ascii::kNul + UnescapeTildeText(*password);
  return line;
}

}  // namespace

std::optional<UnixTime> NewestLocalTime(std::string_view mask, const std::string& name_in_log) {
  const std::vector<KesFindResult> matches = FindFiles(mask);
  if (!matches.empty()) return std::ranges::max(matches, {}, &KesFindResult::WriteTime).WriteTime;
  LogWrite(LastKesError == KesErrorCode::kPathNotFound ? "? " + FileErrorText(name_in_log)
                                                       : "- " + HostPath(name_in_log) + ": No target exists");
  return std::nullopt;
}

std::vector<SubjectRequest> SplitRequestSubject(std::string_view subject, const CharSet& delimiters) {
  const std::vector<std::string> words = SplitWords(subject, delimiters);
  std::vector<SubjectRequest> requests;
  for (size_t i = 0; i < words.size(); ++i) {
    SubjectRequest& request = requests.emplace_back(SubjectRequest{.Name = words[i]});
    if (i + 1 < words.size() && words[i + 1].front() == kRequestPasswordMark) {
      request.Password = words[++i].substr(1);
    } else if (const size_t comma = request.Name.find(','); comma != std::string::npos) {
      request.Password = request.Name.substr(comma + 1);
      request.PasswordAfterComma = true;
      request.Name.erase(comma);
    }
  }
  return requests;
}

bool RequestWriter::WriteSubject(const NetAddress& remote, std::string_view subject, RequestType type) {
  const std::vector<SubjectRequest> requests = SplitRequestSubject(subject);
  if (!requests.empty() && !OpenList(remote)) return false;
  for (const SubjectRequest& request : requests) {
    if (!Write(request.Name, request.Password, type)) return false;
  }
  return true;
}

bool RequestWriter::WriteQueued(const NetAddress& remote, std::string_view name, std::string_view password) {
  const std::vector<std::string> words = SplitWords(name);
  if (words.empty()) return true;
  const RequestType type = DirectoryPart(name).empty() ? RequestType::kPlain : RequestType::kUpdate;
  return OpenList(remote) && Write(words.front(), password.empty() ? std::nullopt : std::optional(password), type);
}

bool RequestWriter::OpenList(const NetAddress& remote) {
  if (list_ || form_ == RequestForm::kNone) return true;
  const std::string base_name = WordToHex(remote.Net) + WordToHex(remote.Node);
  list_.emplace(g_directories.Outbound + base_name + std::string(kRequestFileExtension));
  if (!list_->Open(RequestListFile::Existing::kAppend)) return Abandon(list_->ErrorLine());
  const SendListEntry entry{
      .FileName = list_->Path(), .SendAsName = LowerCaseStr(base_name) + ".req", .Flags = SendFlag::kRequestList};
  return g_send_list->SendListAdd(entry) || Abandon(g_send_list->ErrorLine());
}

bool RequestWriter::Write(std::string_view name, std::optional<std::string_view> password, RequestType type) {
  if (form_ == RequestForm::kNone) {
    LogWrite("- Not requesting " + (type == RequestType::kUpdate ? std::string(name) : RequestedName(name)) +
             ": the remote takes no file requests in this session");
    return true;
  }
  const bool written = form_ == RequestForm::kBark ? list_->WriteLine(BarkLine(name, password, type), "\r")
                                                   : list_->WriteLine(TextLine(name, password, type));
  return written || Abandon(list_->ErrorLine());
}

bool RequestWriter::Abandon(const std::string& error_line) {
  ShowStatus(mode_, error_line);
  list_->Delete();
  list_.reset();
  return false;
}

}  // namespace qx
