#include "session/request/request_file.h"

#include <utility>
#include <vector>

#include "foundation/files/text_line_reader.h"
#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/status/call_statistics.h"
#include "foundation/status/session_window.h"
#include "foundation/text/strings.h"
#include "mail/send/request_list_file.h"
#include "platform/host_path.h"
#include "session/request/request_list_scanner.h"
#include "session/request/request_programs.h"
#include "session/request/request_support.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"

namespace qx {
namespace {

// The lists of one kind that this session may use, the secure one first.
std::vector<std::string> ListsInUse(std::string_view secure_setting, std::string_view open_setting) {
  const std::string secure = g_session.SecureSession ? ConfiguredFileName(secure_setting) : "";
  const std::string open = ConfiguredFileName(open_setting);
  std::vector<std::string> lists;
  if (!secure.empty()) lists.push_back(secure);
  if (!open.empty() && open != secure) lists.push_back(open);
  return lists;
}

class RequestFile : public TextLineReader {
 public:
  RequestFile(RequestGate& gate, KeepAlive& keep_alive) : gate_(gate), keep_alive_(keep_alive) {
    SetCommentChar(std::nullopt);
    SetOptions(ReaderOption::kCloseAtEnd);
  }

  bool Serve(const std::string& path) {
    if (Open(path)) ProcessAll();
    gate_.FinishReport();
    if (LastError() != KesErrorCode::kNone) {
      LogWrite("? " + FileErrorText(path, LastError()));
      return false;
    }
    if (Failed()) return false;
    if (!processor_list_.IsOpen()) return true;
    if (!processor_list_.Close()) {
      LogWrite(processor_list_.ErrorLine());
      return false;
    }
    RefreshSessionElapsed();
    return RunRequestProcessor(processor_list_.Path(), keep_alive_);
  }

 private:
  bool Failed() const { return gate_.Fatal() || processor_list_.Error() != KesErrorCode::kNone; }

  bool ProcessLine(const std::string& line) override {
    request_ = FileRequest::Parse(line);
    list_opened_ = false;
    if (ScanAliasLists()) return !Failed();

    if (RequestProcessorInUse()) {
      AppendErpLine(line);
    } else if (!ScanDirectoryLists()) {
      if (!list_opened_) LogWrite("? No file requestable directories or alias definitions");
      gate_.AddFailureByName(RefusalReason::kMissing, request_.Name);
    }
    return !Failed();
  }

  bool ScanAliasLists() {
    for (const std::string& list : alias_lists_) {
      if (Scan(AliasListScanner(request_, gate_, keep_alive_), list)) return true;
    }
    return false;
  }

  bool ScanDirectoryLists() {
    bool answered = false;
    for (const std::string& list : directory_lists_) {
      if (!Failed() && Scan(DirectoryListScanner(request_, gate_, keep_alive_), list)) answered = true;
    }
    return answered;
  }

  // True when the list has answered the request.
  bool Scan(RequestListScanner&& scanner, const std::string& list) {
    keep_alive_.Refresh();
    if (scanner.Open(list)) {
      if (!std::exchange(list_opened_, true)) {
        ++g_statistics.Today.FileRequests;
        LogWrite(request_.LogText());
      }
      LogWrite("` Scanning " + HostPath(list));
      scanner.ProcessAll();
    }
    if (scanner.LastError() != KesErrorCode::kNone) LogWrite("? " + FileErrorText(list, scanner.LastError()));
    CommitLog();
    return scanner.Answered();
  }

  void AppendErpLine(const std::string& line) {
    const bool written = (processor_list_.IsOpen() || processor_list_.Open(RequestListFile::Existing::kReplace)) &&
                         processor_list_.WriteLine(RemoveChars(line, kControlChars));
    if (!written) LogWrite(processor_list_.ErrorLine());
  }

  RequestGate& gate_;
  KeepAlive& keep_alive_;
  const std::vector<std::string> alias_lists_ =
      ListsInUse(g_mailer.Requests.SecureAliasFile, g_mailer.Requests.AliasFile);
  const std::vector<std::string> directory_lists_ =
      ListsInUse(g_mailer.Requests.SecureDirListFile, g_mailer.Requests.DirListFile);
  RequestListFile processor_list_{SystemFile("QXREQERP.LST")};
  FileRequest request_;
  bool list_opened_ = false;  // for this request
};

}  // namespace

bool ServeRequestFile(const std::string& path, RequestGate& gate, KeepAlive& keep_alive) {
  return RequestFile(gate, keep_alive).Serve(path);
}

}  // namespace qx
