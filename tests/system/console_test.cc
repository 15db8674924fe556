// The real mailer with an operator at its terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/text/strings.h"
#include "mail/queue/file_queue_entry.h"
#include "support/paths.h"
#include "support/test_station.h"
#include "support/test_terminal.h"

namespace qx {
namespace {

using testing::HasSubstr;
using testing::Not;

// The sequences that xterm sends for these keys. In the Alt forms 3 is the modifier: "\x1B[20~" is
// F9 and "\x1B[20;3~" is Alt-F9.
constexpr std::string_view kF2 = "\x1BOQ";
constexpr std::string_view kF6 = "\x1B[17~";
constexpr std::string_view kF7 = "\x1B[18~";
constexpr std::string_view kF8 = "\x1B[19~";
constexpr std::string_view kF9 = "\x1B[20~";
constexpr std::string_view kF10 = "\x1B[21~";
constexpr std::string_view kAltF1 = "\x1B[1;3P";
constexpr std::string_view kAltF4 = "\x1B[1;3S";
constexpr std::string_view kAltF5 = "\x1B[15;3~";
constexpr std::string_view kAltF9 = "\x1B[20;3~";

// A terminal sends Alt with a letter as Esc followed by that letter.
std::string Alt(char letter) { return {'\x1B', letter}; }

// Runs the mailer on modem 5551 of an exchange with a TestTerminal as its screen and keyboard;
// 5552 is left for the other side. Tests type keys and wait for an effect on the screen, in the
// modem trace, in the log or in the station's files. Waiting through Await also reads the
// terminal, since a program that writes to a pseudo-terminal nobody reads blocks when its buffer
// is full.
class ConsoleSystemTest : public testing::Test {
 protected:
  // The station's directory comes first on the PATH, for the stand-ins of the child programs.
  void Start(std::string_view ini = {}, std::vector<std::string> arguments = {}) {
    // `ini` is appended to the [mailer] section: a bare setting such as "failed_session_limit = 1"
    // belongs to that section, and others begin with their own header. COMSPEC below names the
    // file "shell" in the station's directory, which a test that opens a shell has to Install.
    station_.Configure("[mailer]\nretry_delay_seconds = 0\n" + std::string(ini));
    ASSERT_TRUE(station_.Start(
        exchange_, "5551",
        {.Arguments = std::move(arguments),
         .Environment = {"PATH=" + station_.Path() + ":/usr/bin:/bin", "COMSPEC=" + station_.Path("shell")},
         .Terminal = terminal_.Device()}));
    // Keys are typed only after the mailer has reached its waiting screen.
    ASSERT_TRUE(terminal_.WaitFor("Waiting for a call"));
  }

  void Install(std::string_view name, std::string_view script) const {
    // Without the permission to execute, the script could not be run.
    std::filesystem::permissions(station_.Write(name, "#!/bin/sh\n" + std::string(script) + "\n"),
                                 std::filesystem::perms::owner_all);
  }

  // Types, and waits for what that is to bring on the screen.
  void Do(std::string_view keys, std::string_view expected) {
    // `expected` must not be on the screen already, or the wait ends before the keys have had
    // their effect.
    terminal_.Type(keys);
    ASSERT_TRUE(terminal_.WaitFor(expected)) << terminal_.Text();
  }

  bool Await(const std::function<bool()>& condition) {
    return station_.WaitFor([&] {
      terminal_.Receive();
      return condition();
    });
  }

  void DoUntilGone(std::string_view keys, std::string_view text) {
    // Here `text` must be on the screen beforehand, or its absence proves nothing. Empty `keys`
    // type nothing and leave just the wait.
    terminal_.Type(keys);
    ASSERT_TRUE(Await([&] { return !Contains(terminal_.Text(), text); })) << terminal_.Text();
  }

  // Types, and waits until the modem has been initialised anew.
  void DoUntilModemInit(std::string_view keys, std::string_view init = "ATL1") {
    // The trace before the keys is cut off, because it already holds the initialisation from the
    // start.
    const size_t so_far = exchange_.Trace().size();
    terminal_.Type(keys);
    ASSERT_TRUE(Await([&] { return Contains(exchange_.Trace().substr(so_far), "5551: " + std::string(init)); }));
  }

  // Keys typed before that would go to the call.
  void AwaitEndOfCall() {
    ASSERT_TRUE(Await([&] {
      const std::string trace = exchange_.Trace();
      // The modem is initialised after a call, so the last ATL1 must come after the last CONNECT.
      // Before any CONNECT rfind gives npos, the largest value, and the wait goes on.
      return trace.rfind("5551: ATL1") > trace.rfind("5551: CONNECT");
    }));
  }

