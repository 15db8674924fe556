/*
 * Runs the built mailer as a child process and checks what its start and its end leave behind:
 * exit status, messages, log lines, semaphore files and terminal modes. The fixture joins a
 * station directory to a simulated exchange. A test first prepares files in the station, then
 * either lets the program run to its end through ExpectRefusal, or starts it, steers it with
 * signals and semaphore files, and waits for its status. Console supplies a screen of a chosen
 * size where the screen itself matters. Within a test, files changed by one step stay changed for
 * the next, so the order of steps counts.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "foundation/files/kes_file.h"
#include "support/test_exchange.h"
#include "support/test_station.h"

namespace qx {
namespace {

using testing::HasSubstr;
using testing::Not;

// A pseudo-terminal for the mailer's console.
class Console {
 public:
  // O_NONBLOCK lets Written() stop when no output is waiting, and O_NOCTTY keeps the device from
  // becoming the test's own controlling terminal. The size set on the master holds for the pair,
  // so the mailer finds it when it opens the other side.
  Console(uint16_t columns, uint16_t rows) : master_(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
    const winsize size{.ws_row = rows, .ws_col = columns};
    EXPECT_TRUE(unlockpt(master_) == 0 && ioctl(master_, TIOCSWINSZ, &size) == 0);
  }
  ~Console() { close(master_); }

  // ptsname returns a static buffer, so the name is copied into the string before another call can
  // overwrite it.
  std::string Device() const { return ptsname(master_); }
  // Both flags must be set, and a failed tcgetattr counts as not being in line mode. Asking the
  // master gives the modes of the pair, which can still be read after the mailer has ended.
  bool InLineMode() const {
    termios modes{};
    return tcgetattr(master_, &modes) == 0 && (modes.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
  }
  // Drains what is waiting and returns the whole output since construction, so a text that arrives
  // in two reads is still found. An empty or closed line makes read fail, which ends the loop.
  const std::string& Written() {
    std::array<char, 4096> block{};
    for (ssize_t count = 0; (count = read(master_, block.data(), block.size())) > 0;)
      written_.append(block.data(), count);
    return written_;
  }

 private:
  int master_;
  std::string written_;
};

class StartAndExitTest : public testing::Test {
 protected:
  // Runs the program to its end, so a launch that is not refused shows up as a wrong status.
  // `message` need only be part of the output.
  void ExpectRefusal(int errorlevel, const std::string& message, const test::MailerLaunch& launch = {}) {
    const test::ProgramResult result = station_.Run(launch);
    EXPECT_EQ(result.Status, errorlevel) << result.Output;
    EXPECT_THAT(result.Output, HasSubstr(message));
  }

  // Whether the mailer has a file open whose host path holds `part`.
  bool MailerHolds(std::string_view part) {
    // With an error code, a descriptor that closes during the walk gives an empty path instead of
    // an exception.
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(station_.Mailer().Id()) + "/fd")) {
      if (read_symlink(entry.path(), ignored).string().find(part) != std::string::npos) return true;
    }
    return false;
  }

  // Declared before the station, so the exchange outlives it at teardown.
  test::TestExchange exchange_{{"5551"}};
  test::TestStation station_{{.Ini = "[modem]\nexit = ATM0|\n"}};
};

TEST_F(StartAndExitTest, ABadConfigurationLeavesTheSemaphoresOfARunningCopy) {
  const auto semaphores = {"QXALIVE.0", "QXINSESS.0", "0118000A.`00"};
  for (const char* name : semaphores) station_.Touch(name);
  const std::string good = station_.Read("SETUP.QX");
  // QX as a person sets it, without the closing "/".
  const std::string directory = station_.Path().substr(0, station_.Path().size() - 1);
  const test::MailerLaunch launch{.Environment = {"QX=" + directory}};
  // One byte is overwritten and the length kept, which must be told apart from the file that is
  // one byte short further down.
  station_.Write("SETUP.QX", std::string(good).replace(100, 1, "?"));
  ExpectRefusal(2, directory + "/SETUP.QX: System data integrity violation\n\nRun qxsetup to correct.\n", launch);
  station_.Write("SETUP.QX", good.substr(1));
  ExpectRefusal(2, directory + "/SETUP.QX: Read error", launch);
  // SETUP.QX is still the short one here: the advice to run qxsetup belongs to damaged contents,
  // not to a failed read.
  EXPECT_THAT(station_.Run().Output, Not(testing::AnyOf(HasSubstr("qxsetup"), HasSubstr("Fatal"))));
  for (const char* name : semaphores) EXPECT_TRUE(station_.Exists(name)) << name;
}

TEST_F(StartAndExitTest, EachObstacleHasItsMessageAndErrorlevel) {
  ExpectRefusal(7, "! FOSSIL driver not detected.");
  // The first device does not exist; the second can be opened but is no terminal. The log holds
  // the same line without its leading "! ", hence substr(2).
  for (const auto& [device, reason] : {std::pair{station_.Path("missing"), "No such file or directory"},
                                       {station_.Write("plain", ""), "Inappropriate ioctl for device"}}) {
    const std::string line = "! Unable to open " + device + ": " + reason;
    ExpectRefusal(7, line + "\n\n! FOSSIL driver not detected.", {.Environment = {"QX_COM1=" + device}});
    EXPECT_THAT(station_.Log(), HasSubstr(line.substr(2) + "\r\n"));
  }
  ExpectRefusal(2, "Invalid TZUTC setting!", {.Environment = {"TZUTC=noon"}});
  ExpectRefusal(8, "cannot be loaded on top of itself", {.Environment = {"$QXFLAG=12345"}});
  // The broken file stays in place, so the next launch needs /noactmon to get as far as the FOSSIL
  // check.
  station_.Write("ACTMONDB.QX", std::string(4000, 'x'));
  ExpectRefusal(2, "ACTMONDB.QX: Invalid format");
  ExpectRefusal(7, "FOSSIL", {.Arguments = {"/noactmon"}});
  // This call removes a directory only when it is empty and throws otherwise.
  std::filesystem::remove(station_.Path("netmail"));
  ExpectRefusal(2, "NETMAIL\": Path not found.\n\nPlease use qxsetup to correct.");
  station_.Configure("[directories]\noutbound =\n");
  ExpectRefusal(2, "Outbound packet directory not defined.");
  station_.Remove("EVENT.QX");
  ExpectRefusal(2, "EVENT.QX\": File not found.");

  // A terminal needs none of this.
  station_.Remove("NODELIST.QXX");
  ExpectRefusal(7, "FOSSIL", {.Arguments = {"term"}});
}

TEST_F(StartAndExitTest, AScreenOfTwentyFourRowsIsRefused) {
  // 80 columns meet the limit, so the refusal can only come from the row count, one short of 25.
  Console console(80, 24);
  station_.Launch({.Terminal = console.Device()});
  EXPECT_EQ(station_.Mailer().Wait(), 2);
  EXPECT_THAT(console.Written(), HasSubstr("least 80 columns and 25 rows!"));
}

TEST_F(StartAndExitTest, ASecondCopyGivesWayAndLeavesTheFirstOnesSemaphore) {
  ASSERT_TRUE(station_.Start(exchange_, "5551"));
  // The second copy has ended when this returns, so the next line sees whether its exit took the
  // first one's semaphore along.
  ExpectRefusal(8, "semaphore to clear.. updated!");
  EXPECT_TRUE(station_.Exists("QXALIVE.0"));
  EXPECT_EQ(station_.Stop(), 0);
  EXPECT_FALSE(station_.Exists("QXALIVE.0"));
}

TEST_F(StartAndExitTest, TheTasksExitSemaphoreGoesBeforeTheOneForAnyTask) {
  // A leftover of an earlier run, which the start must clear.
  station_.Touch("QXFROZEN.0");
  ASSERT_TRUE(station_.Start(exchange_, "5551"));
  EXPECT_FALSE(station_.Exists("QXFROZEN.0"));
  // The mailer is stopped while both files are made; otherwise it could act on the first before
  // the second exists, and the test would prove nothing about precedence. The extension is the
  // errorlevel: 7 wins and the file with 9 remains.
  station_.Mailer().Signal(SIGSTOP);
  station_.Touch("QXXIT0.7");
  station_.Touch("QXXITANY.9");
  station_.Mailer().Signal(SIGCONT);
  EXPECT_EQ(station_.Mailer().Wait(), 7);
  EXPECT_FALSE(station_.Exists("QXXIT0.7"));
  EXPECT_TRUE(station_.Exists("QXXITANY.9"));
  EXPECT_THAT(station_.Log(), HasSubstr("Exit requested, errorlevel=7"));
  EXPECT_THAT(exchange_.Trace(), HasSubstr("ATM0"));
}

TEST_F(StartAndExitTest, AnExitEventEndsTheProgramOnceWithItsErrorlevel) {
  station_.Configure("[event]\ntag = X\nstart = 00:00\nforced = yes\nerrorlevel = 77\n");
  ExpectRefusal(77, "+ Event 1-X, ErrorLevel=77; exiting", {.Device = exchange_.Device("5551")});
  EXPECT_THAT(station_.Log(), HasSubstr("Event 1-X, ErrorLevel=77; exiting"));
  // After the run, the two bytes at offset 22 + 14 = 36 must no longer both be zero.
  EXPECT_NE(station_.Read("EVENT.QX").substr(22 + 14, 2), std::string(2, '\0'));
}

TEST_F(StartAndExitTest, AFreezeFreesPortLogAndNodelistUntilItIsLifted) {
  // The links under /proc name the real device, so symbolic links in the exchange's path are
  // resolved before comparing.
  const std::string port = std::filesystem::canonical(exchange_.Device("5551"));
  ASSERT_TRUE(station_.Start(exchange_, "5551"));
  const auto held = [&] { return std::vector{MailerHolds(port), MailerHolds("QX.LOG"), MailerHolds("NODELIST.QXX")}; };
  EXPECT_THAT(held(), testing::Each(true));

  station_.Touch("QXFREEZE.ALL");
  ASSERT_TRUE(station_.WaitFor([&] { return station_.Exists("QXFROZEN.0"); }));
  EXPECT_THAT(held(), testing::Each(false));

  // Counted before the freeze is lifted, so that the wait below needs a new line and cannot be met
  // by an older one.
  const int rescans = station_.CountInLog("Rescan requested");
  station_.Remove("QXFREEZE.ALL");
  ASSERT_TRUE(station_.WaitForLog("Rescan requested", rescans + 1));
  EXPECT_THAT(held(), testing::Each(true));
  EXPECT_FALSE(station_.Exists("QXFROZEN.0"));
  EXPECT_EQ(station_.Stop(), 0);
}

TEST_F(StartAndExitTest, ACloseRequestIsLoggedAndRestoresTheTerminal) {
  Console console(80, 25);
  ASSERT_TRUE(station_.Start(exchange_, "5551", {.Terminal = console.Device()}));
  // Written() also empties the console on each poll, and the address on screen shows that the
  // mailer has drawn it before the modes are checked.
  ASSERT_TRUE(station_.WaitFor([&] { return console.Written().find("2:280/1") != std::string::npos; }));
  EXPECT_FALSE(console.InLineMode());
  station_.Mailer().Signal(SIGTERM);
  EXPECT_EQ(station_.Mailer().Wait(), 10);
  EXPECT_THAT(station_.Log(), testing::ContainsRegex("\n\\+ .*Program terminated by user \\(close request\\)"));
  EXPECT_TRUE(console.InLineMode());
  EXPECT_FALSE(station_.Exists("QXALIVE.0"));
}

TEST_F(StartAndExitTest, ADamagedNodelistIndexIsReportedAndGivesErrorlevelTwo) {
  constexpr size_t kRootPageOffset = 8;
  station_.Post({"--crash", "2:280/2"});
  // 0x63 is 99, the record number that the report must name.
  station_.Write("NODELIST.QXX", station_.Read("NODELIST.QXX").replace(kRootPageOffset, 1, "\x63"));
  EXPECT_EQ(station_.Run({.Device = exchange_.Device("5551")}).Status, 2);
  EXPECT_THAT(station_.Read("TABLEACC.ERR"),
              testing::AllOf(HasSubstr("Error 1006: "), HasSubstr("NODELIST.QXX\r\nRecord: 99\r\n")));
  EXPECT_FALSE(station_.Exists("QXALIVE.0"));
}

TEST_F(StartAndExitTest, ACrashIsLoggedAndGivesErrorlevelOne) {
  ASSERT_TRUE(station_.Start(exchange_, "5551"));
  // A status of 1, rather than death by the signal, shows that the program caught it and still
  // wrote its log and removed its semaphore.
  station_.Mailer().Signal(SIGSEGV);
  EXPECT_EQ(station_.Mailer().Wait(), 1);
  EXPECT_THAT(station_.Log(), testing::ContainsRegex("\n! .*Fatal error: "));
  EXPECT_FALSE(station_.Exists("QXALIVE.0"));
}

}  // namespace
}  // namespace qx
