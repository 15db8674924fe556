#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/child_process.h"

namespace {

// The programs keep their state in globals, so every test needs a process of its own. CTest starts one for each; when
// this program is started by hand for several tests, it does the same.
int RunEachApart(const std::vector<std::string>& names) {
  std::vector<std::string> failed;
  for (const std::string& name : names) {
    const qx::test::ProgramResult result = qx::test::RunProgram({qx::ExecutablePath(), "--gtest_filter=" + name});
    if (result.Status != 0) failed.push_back(name);
    qx::WriteStandardOutput(result.Status == 0 ? "[       OK ] " + name + '\n' : result.Output);
  }
  for (const std::string& name : failed) qx::WriteStandardOutput("[  FAILED  ] " + name + '\n');
  qx::WriteStandardOutput(std::to_string(names.size() - failed.size()) + " passed, " + std::to_string(failed.size()) +
                          " failed\n");
  return failed.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}

class Separator : public testing::EmptyTestEventListener {
  void OnTestProgramStart(const testing::UnitTest& tests) override {
    std::vector<std::string> names;
    for (int s = 0; s < tests.total_test_suite_count(); ++s) {
      const testing::TestSuite& suite = *tests.GetTestSuite(s);
      for (int t = 0; t < suite.total_test_count(); ++t) {
        const testing::TestInfo& test = *suite.GetTestInfo(t);
        if (test.should_run()) names.push_back(std::string(suite.name()) + '.' + test.name());
      }
    }
    if (names.size() > 1) qx::EndProcess(RunEachApart(names));
  }
};

}  // namespace

int main(int argc, char** argv) {
  // No test may set this machine's clock or depend on the settings of whoever runs it.
  for (const char* name : {"QX_SET_CLOCK", "QX", "QXOPT", "QX_LOCK_KEY", "TZUTC", "COMSPEC", "OS2_SHELL"})
    unsetenv(name);
  // CTest leaves descriptors open, which the programs under test would hand on to their children.
  closefrom(STDERR_FILENO + 1);
  std::signal(SIGPIPE, SIG_IGN);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new Separator);
  return RUN_ALL_TESTS();
}