  int ExitStatus() {
    // The condition never holds: this keeps emptying the terminal until WaitFor gives up, so that
    // a mailer which is still writing its last screen can end.
    Await([] { return false; });
    return station_.Mailer().Wait();
  }

  // Members are destroyed in reverse order, so the station goes first, while its terminal and its
  // modem still exist.
  test::TestExchange exchange_{{"5551", "5552"}};
  test::TestTerminal terminal_;
  test::TestStation station_;
};

TEST_F(ConsoleSystemTest, TransmittedFilesAreDeliveredAndErasedAndAPollCallsAgain) {
  test::TestStation remote({.Address = "2:280/2"});
  ASSERT_TRUE(remote.Start(exchange_, "5552"));
  const std::string file = station_.Write("parcel.txt", "contents");
  Start();
  // Holds the call back, so that the queue can be read before the delivery changes it.
  station_.Touch("QXNOCALL.0");

  Do(kAltF1, "Transmit files");
  Do("2:280/2\r", "File(s):");
  Do(file + "\r", "1 file(s)");
  Do(kF10, "Space-Toggle");
  // "c" and "e" set the crash and the erase flag, which are kCrash and kKfs in the entry expected
  // below.
  terminal_.Type("ce\r");
  ASSERT_TRUE(Await([&] { return station_.Exists("QXRESCAN.NOW"); }));
  const std::string queue = station_.Read("FILQUEUE.QX");
  const auto entry = FileQueueEntry::Decode(AsBytes(queue).subspan(FileQueueHeader::kSize));
  ASSERT_TRUE(entry);
  // The time of creation cannot be foretold and is taken from the entry itself; the modifier time
  // has to equal it.
  const FileQueueEntry expected{.EntryCreated = entry->EntryCreated,
                                .Status = FileQueueStatus::kFile | FileQueueStatus::kCrash | FileQueueStatus::kKfs,
                                .ModifierTime = entry->EntryCreated,
                                .AddressText = "2:280/2",
                                .FileName = "C:" + ReplaceChar(UpperCaseAscii(file), '/', '\\')};
  // Compares everything after the header, so a second entry would fail as well.
  EXPECT_THAT(AsBytes(queue).subspan(FileQueueHeader::kSize), testing::ElementsAreArray(expected.Encode()));

  // With the semaphore gone the call goes out, and the file is erased once it has been sent.
  station_.Remove("QXNOCALL.0");
  ASSERT_TRUE(Await([&] { return !station_.Exists("parcel.txt"); }));
  EXPECT_EQ(remote.Read("inbound/PARCEL.TXT"), "contents");

  AwaitEndOfCall();
  Do(kAltF5, "Force poll");
  Do("2:280/2\r", "Space-Toggle");
  terminal_.Type("\r");
  // The first call delivered the file; the second is the poll.
  EXPECT_TRUE(Await([&] { return station_.CountInLog("Calling Bravo Station") == 2; }));
}

TEST_F(ConsoleSystemTest, TransmitFilesShowsPathsAsTheyAreSpelledAndQueuesTheUsualName) {
  const std::string file = station_.Write("Files/one.dat", "1");
  Start();
  station_.Touch("QXNOCALL.0");

  Do(kAltF1, "Transmit files");
  Do("2:280/2\r", "File(s):");
  // Without Enter yet: the field must show the directory in the spelling that was typed. The Enter
  // that follows opens its list.
  Do(station_.Path("Files/"), "File(s): " + station_.Path("Files/"));
  Do("\r", "one.dat");
  // "o" moves the bar to one.dat, whose contents "1" make the size one byte.
  Do("o", "1 bytes");
  // The line under the list describes the file under the bar: name, date, time and size.
  EXPECT_THAT(terminal_.Text(), testing::AllOf(testing::ContainsRegex("one\\.dat +[0-9]"), Not(HasSubstr("ONE.DAT"))));
  Do("\r", file);
  Do(kF10, "Space-Toggle");
  terminal_.Type("\r");
  // An empty queue is a header alone, so a larger file has an entry.
  ASSERT_TRUE(Await([&] { return station_.Read("FILQUEUE.QX").size() > FileQueueHeader::kSize; }));
  const auto entry = FileQueueEntry::Decode(AsBytes(station_.Read("FILQUEUE.QX")).subspan(FileQueueHeader::kSize));
  ASSERT_TRUE(entry);
  // The queue holds the DOS form of the name: "/tmp/x/Files/one.dat" becomes
  // "C:\TMP\X\FILES\ONE.DAT".
  EXPECT_EQ(entry->FileName, "C:" + ReplaceChar(UpperCaseAscii(file), '/', '\\'));
}

TEST_F(ConsoleSystemTest, ADynamicPollDialsAfterAFailedSessionAndAfterACompletedOne) {
  // `call` is the number of calls logged since the start, so the polls after the two failed calls
  // are 3 and 4.
  const auto poll = [&](int call) {
    AwaitEndOfCall();
    Do(kAltF4, "Esc-Abort");
    terminal_.Type("2:280/2\r");
    ASSERT_TRUE(Await([&] { return station_.CountInLog("Calling Bravo Station") == call; }));
  };
  station_.Post({"--crash", "2:280/2"});
  Start("failed_session_limit = 1\n");
  // Answers and hangs up without a session, twice. The caller is made anew in each pass and is
  // gone before the remote station takes over the same modem.
  for (int call = 1; call <= 2; ++call) {
    test::TestCaller mute(exchange_.Device("5552"));
    ASSERT_TRUE(mute.Answer());
    mute.HangUp();
  }
  test::TestStation remote({.Address = "2:280/2"});
  ASSERT_TRUE(remote.Start(exchange_, "5552"));
  ASSERT_TRUE(Await([&] { return station_.Exists("NODIAL.QX"); }));
  poll(3);
  // The third call has delivered the mail, so the fourth goes out with nothing left to send.
  ASSERT_TRUE(Await([&] { return remote.Exists("netmail/1.MSG"); }));
  poll(4);
}

TEST_F(ConsoleSystemTest, TheQueueThatConsoleServicesOpensOnItsWayOutWaitsForTheCallItStarted) {
  test::TestStation remote({.Address = "2:280/2"});
  ASSERT_TRUE(remote.Start(exchange_, "5552"));
  Start();
  Do(Alt('c'), "Destination system");
  Do(kAltF4, "Force poll");
  Do("2:280/2\r", "Bravo Station");
  // Typed without a wait for the screen, since the queue is not to appear until the call is over.
  terminal_.Type(kAltF9);
  ASSERT_TRUE(station_.WaitForLog("Calling Bravo Station"));
  AwaitEndOfCall();
  ASSERT_TRUE(terminal_.WaitFor("There are no active entries")) << terminal_.Text();
  // Opening the queue must not have led to another call.
  EXPECT_EQ(station_.CountInLog("Calling Bravo Station"), 1);
}

TEST_F(ConsoleSystemTest, TheQueueManagerKeepsItsOrderAndRefusesAnEntryThatWasChangedMeanwhile) {
  const auto record = [](const char* address, const char* name, FileQueueStatus status = FileQueueStatus::kHold) {
    const Bytes bytes =
        FileQueueEntry{.Status = FileQueueStatus::kFReq | status, .AddressText = address, .FileName = name}.Encode();
    return std::string(AsText(bytes));
  };
  Start();
  Do(kAltF9, "There are no active entries");
  DoUntilGone("c", "There are no active entries");
  // The mailer has created the queue by now; its header is kept and records are put behind it.
  const std::string header = station_.Read("FILQUEUE.QX");
  // OWL for 2:280/3 stands before BRAVO for 2:280/2, so the order sorted by destination differs
  // from that of the file.
  station_.Write("FILQUEUE.QX", header + record("2:280/3", "OWL") + record("2:280/2", "BRAVO"));
  Do(std::string(kAltF9) + std::string(kF9), "(Sorting: Destination)");
  EXPECT_THAT(terminal_.Text(), testing::ContainsRegex("BRAVO.*OWL"));

  // BRAVO now has kLock where the manager read kHold, so the record no longer matches what is on
  // its screen.
  const std::string changed = header + record("2:280/3", "OWL") + record("2:280/2", "BRAVO", FileQueueStatus::kLock);
  station_.Write("FILQUEUE.QX", changed);
  Do(kF7, "requested changes not peformed");
  // Refusing means that the file keeps the other program's change, byte for byte.
  EXPECT_EQ(station_.Read("FILQUEUE.QX"), changed);

  // Down moves the bar from BRAVO to OWL, and F6 then asks for a new destination, here by the name
  // of a user.
  Do("o\x1B[B" + std::string(kF6) + "ann archer\r", "Userlist browser (ann archer)");
  Do("\r", "(New destination address: 2:280/1)");
  Do("o", "2:280/1                 OWL");
  // OWL has gone from 2:280/3 to 2:280/1 and so sorts ahead of BRAVO at 2:280/2.
  EXPECT_THAT(terminal_.Text(), testing::ContainsRegex("Sorting: Destination.*OWL.*BRAVO"));
}

TEST_F(ConsoleSystemTest, TheNodelistManagerCompilesWhatTheMailerThenFinds) {
  // The station's directory is on the PATH, so the link lets the mailer find the compiler that was
  // built.
  std::filesystem::create_symlink(test::BuiltProgram("qxnc2"), station_.Path("qxnc2"));
  Start();
  // Adds node 12 to the end of the small nodelist, a system that the present database does not
  // know.
  const std::string list = station_.Write(
      "NODELIST.001", std::string(test::kSmallNodelist) + ",12,Newcomer,Breda,Nora_New,5562,9600,CM,XA\r\n");
  // Newer than the database by more than a file time can tell apart, however soon the mailer has started.
  std::filesystem::last_write_time(
      list, std::filesystem::last_write_time(station_.Path("NODELIST.QXX")) + std::chrono::seconds(10));
  Do(Alt('n'), "Invoke temporary shell");
  Do(Alt('n') + "compile n\r", "-- Any key --");
  DoUntilGone(" ", "-- Any key --");
  DoUntilModemInit(Alt('q'));
  EXPECT_EQ(station_.CountInLog("Rescan requested"), 1);
  // The mailer was not restarted, so it can find Newcomer only in the database compiled meanwhile.
  Do(std::string(kAltF1) + "\r", "Nodes in net 2:280");
  Do("new\r", "Site: Newcomer");
}

TEST_F(ConsoleSystemTest, TheHistoryIsExportedUnderTheNameAsItWasTyped) {
  test::TestStation remote({.Address = "2:280/2"});
  ASSERT_TRUE(remote.Start(exchange_, "5552"));
  station_.Post({"--crash", "2:280/2"});
  Start();
  ASSERT_TRUE(Await([&] { return station_.Exists("OUTBOUND.HIS"); }));
  AwaitEndOfCall();

  Do(Alt('o'), "Outbound Mail History");
  // The name offered is in capitals, unlike the one typed next. The Ctrl-Y there has a literal of
  // its own, because "c" and "a" would be read as further digits of its hex escape.
  Do(kF8, "Filename: " + station_.Path("OUTBOUND.TXT"));
  // Ctrl-Y empties the field.
  terminal_.Type(
      "\x19"
      "calls.txt\r");
  // The closing rule is awaited too, since the file can be seen while it is half written.
  ASSERT_TRUE(Await([&] {
    const std::string text = station_.Read("calls.txt");
    return Contains(text, "Rcvd: ") && text.ends_with("-\r\n");
  }));
  EXPECT_THAT(station_.Read("calls.txt"),
              testing::AllOf(HasSubstr(" - Outbound Mail History "), HasSubstr("2:280/2"), HasSubstr("Entries: 1")));
  const std::vector<std::string> names = station_.List();
  // Case is ignored in the count, so a second file such as CALLS.TXT would fail.
  EXPECT_EQ(std::ranges::count_if(names, [](const std::string& name) { return EqualsIgnoreCase(name, "calls.txt"); }),
            1);
}

TEST_F(ConsoleSystemTest, ARingClosesTheMenuAndIsAnswered) {
  Start();
  Do(Alt('m'), "Static queue");
  test::TestCaller caller(exchange_.Device("5552"));
  EXPECT_TRUE(caller.Dial("5551"));
  // No keys: the ring alone has to close the menu.
  DoUntilGone({}, "Static queue");
}

TEST_F(ConsoleSystemTest, ALockedKeyboardIgnoresEverythingButThePassword) {
  Start("[user_key]\nkey = 2\ncommand = ?99\n");
  Do(Alt('l'), "Password:");
  // Locking takes the password twice, unlocking takes it once.
  Do("sesame\rsesame\r", "Keyboard locked");
  Do(Alt('q') + "\x03\x1A\x1C" + std::string(kF2) + Alt('d') + "98\rsesame", "Press Alt-H for help");
  Do(Alt('d'), "Errorlevel");
  terminal_.Type("97\r");
  // 97 rather than 98 or 99 shows that neither the dialog nor F2 was acted on during the lock.
  EXPECT_EQ(ExitStatus(), 97);
}

TEST_F(ConsoleSystemTest, AUserKeyRunsItsProgramsWithTheStationReleased) {
  // $PPID is the process that started the script, so /proc shows what the mailer holds open while
  // its child runs. Its second argument, if given, is the directory to list.
  Install("look", "ls -l /proc/$PPID/fd > held.$1; ls $2 > files.$1");
  // "missing" does not exist and ends the chain, so "look 3" must not run.
  Start("[user_key]\nkey = 2\ncommand = look 1;look 2 $[SYSPATH];missing;look 3\nlabel = Look around\nrescan = yes\n");
  DoUntilModemInit(kF2);

  // ls shows where a descriptor leads, not the link, hence the canonical path. The line feed keeps
  // "/dev/pts/1" from matching "/dev/pts/12".
  const std::string port = std::filesystem::canonical(exchange_.Device("5551")).string() + "\n";
  for (const std::string run : {"1", "2"}) {
    // The terminal stays open for the child; the port, the log and the nodelist have been let go.
    EXPECT_THAT(station_.Read("held." + run), testing::AllOf(HasSubstr(terminal_.Device()), Not(HasSubstr(port)),
                                                             Not(HasSubstr("QX.LOG")), Not(HasSubstr("NODELIST"))));
    EXPECT_THAT(station_.Read("files." + run), testing::AllOf(HasSubstr("SETUP.QX"), Not(HasSubstr("QXALIVE"))));
  }
  EXPECT_FALSE(station_.Exists("held.3"));
  EXPECT_THAT(station_.Log(),
              testing::ContainsRegex("User key: <F2> Look around.*missing: File not found.*Rescan requested"));
  // Absent while the programs ran, the semaphore is back after them.
  EXPECT_TRUE(station_.Exists("QXALIVE.0"));
}

TEST_F(ConsoleSystemTest, TheSetupProgramsNewConfigurationTakesEffect) {
  // The argument has to be handed on: it returns as /NOEKBD among the arguments of the editor
  // below.
  Start({}, {"noekbd"});
  // The editor is not installed yet, and the modem is initialised anew after the failure too.
  DoUntilModemInit(Alt('e'));
  EXPECT_EQ(station_.CountInLog("qv2 (message editor): File not found"), 1);

  Install("qv2", "echo \"$@\" > editor-arguments");
  DoUntilModemInit(Alt('e'));
  EXPECT_EQ(station_.Read("editor-arguments"), "7 /c /NOEKBD\n");

  // Changes the modem string and the address in station.ini, then has the real qxsetup build the
  // configuration from it.
  Install("zoderir2", "sed -i 's/ATL1/ATL2/; s,2:280/1,2:280/3,' station.ini\n" + test::BuiltProgram("qxsetup") +
                          " station.ini > /dev/null\nexit 64");
  // ATL2 can come only from the new configuration; the address on the screen is the second sign of
  // it.
  DoUntilModemInit(Alt('s'), "ATL2");
  EXPECT_TRUE(terminal_.WaitFor("- 2:280/3"));
}

TEST_F(ConsoleSystemTest, AMissingCompanionIsLoggedAsWhatItIsAndWhereItWasLookedFor) {
  Start();
  const std::string kDown = "\x1B[B";
  const std::string editor =
      "\\? [0-9:]+  qv2 \\(message editor\\): File not found\r\n"
      "\\? [0-9:]+  Looked for qv2 beside qx2 and on the PATH\r\n";
  const std::string setup =
      "\\? [0-9:]+  zoderir2 \\(setup program\\): File not found\r\n"
      "\\? [0-9:]+  Looked for zoderir2 beside qx2 and on the PATH\r\n"
      "\\? [0-9:]+  This station is set up with qxsetup station.ini\r\n";
  // The keys, then the items of the Programs menu.
  for (const std::string& keys : {Alt('e'), Alt('s'), Alt('p') + "\r", Alt('p') + kDown + kDown + "\r"}) {
    DoUntilModemInit(keys);
  }
  EXPECT_THAT(station_.Log(), testing::ContainsRegex(editor + setup + editor + setup));
  EXPECT_THAT(station_.Log(), testing::AllOf(Not(HasSubstr("QV2")), Not(HasSubstr("ZODERIR"))));
  // Whole in the activity area.
  EXPECT_THAT(terminal_.Text(), testing::AllOf(HasSubstr("Looked for zoderir2 beside qx2 and on the PATH"),
                                               HasSubstr("This station is set up with qxsetup station.ini")));

  // One that is there but cannot be run is named by its path.
  const std::string unrunnable = station_.Write("zoderir2", "exit 64\n");
  // Written without Install, the file lacks the permission to execute.
  DoUntilModemInit(Alt('s'));
  EXPECT_EQ(station_.CountInLog("  " + unrunnable + ": Access denied\r\n"), 1);
}

TEST_F(ConsoleSystemTest, KeysTypedForTheShellReachItWholeOrNotAtAll) {
  // Writes down each line it reads until "exit", so "typed" shows exactly what reached the shell.
  Install("shell", "while IFS= read -r line; do echo \"$line\" >> typed; [ \"$line\" = exit ] && exit; done");
  Start();
  const size_t so_far = exchange_.Trace().size();
  // Typed straight after Alt-Z, this line may be lost in the change to the shell.
  terminal_.Type(Alt('z') + "echo early\r");
  // While the modem is being made busy, before the shell has started.
  ASSERT_TRUE(Await([&] { return Contains(exchange_.Trace().substr(so_far), "5551: ATH1"); }));
  terminal_.Type("echo hello\rexit\r");
  ASSERT_TRUE(Await([&] { return Contains(station_.Read("typed"), "exit\n"); })) << station_.Read("typed");
  // Both outcomes are right, but a remnant such as "rly" before the later lines is not.
  EXPECT_THAT(station_.Read("typed"), testing::AnyOf("echo hello\nexit\n", "echo early\necho hello\nexit\n"));
  EXPECT_TRUE(Await([&] { return Contains(exchange_.Trace().substr(so_far), "5551: ATL1"); }));
}

TEST_F(ConsoleSystemTest, TheScreenAfterTheExitShowsNothingOfTheNodelistManager) {
  std::filesystem::create_symlink(test::BuiltProgram("qxnc2"), station_.Path("qxnc2"));
  Start();
  Do(Alt('n'), "Invoke temporary shell");
  DoUntilModemInit(Alt('q'));
  terminal_.Type(Alt('q'));
  EXPECT_EQ(ExitStatus(), 10);
  // Takes in what was written just before the exit; the terminal keeps its device open, so that
  // output can still be read.
  terminal_.Receive();
  EXPECT_THAT(terminal_.Text(), testing::StartsWith("Tolvarend/2; Mailer"));
  // Text pads rows with spaces to the full width, hence " *" before each line feed.
  EXPECT_THAT(terminal_.Text(), testing::ContainsRegex("FidoNet technical standards *\n *\n> User break, exiting *\n"));
  EXPECT_THAT(terminal_.Text(), Not(HasSubstr("Nodelist Manager")));
}

// The parameter is the keys that start a child program.
class LostPortTest : public ConsoleSystemTest, public testing::WithParamInterface<std::string> {};

TEST_P(LostPortTest, TheMailerEndsWhenAChildHasTakenThePortAway) {
  // Both programs remove the device of the modem, so the mailer cannot open its port again when
  // they return.
  for (const char* name : {"shell", "qv2"}) Install(name, "rm " + exchange_.Device("5551"));
  Start("[user_key]\nkey = 2\ncommand = shell\n");
  terminal_.Type(GetParam());
  EXPECT_EQ(ExitStatus(), 7);
}

INSTANTIATE_TEST_SUITE_P(EachKindOfChild, LostPortTest,
                         testing::Values(Alt('e'), Alt('z'), std::string(kF2), Alt('r') + Alt('z')));

TEST_F(ConsoleSystemTest, ADialogGoesOnAfterTheShellAndGivesWayToQuit) {
  Install("shell", "touch visited");
  Start();
  Do(Alt('d') + "4", "Errorlevel (0-255): 4");
  terminal_.Type(Alt('z'));
  // "visited" shows that the shell ran, and the semaphore that the mailer has taken over again.
  ASSERT_TRUE(Await([&] { return station_.Exists("visited") && station_.Exists("QXALIVE.0"); }));
  // The 4 typed before the shell is still in the field, so 2 makes it 42.
  Do("2", "Errorlevel (0-255): 42");
  terminal_.Type(Alt('q'));
  // 10 and not 42: quitting drops the number in the dialog.
  EXPECT_EQ(ExitStatus(), 10);
}

}  // namespace
}  // namespace qx
