/*
 * Checks the log by reading back the file it writes. The clock stands still at two seconds before
 * the new year unless a test moves it, so time stamps can be compared as fixed text. Each test
 * opens the log itself, after any change of file name, and injected faults show what happens when
 * the disk refuses.
 */
#include "foundation/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/files/kes_error.h"
#include "support/fake_clock.h"
#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using std::string_literals::operator""s;

class Log : public testing::Test {
 protected:
  // Members are built before this body runs, so dir_ can already supply the path.
  Log() { g_log_settings = {dir_.Path("QX.LOG"), kLogEverything}; }

  // What `text` adds to the log.
  std::string Logged(std::string_view text) {
    // The length before the write marks where the new text begins; a line that is filtered or
    // buffered gives an empty result.
    const size_t before = dir_.Read("QX.LOG").size();
    LogWrite(text);
    return dir_.Read("QX.LOG").substr(before);
  }

  test::TempDir dir_;
  test::FakeClock clock_{{2026, 12, 31, 23, 59, 58}};
};

TEST_F(Log, MovesToANewFileAtMidnight) {
  g_log_settings.FileName = dir_.Path("L$[YYYY]$[MM]$[DD].LOG");
  OpenLog(true);
  LogWrite("+ Old year");
  clock_.AdvanceSeconds(3);
  LogWrite("* New year");
  EXPECT_EQ(dir_.Read("L20261231.LOG"), "\r\n----------  Thu 31 Dec 26, QX/2 2.26\r\n+ 23:59:58  Old year\r\n");
  const std::string header = "\r\n----------  Fri 01 Jan 27, QX/2 2.26\r\n";
  EXPECT_EQ(dir_.Read("L20270101.LOG"), header + header + "* 00:00:01  New year\r\n");
}

TEST_F(Log, TheMaskChoosesTheClasses) {
  OpenLog(true);
  const std::pair<uint16_t, std::string> cases[] = {
      {0, ""}, {0x0001, "!■&"}, {0x3204, "+~#`■&"}, {0x8000, "!?+$*-%=:~#` ■&"}};
  for (const auto& [mask, expected] : cases) {
    g_log_settings.LogLevelMask = mask;
    std::string written;
    for (const char c : std::string("!?+$*-%=:~#` \xFE&X")) {
      const std::string line = Logged(std::string{c, ' ', 'x'});
      // Cuts off the fixed tail and leaves the class character, which may take several bytes. For
      // a line that was not written the unsigned subtraction wraps to a huge count, and substr
      // then returns the whole empty string.
      written += line.substr(0, line.size() - std::string_view(" 23:59:58  x\r\n").size());
    }
    EXPECT_EQ(written, expected) << mask;
  }
  g_log_settings.IdleStatusText = "  Waiting";
  EXPECT_EQ(Logged("  Waiting") + Logged("> User break, exiting"), "");
}

TEST_F(Log, OneTextIsAlwaysOneLineOfUtf8) {
  OpenLog(true);
  // The line break turns into a blank, so text from elsewhere cannot pass for an entry of its own.
  EXPECT_EQ(Logged("* Name\r\n+ 00:00:00  Forged"), "* 23:59:58  Name + 00:00:00  Forged\r\n");
  EXPECT_EQ(Logged("+ " + std::string(300, 'x')), "+ 23:59:58  " + std::string(241, 'x') + "\r\n");
  // Every byte is written as the screen shows it, so that no control byte reaches a terminal that shows the log.
  EXPECT_EQ(Logged("? \xC0\xC4Renamed to \x81"
                   "ber\x1B[2J\x07\x7F\x00\x09!"s),
            "? 23:59:58  └─Renamed to über←[2J•⌂ ○!\r\n");
  // The cut counts characters, not the bytes that they take in the file.
  std::string lines;
  for (int i = 0; i < 241; ++i) lines += "─";
  // Of the 300 characters 241 are kept, each taking three bytes in the file.
  EXPECT_EQ(Logged("+ " + std::string(300, '\xC4')), "+ 23:59:58  " + lines + "\r\n");
}

TEST_F(Log, BuffersDuringASessionAndClosesOnAnError) {
  OpenLog(true);
  BufferLogWrites();
  EXPECT_EQ(Logged("+ Later"), "");
  FlushLog();
  EXPECT_TRUE(dir_.Read("QX.LOG").ends_with("Later\r\n"));

  test::FileFaults faults;
  faults.Fail(FileOperation::kWrite, "QX.LOG", KesErrorCode::kDiskFull);
  // Set beforehand to show that a failing log keeps its own error from the caller, who may be
  // about to report this one.
  LastKesError = KesErrorCode::kFileExists;
  LogWrite("+ Lost");
  EXPECT_FALSE(LogIsOpen());
  EXPECT_EQ(LastKesError, KesErrorCode::kFileExists);
}

// A written line survives the program; a sync for each would cost more than the mail it tells of.
TEST_F(Log, WritesEachLineAtOnceAndSyncsItAtMostOnceASecond) {
  OpenLog(true);
  // No fault is set; the object serves to record the calls.
  const test::FileFaults faults;
  const auto syncs = [&] {
    return std::ranges::count(faults.Calls(), FileOperation::kSync, &test::FileFaults::Call::Operation);
  };
  for (int line = 0; line < 100; ++line) ASSERT_TRUE(Logged("  Msg " + std::to_string(line)).ends_with("\r\n"));
  // The clock has not moved, so 100 lines are in the file without one sync.
  EXPECT_EQ(syncs(), 0);
  clock_.AdvanceMs(1000);
  Logged("+ A second later");
  EXPECT_EQ(syncs(), 1);
  Logged("+ At once");
  // No time has passed since the last sync, so the second one comes from this call and not from
  // the line before it.
  CommitLog();
  EXPECT_EQ(syncs(), 2);
}

TEST_F(Log, AFailedOpenNeverCostsTheOldLines) {
  dir_.Write("QX.LOG", "old\r\n");
  test::FileFaults faults;
  faults.Fail(FileOperation::kOpen, "QX.LOG", KesErrorCode::kSharingViolation);
  OpenLog(false);
  // The refused open did not lead to a fresh, empty file: the new header follows the old line.
  EXPECT_TRUE(dir_.Read("QX.LOG").starts_with("old\r\n\r\n----------"));

  faults.Fail(FileOperation::kCreate, "QX.LOG", KesErrorCode::kSharingViolation);
  // When creating fails too, the program ends with code 2. The check runs in a child process, so
  // the exit does not end the tests.
  EXPECT_EXIT(OpenLog(false), testing::ExitedWithCode(2), "");
}

}  // namespace
}  // namespace qx
