/*
 * Runs crashing, signalled and unwired code in death-test child processes, and matches the exit
 * code and standard error left behind. ReportExceptions is called inside the child, so the handler
 * and exit procedure it installs end with that process.
 */
#include "foundation/process/exit.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <csignal>

#include "foundation/process/hook.h"
#include "foundation/process/shell_helper.h"
#include "foundation/time/deadline.h"
#include "platform/process.h"

namespace qx {
namespace {

void ReportExceptions() {
  InstallExceptionHandler();
  SetExitProcedure([](int exit_code) {
    WriteStandardError(g_exception.ExceptionText);
    return g_exception.CloseRequested ? 10 : exit_code;
  });
}

TEST(ExceptionHandler, ACloseRequestWaitsForTheNextPause) {
  const auto run = [] {
    ReportExceptions();
    // None of these signals may end the process by itself: "still running" has to come out first,
    // and exit code 10 comes from the pause.
    for (const int signal : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM}) std::raise(signal);
    WriteStandardError("still running, ");
    DelayTenths(1000);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(10), "still running, Program terminated by user \\(close request\\)");
}

TEST(ExceptionHandler, ACrashBecomesARunTimeError) {
  const auto run = [] {
    ReportExceptions();
    *static_cast<volatile char*>(mmap(nullptr, 1, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) = 1;
  };
  // No close was requested, so the exit procedure passes the handler's own code through, here 216.
  EXPECT_EXIT(run(), testing::ExitedWithCode(216), "Access violation( \\[Write\\])? \\(@[0-9A-F]{8}\\)");
}

Hook<void()> g_forgotten_hook{"forgotten"};

TEST(Hook, OneThatIsNotWiredStopsTheProgram) { EXPECT_DEATH(g_forgotten_hook(), "\"forgotten\" is not wired"); }

TEST(ShellHelper, IsAbsentOnThisHost) {
  EXPECT_FALSE(InitPmHelper("/"));
  SetSessionTitle("ignored");
  EXPECT_FALSE(QuerySessionWindowPos());
  EXPECT_FALSE(MoveSessionWindow(0, 0));
}

}  // namespace
}  // namespace qx
