#pragma once

#include <string>
#include <utility>

namespace qx {

// The command that the nodelist manager was started for, in order of precedence.
enum class ManagerVerb { kNone, kForceCompile, kCompile, kPhoneCompile, kEditFile, kExport, kBrowse };

// The errorlevels of the nodelist manager.
enum class ManagerResult {
  kDone = 0,
  kFatalError = 1,
  kAccessDenied = 3,
  kFileError = 4,
  kAlreadyRunning = 5,
  kAlreadyLoaded = 6,
  kControlFileError = 100,
  kParameterError = 101,
  kExportDatabaseError = 102,
  kBadSourceLine = 103,
  kUpToDate = 200,
  kControlFileCompiled = 202,
};

// What the nodelist manager was asked to do, and how it is going to end.
struct ManagerState {
  ManagerVerb Verb = ManagerVerb::kNone;
  bool KillIndexVerb = false;   // A compile begins by deleting the old indexes.
  bool MissingOk = false;       // The control file may name lists that do not exist.
  bool IgnoreBadLines = false;  // Once a control file has said IGNOREBADNL, it holds for the rest of the run.

  ManagerResult ExitErrorLevel = ManagerResult::kDone;
  std::string ExitMessage;  // Shown and logged at the end.

  void EndWith(ManagerResult result, std::string message) {
    ExitErrorLevel = result;
    ExitMessage = std::move(message);
  }

  [[nodiscard]] bool BatchMode() const { return Verb != ManagerVerb::kNone; }
  [[nodiscard]] bool BatchCompile() const {
    return Verb == ManagerVerb::kForceCompile || Verb == ManagerVerb::kCompile || Verb == ManagerVerb::kPhoneCompile;
  }
};
// Written by: nodelist_manager, nodelist_manager/compile, nodelist_manager/export, nodelist_manager/ui, programs/qxnc2.
inline ManagerState g_manager;

}  // namespace qx
