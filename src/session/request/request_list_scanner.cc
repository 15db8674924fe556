#include "session/request/request_list_scanner.h"

#include <algorithm>

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/log/log.h"
#include "foundation/status/session_window.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "session/request/request_programs.h"
#include "session/request/request_support.h"

namespace qx {
namespace {

constexpr char kNewestMark = '+';
constexpr char kSemaphoreMark = '|';
constexpr char kServiceMark = '>';
constexpr CharSet kTargetMarks = "+:>|";

// With one of these a request could name a file outside the directory.
constexpr CharSet kNotInFileNames = kControlChars | "\\/:";

std::string ExpandLine(const std::string& line) {
  if (ExtractWordN(2, line, kBlankAndControls).starts_with(kServiceMark)) return ExpandMacros(line, PathForm::kHost);
  // A "/" written in front of a target is a mark like ":"; one that a macro puts there begins a path.
  return ExpandMacros(ReplaceAll(line, " /", " :"));
}

void TouchAliasSemaphore(const std::string& name) {
  LogWrite(KesTouchFile(name) ? "  Created/updated semaphore: " + name : "? " + FileErrorText(name));
}

}  // namespace

bool RequestListScanner::ProcessLine(const std::string& line) {
  const std::vector<std::string> words = SplitWords(ExpandLine(line));
  return words.empty() || ProcessWords(words);
}

bool RequestListScanner::AddToSendList(const std::string& directory, const KesFindResult& file,
                                       const std::string& send_as) {
  if (!QueueForRequester(keep_alive_, directory + file.Name, send_as)) {
    gate_.SuppressReport();
    return false;
  }
  gate_.AddSentTotals(1, file.Size);
  return true;
}

bool DirectoryListScanner::ProcessWords(const std::vector<std::string>& words) {
  return NoCharInSet(Request().Name, kNotInFileNames) && ScanDirectory(AppendBackslash(words.front()));
}

bool DirectoryListScanner::ScanDirectory(const std::string& directory) {
  const FileRequest& request = Request();
  LineKeepAlive().Refresh();
  for (const KesFindResult& file : FindFiles(directory + request.Name, kFindPlainFiles)) {
    if (request.Update && !request.Update->Admits(file.WriteTime)) {
      MarkAnswered();
    } else if (Gate().CheckRequest({.Name = request.Name,
                                    .Path = directory + file.Name,
                                    .Password = request.Password,
                                    .Size = file.Size,
                                    .Count = 1})) {
      if (!AddToSendList(directory, file)) return false;
      MarkAnswered();
    }
    if (Gate().Fatal()) return false;
  }
  return true;
}

struct AliasListScanner::Target {
  explicit Target(std::string_view word) {
    if (kTargetMarks.Has(word.front())) {
      Mark = word.front();
      word.remove_prefix(1);
    }
    const std::vector<std::string> fields = SplitFields(word, ',');
    Path = Mark == kSemaphoreMark || fields.size() < 2 ? std::string(word) : fields[0];
    if (fields.size() >= 2) SendAs = fields[1];
  }

  char Mark = ' ';
  std::string Path;  // may be a mask
  std::string SendAs;
};

bool AliasListScanner::ProcessWords(const std::vector<std::string>& words) {
  if (UpperCaseStr(words.front()) != Request().Name) return true;
  if (words.size() == 1) {
    LogWrite("? Invalid ALIAS definition: \"" + Request().Name + '"');
  } else if (words[1].size() > 1 && words[1].front() == kServiceMark) {
    ServeService(words);
  } else if (!RequestProcessorInUse()) {
    std::vector<Target> targets(words.begin() + 1, words.end());
    std::erase_if(targets, [](const Target& target) { return target.Path.empty(); });
    ServeTargets(targets);
  }
  return false;
}

RequestItem AliasListScanner::NewItem() const {
  return {.Name = Request().Name, .Password = Request().Password, .Properties = RequestItemFlag::kAlias};
}

void AliasListScanner::ServeService(const std::vector<std::string>& words) {
  MarkAnswered();
  RequestItem item = NewItem();
  item.Count = 1;
  item.Properties |= RequestItemFlag::kService;
  if (!Gate().CheckRequest(item)) return;

  std::vector<std::string> command(words.begin() + 1, words.end());
  command.front().erase(0, 1);
  RefreshSessionElapsed();
  if (!RunService(command, Request(), LineKeepAlive())) Gate().SuppressReport();
}

// An alias is sent whole or not at all.
void AliasListScanner::ServeTargets(const std::vector<Target>& targets) {
  MarkAnswered();
  RequestItem item = NewItem();
  for (const Target& target : targets) CountAliasTarget(target, item);
  if (item.Count == 0 || !Gate().CheckRequest(item)) return;

  for (const Target& target : targets) {
    if (target.Mark == kSemaphoreMark) {
      TouchAliasSemaphore(target.Path);
    } else if (!SendAliasTarget(target)) {
      return;
    }
  }
}

void AliasListScanner::CountAliasTarget(const Target& target, RequestItem& item) {
  if (target.Mark == kSemaphoreMark) {
    ++item.Count;
    return;
  }
  const std::vector<KesFindResult> files = FindFiles(target.Path, kFindPlainFiles);
  if (files.empty()) {
    const bool no_match = LastKesError == KesErrorCode::kNoMoreFiles;
    LogWrite("? " + FileErrorText(target.Path, no_match ? KesErrorCode::kFileNotFound : LastKesError));
    item.Properties |= RequestItemFlag::kTargetMissing;
    Gate().AddFailureByName(RefusalReason::kMissing, item.Name);
  }
  for (const KesFindResult& file : files) {
    ++item.Count;
    item.Size += file.Size;
  }
}

bool AliasListScanner::SendAliasTarget(const Target& target) {
  std::vector<KesFindResult> files = FindFiles(target.Path, kFindPlainFiles);
  if (target.Mark == kNewestMark && !files.empty()) files = {std::ranges::max(files, {}, &KesFindResult::WriteTime)};
  return std::ranges::all_of(
      files, [&](const KesFindResult& file) { return AddToSendList(DirectoryPart(target.Path), file, target.SendAs); });
}

}  // namespace qx
