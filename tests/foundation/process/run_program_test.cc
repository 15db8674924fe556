/*
 * Runs small scripts as external programs and judges them by exit code and by the files they
 * leave. The fixture makes a temporary directory current, so that relative names in commands and
 * scripts refer to it.
 */
#include "foundation/process/run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "foundation/files/file_ops.h"
#include "foundation/process/exit.h"
#include "support/operator.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

class RunProgram : public testing::Test {
 protected:
  RunProgram() {
    ChangeDirectory(dir_.Path());
    // printf repeats its format for each argument, so the brackets show where the command line was
    // split. Code 7 tells that the script itself ran.
    dir_.Write("show.cmd", "printf '[%s]' \"$@\" >seen; exit 7\n");
  }

  void WriteExecutable(std::string_view name, std::string_view contents) {
    chmod(dir_.Write(name, contents).c_str(), 0755);
  }

  test::TempDir dir_;
};

TEST_F(RunProgram, AValueIsNeverParsed) {
  const std::string value = "a;b|$(touch c)>d \"e' `touch f`*";
  const std::pair<const char*, const char*> surroundings[] = {
      {"*B*hSHOW.CMD x=", ""},          {"show x=", " >out"},    {"show.cmd \"x=", "\" | cat; exit 7"},
      {"show.cmd 'x=", "' </dev/null"}, {"./show.cmd 'x=", "'"},
  };
  for (const auto& [before, behind] : surroundings) {
    // Without this, a run that failed to start could pass on the file left by the previous one.
    dir_.Remove("seen");
    const RunResult result = RunExternalProgram(CommandLine(before).AddLiteral(value).AddText(behind));
    EXPECT_EQ(result.ExitCode, 7) << before;
    EXPECT_EQ(dir_.Read("seen"), "[x=" + value + "]") << before;
  }
  // "out" comes from the second case's own redirection. A file c, d or f would mean that part of
  // the value had been executed.
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"out", "seen", "show.cmd"}));
}

TEST_F(RunProgram, SplitsConfiguredText) {
  const std::pair<CommandLine, const char*> cases[] = {
      {CommandLine("show/x  \"a b\" don't C:\\Dir"), "[/x][a b][don't][C:\\Dir]"},
      {CommandLine().AddArgument(dir_.Path("show.cmd")).AddArgument("").AddArgument("/q"), "[][/q]"},
      {CommandLine("show dir\\").AddLiteral("name").AddText(" >/dev/null"), "[dir\\name]"},
      {CommandLine("ECHO -n Hi>seen"), "Hi"},
  };
  for (const auto& [command, seen] : cases) {
    // Ran() holds although show.cmd exits with 7: it tells of the start, not of success.
    EXPECT_TRUE(RunExternalProgram(command).Ran());
    EXPECT_EQ(dir_.Read("seen"), seen);
  }
}

TEST_F(RunProgram, FindsProgramsAlongThePath) {
  WriteExecutable("bin/editor", "#!/bin/sh\nexit 3\n");
  setenv("PATH", ("/none:" + dir_.Path("bin")).c_str(), 1);
  EXPECT_EQ(RunExternalProgram(CommandLine("EDITOR.EXE")).ExitCode, 3);
  EXPECT_EQ(RunExternalProgram(CommandLine("BIN\\Editor")).ExitCode, 3);
}

TEST_F(RunProgram, AFailedStartAndAKillAreFailuresAndTheHooksStillRun) {
  dir_.Write("killed.cmd", "kill -INT $$\n");
  // There is no #! line, so the system refuses to execute the file directly. The fallback runs it
  // as a script and gets 4; with NoFallback the refusal itself is reported.
  WriteExecutable("plain", "exit 4\n");
  InstallExceptionHandler();
  std::string calls;
  RunOptions options{[&] { calls += '<'; }, [&] { calls += '>'; }};
  EXPECT_EQ(RunExternalProgram(CommandLine("missing.cmd"), options).Error, KesErrorCode::kFileNotFound);
  EXPECT_FALSE(RunExternalProgram(CommandLine("killed.cmd"), options).Ran());
  EXPECT_EQ(RunExternalProgram(CommandLine("plain"), options).ExitCode, 4);
  options.NoFallback = true;
  EXPECT_EQ(RunExternalProgram(CommandLine("plain"), options).Error, KesErrorCode::kInvalidExecutable);
  // Four runs give four pairs, so the second hook is called even where the program was not found.
  EXPECT_EQ(calls, "<><><><>");
}

TEST_F(RunProgram, OnlyTheSharedHandleReachesTheChild) {
  // O_CLOEXEC keeps the handle from the child unless it is shared on purpose, so the first run
  // below must fail at its redirection.
  const int handle = open("line", O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
  dir_.Write("bbs.cmd", "echo hello >&$1\n");
  const CommandLine command = CommandLine("bbs").AddArgument(std::to_string(kSharedHandleInChild));
  EXPECT_NE(RunExternalProgram(command).ExitCode, 0);
  EXPECT_EQ(RunExternalProgram(command, {.SharedHandle = handle}).ExitCode, 0);
  EXPECT_EQ(dir_.Read("line"), "hello\n");
  // Parent and child share one open file description, so a change to its flags for the child's
  // sake would show here.
  EXPECT_NE(fcntl(handle, F_GETFL) & O_NONBLOCK, 0);
}

TEST_F(RunProgram, APauseEndsAfterAMinute) {
  test::FakeClock clock;
  test::Operator sysop(clock);
  sysop.Sees("Press a key");
  RunExternalProgram(CommandLine("show"), {.PausePrompt = "Press a key"});
  EXPECT_EQ(clock.ElapsedMs(), 60'000);
}

}  // namespace
}  // namespace qx
