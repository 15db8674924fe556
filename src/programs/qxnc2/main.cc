// The nodelist manager.

#include "foundation/files/kes_error.h"
#include "foundation/log/log.h"
#include "foundation/text/macros.h"
#include "nodelist_manager/compile/compile_nodelist.h"
#include "nodelist_manager/export/export_command.h"
#include "nodelist_manager/manager_state.h"
#include "nodelist_manager/ui/access_check.h"
#include "nodelist_manager/ui/edit_command.h"
#include "nodelist_manager/ui/main_menu.h"
#include "nodelist_manager/ui/start_screen.h"
#include "platform/host_path.h"
#include "platform/process.h"
#include "programs/qxnc2/life_cycle.h"

namespace qx {
namespace {

// Only a batch compile writes a log.
void NodeMgrStartLog() {
  if (TryOpenLog(true)) return;
  // Copied at once, because a later file operation could replace the global error before the
  // message is built.
  const KesErrorCode error = LastKesError;
  const std::string name = ExpandMacros(g_log_settings.FileName);
  // A sharing violation gets its own text since the user can resolve it; other errors show the
  // plain file error.
  if (error == KesErrorCode::kSharingViolation) {
    StopNodeManager(ManagerResult::kFileError,
                    "? The mailer is running and holds " + HostPath(name) +
                        ": compile from its console (Alt-N), or freeze it first (QXFREEZE.0)");
  }
  StopNodeManager(ManagerResult::kFileError, "? " + FileErrorText(name, error));
}

// After the verbs "editfile" and "export" the menu opens as well.
void RunNodeMgrProgramLoop() {
  if (g_manager.Verb == ManagerVerb::kEditFile) {
    const std::optional<EditRequest> request = ResolveEditFileName(ProgramArguments());
    // The request is settled before the start screen is drawn. Without one the loop returns, the
    // menu stays closed and NodeManagerMain ends the program.
    if (!request) return;
    ShowStartScreen();
    EditFileCommand(*request);
  } else if (g_manager.Verb == ManagerVerb::kExport) {
    const std::optional<ExportRequest> request = ParseExportParameters(ProgramArguments());
    if (!request) return;
    ShowStartScreen();
    RunExport(*request);
  } else {
    ShowStartScreen();
  }
  RunMainMenu();
}

[[noreturn]] void NodeManagerMain() {
  StartNodeManager();
  // A batch compile is not subject to the supervisor check, which guards the interactive part
  // only.
  if (g_manager.BatchCompile()) {
    NodeMgrStartLog();
    CompileNodelist(g_manager.Verb == ManagerVerb::kPhoneCompile ? CompileMode::kPhoneOnly : CompileMode::kFull);
  } else if (CheckSupervisorAccess()) {
    RunNodeMgrProgramLoop();
  } else {
    // No message is set; the level alone tells the caller, and EndNodeManager picks it up from
    // g_manager.
    g_manager.ExitErrorLevel = ManagerResult::kAccessDenied;
  }
  EndNodeManager();
}

}  // namespace
}  // namespace qx

int main(int argc, char** argv) {
  // Must come first, because the option parsing and both verbs read the arguments back through
  // ProgramArguments.
  qx::SetProgramArguments(argc, argv);
  qx::NodeManagerMain();
}
