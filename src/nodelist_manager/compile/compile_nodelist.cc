/*
 * Runs a nodelist compile with its progress text going to the console in batch mode, else into a
 * scrolling window. CompileRun gets the output as a function, so the compile itself does not know
 * which one it writes to.
 */
#include "nodelist_manager/compile/compile_nodelist.h"

#include "foundation/log/log.h"
#include "nodelist_manager/compile/nodelist_compiler.h"
#include "nodelist_manager/manager_state.h"
#include "platform/screen.h"
#include "toolkit/window.h"

namespace qx {
namespace {

// The window in which the progress lines scroll.
class ProgressWindow {
 public:
  ProgressWindow()
      : window_(Rect::OfSize(CentreColumn() - kWidth / 2, CentreRow() - kHeight / 2 + 1, kWidth, kHeight)) {
    window_.SetTitle("Compile Nodelist");
    window_.SetFooter("Esc-Abort");
    window_.Show();
  }

  void Write(std::string_view text) {
    for (const char c : text) {
      // A full line wraps only when another character arrives, so 73 characters followed by a
      // newline take one row, not two.
      if (c == '\n' || column_ > kWidth) NewLine();
      if (c != '\n') window_.Write(column_++, row_, {&c, 1});
    }
    window_.PlaceCursor(column_, row_);
    PaintScreenIfDue();
  }

 private:
  static constexpr int kWidth = 73;
  static constexpr int kHeight = 16;

  void NewLine() {
    column_ = 1;
    // Rows count from 1; on row 16 the text moves up instead and writing stays there.
    if (row_ < kHeight) {
      ++row_;
    } else {
      window_.ScrollUp(1, kHeight);
    }
  }

  Window window_;
  int column_ = 1;
  int row_ = 1;
};

void LogVerb() {
  if (g_manager.Verb == ManagerVerb::kForceCompile) LogWrite("+ FORCECOMPILE");
  if (g_manager.Verb == ManagerVerb::kCompile) LogWrite("+ COMPILE");
  if (g_manager.Verb == ManagerVerb::kPhoneCompile) LogWrite("+ PHONECOMPILE");
}

}  // namespace

void CompileNodelist(CompileMode mode) {
  if (g_manager.BatchMode()) {
    LogVerb();
    CompileRun run(mode, ConsoleWrite);
    RunCompile(run);
  } else {
    // Declared before the run, whose output function refers to it.
    ProgressWindow window;
    CompileRun run(mode, [&window](std::string_view text) { window.Write(text); });
    RunCompile(run);
  }
}

}  // namespace qx
