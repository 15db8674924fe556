#include "session/request/request_programs.h"

#include <algorithm>
#include <optional>

#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/files/paths.h"
#include "foundation/files/text_line_reader.h"
#include "foundation/log/log.h"
#include "foundation/process/run_program.h"
#include "foundation/status/screen_blanker.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "line/port/port.h"
#include "line/watch/station_release.h"
#include "session/handshake/remote_info_file.h"
#include "session/request/request_command.h"
#include "session/request/request_support.h"
#include "session/request/server_line.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "toolkit/screen_area.h"

namespace qx {
namespace {

constexpr char kResultMark = '^';
constexpr int kDrainTenths = 10;

// A program may take over the port: the device itself, not only the line. So the port is suspended around it and
// hands the program its descriptor.
void SuspendForChild(Connection& line) {
  RestoreCurrentDirectory();
  // The end of the last batch may not have left yet.
  ServerLine(line).WaitForOutput(kDrainTenths);
  ComSuspend();
  ReleaseStation();
}

void ResumeAfterChild() {
  RestoreCurrentDirectory();
  ReclaimStation();
  WakeScreen();
  if (!ComResume()) LogWrite("! Unable to regain control of communications device");
}

void Run(std::string_view announcement, const std::string& text, const CommandMacros& macros, KeepAlive& keep_alive) {
  CommandMacros shown = macros;
  shown.erase(kPasswordMacro);
  LogWrite(std::string(announcement) + ExpandCommand(text, shown).DisplayText());
  CommitLog();
  keep_alive.Refresh();

  const SavedCursor cursor;
  const RunResult result =
      RunExternalProgram(ExpandCommand(text, macros), {.BeforeHook = [&] { SuspendForChild(keep_alive.Line()); },
                                                       .AfterHook = ResumeAfterChild,
                                                       .SharedHandle = ComPortHandle()});
  if (!result.Ran()) {
    LogWrite("? " + FileErrorText(ExtractWordN(1, text, " "), result.Error));
  } else if (result.ExitCode != 0) {
    LogWrite("- Errorlevel: " + std::to_string(result.ExitCode));
  }
}

// What becomes of the file of a result entry, by the character at `prefix_at`. An unknown one is logged.
std::optional<SendListFlags> TreatmentOf(const std::string& entry, size_t prefix_at) {
  switch (entry[prefix_at]) {
    case '+':
      return SendListFlags();
    case '-':
      return SendFlag::kTemporary;
    case '?':
      return SendFlag::kKillAfterSending;
    default:
      LogWrite("? Invalid file prefix: \"" + entry + "\", ignored");
      return std::nullopt;
  }
}

bool QueueServiceResult(const std::string& entry, KeepAlive& keep_alive) {
  const std::optional<SendListFlags> flags = TreatmentOf(entry, 1);
  if (!flags || entry.size() == 2) return true;
  const std::string mask = entry.substr(2);
  return std::ranges::all_of(FindFiles(mask, kFindPlainFiles), [&](const KesFindResult& file) {
    return QueueForRequester(keep_alive, DirectoryPart(mask) + file.Name, {}, *flags);
  });
}

class ResultList : public TextLineReader {
 public:
  explicit ResultList(KeepAlive& keep_alive) : keep_alive_(keep_alive) {}

  bool Process(const std::string& name) {
    if (Open(name)) ProcessAll();
    Close();
    if (LastError() == KesErrorCode::kNone) return queued_;
    LogWrite("? " + FileErrorText(name, LastError()));
    return false;
  }

 private:
  bool ProcessLine(const std::string& entry) override {
    const std::optional<SendListFlags> flags = TreatmentOf(entry, 0);
    if (!flags) return true;
    const std::string path = entry.substr(1);
    const std::optional<Flags<KesFileAttr>> attr = KesGetFileAttr(path);
    if (attr && !attr->Has(KesFileAttr::kArchive)) {
      LogWrite("? " + FileErrorText(path, KesErrorCode::kFileIsDevice));
      return true;
    }
    queued_ = QueueForRequester(keep_alive_, path, {}, *flags);
    return queued_;
  }

  KeepAlive& keep_alive_;
  bool queued_ = true;
};

}  // namespace

bool RequestProcessorInUse() {
  return g_mailer.Has(ExtraOption::kUseRequestProcessor) && !g_mailer.Requests.RequestProcessorCmd.empty();
}

bool RunRequestProcessor(std::string_view list_name, KeepAlive& keep_alive) {
  if (!WriteRemoteInfoFile()) return false;
  const std::string results = SystemFile("QXREQLST.TMP");
  // One that a crash has left was meant for another system.
  KesDeleteFile(results);
  Run("+ Request processor: ", ExpandMacros(g_mailer.Requests.RequestProcessorCmd, PathForm::kHost),
      ProcessorMacros(list_name, results), keep_alive);

  const bool queued = !KesFileExists(results) || ResultList(keep_alive).Process(results);
  KesDeleteFile(results);
  CommitLog();
  return queued;
}

bool RunService(const std::vector<std::string>& words, const FileRequest& request, KeepAlive& keep_alive) {
  std::string command = words.front();
  std::vector<std::string> results;
  for (auto word = words.begin() + 1; word != words.end(); ++word) {
    if (word->front() == kResultMark) {
      results.push_back(*word);
    } else {
      command += ' ' + *word;
    }
  }
  if (!WriteRemoteInfoFile()) return false;
  Run("+ Service request: ", command, ServiceMacros(request), keep_alive);

  const bool queued =
      std::ranges::all_of(results, [&](const std::string& entry) { return QueueServiceResult(entry, keep_alive); });
  CommitLog();
  return queued;
}

}  // namespace qx
