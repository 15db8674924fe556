// The real terminal with an operator at the keyboard and the test, or lrzsz, at the far end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "foundation/text/strings.h"
#include "support/paths.h"
#include "support/test_station.h"
#include "support/test_terminal.h"
#include "support/transfer_station.h"
#include "terminal/store/macro_sets.h"
#include "terminal/store/phone_entry.h"

namespace qx::test {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

// In these xterm key sequences the 3 after the semicolon stands for Alt; the 2 in "\x1B[1;2P"
// further down stands for Shift.
constexpr std::string_view kAltF1 = "\x1B[1;3P";
constexpr std::string_view kAltF2 = "\x1B[1;3Q";
constexpr std::string_view kF10 = "\x1B[21~";

// Terminals send Alt with a letter as Escape followed by that letter. The braces build a string of
// these two characters.
std::string Alt(char letter) { return {'\x1B', letter}; }

class TerminalSystemTest : public testing::Test {
 protected:
  // `ini` is appended to the [terminal] section, so its lines belong there unless it opens a
  // section of its own. The log must be on because the helpers wait for its lines, and AwaitPrompt
  // relies on init2 being ATM1.
  void Configure(std::string_view ini = {}) const {
    station_.Configure("[terminal]\nlog = yes\ninit1 = ATE1M0|\ninit2 = ATM1|\n" + std::string(ini));
  }

  // COMSPEC points at the script that InstallChild writes, so a shell opened from the terminal
  // runs that script.
  MailerLaunch Launch(std::vector<std::string> arguments) const {
    return {.Device = exchange_.Device("5551"),
            .Arguments = std::move(arguments),
            .Environment = {"COMSPEC=" + station_.Path("child")},
            .Terminal = terminal_.Device()};
  }

  void StartTerminal(std::string_view ini = {}) {
    Configure(ini);
    station_.Launch(Launch({"term"}));
    ASSERT_TRUE(terminal_.WaitFor("Tolvarend/2 2.26; Terminal"));
    AwaitPrompt();
  }

  // The modem's answers appear when the notice and the hint have gone.
  void AwaitPrompt() {
    // The trace shows that the last init command went out; the OK on screen then shows that it was
    // answered, so typed commands do not mix with the initialisation.
    ASSERT_TRUE(Await([&] { return Contains(exchange_.Trace(), "5551: ATM1"); }));
    Do("", "OK");
  }

  void Connect() {
    terminal_.Type("ATD5552\r");
    ASSERT_TRUE(far_end_->Answer());
    ASSERT_TRUE(terminal_.WaitFor("CONNECT"));
    ASSERT_TRUE(station_.WaitForLog("Carrier detected"));
  }

  // A program takes the far end's place in the call.
  void HandOverTo(const std::string& command) {
    // The caller must be told to keep the call before it is destroyed. On a second handover in the
    // same test it is already gone, and emplace replaces the finished program.
    if (far_end_) far_end_->KeepCallAtClose();
    far_end_.reset();
    remote_.emplace(CommandOnDevice(command, far_files_.Path(), exchange_.Device("5552")));
  }

  // Waits for both ends: the remote program may finish while the terminal still has its transfer
  // window open, and keys typed then would go to that window.
  void AwaitEndOfTransfer() {
    ASSERT_TRUE(Await([&] { return !remote_->Running() && !Shows("Esc-Abort"); }));
    EXPECT_EQ(remote_->Wait(), 0);
  }

  void InstallChild(std::string_view script) const {
    std::filesystem::permissions(station_.Write("child", "#!/bin/sh\n" + std::string(script) + "\n"),
                                 std::filesystem::perms::owner_all);
  }

  // Empty `keys` just wait. `expected` should be text that was not yet on the screen, or the wait
  // ends before the keys have had their effect.
  void Do(std::string_view keys, std::string_view expected) {
    terminal_.Type(keys);
    ASSERT_TRUE(terminal_.WaitFor(expected)) << expected << " is not on\n" << terminal_.Text();
  }

  bool Shows(std::string_view text) const { return Contains(terminal_.Text(), text); }

  // Reads the screen before each check, so that Shows() judges current contents and the program's
  // output does not pile up unread.
  bool Await(const std::function<bool()>& condition) {
    return station_.WaitFor([&] {
      terminal_.Receive();
      return condition();
    });
  }

  // The condition cannot hold, so this keeps reading the screen until WaitFor gives up. A program
  // still drawing its last screen is thus not blocked when Wait is called.
  int ExitStatus() {
    Await([] { return false; });
    return station_.Mailer().Wait();
  }

  // far_end_ is built from the exchange, so the exchange must come first. Members are destroyed in
  // reverse order, which puts the station before the terminal and the lines it uses.
  TestExchange exchange_{{"5551", "5552"}};
  std::optional<TestCaller> far_end_{exchange_.Device("5552")};
  TempDir far_files_;
  std::optional<ChildProcess> remote_;
  TestTerminal terminal_;
  TestStation station_;
};

TEST_F(TerminalSystemTest, TalksToAFarEndAndLeavesNothingBehind) {
  StartTerminal("shift_f1 = hello|\n");
  // The patterns here span several lines because a dot also matches a line break in POSIX
  // expressions.
  EXPECT_THAT(exchange_.Trace(), ContainsRegex("ATL1.*ATE1M0.*ATM1"));
  EXPECT_TRUE(station_.Exists("QXINTERM.0"));
  Connect();
  Do(Alt('c'), "SESSION.CAP");
  // The first return accepts the offered capture name. Shift-F1 then sends its macro, whose "|"
  // goes out as a carriage return, and the arrow key passes through unchanged.
  terminal_.Type("\rhi \x1B[1;2P\x1B[A");
  EXPECT_TRUE(far_end_->Sees("hi hello\r\x1B[A"));
  // The cursor sequence gives row 5, then column 10, while At() takes the column first.
  far_end_->Send("\x1B[2J\x1B[5;10H\x1B[31mWelcome");
  Do("", "Welcome");
  EXPECT_EQ(terminal_.At(10, 5).Glyph, "W");
  EXPECT_THAT(terminal_.At(10, 5).Rendition, HasSubstr("31"));

  Do(Alt('q'), "You are connected");
  terminal_.Type("o");
  EXPECT_EQ(ExitStatus(), 10);
  // The capture begins with the bare word, so the sequences for clearing, moving and colour were
  // left out of it.
  EXPECT_THAT(station_.Read("SESSION.CAP"), ContainsRegex("^Welcome.*Elapsed time"));
  EXPECT_THAT(station_.Log(), ContainsRegex("Terminating call.*Elapsed time.*User break, exiting"));
  // Quitting while connected both hangs up and exits, yet the call may be accounted for only once.
  EXPECT_EQ(station_.CountInLog("Elapsed time"), 1);
  EXPECT_THAT(exchange_.Trace(), HasSubstr("5551: AT\n"));
  EXPECT_FALSE(station_.Exists("QXINTERM.0") || station_.Exists("QXALIVE.0"));
}

TEST_F(TerminalSystemTest, FromTheConsoleItReturnsToAMailerThatAnswers) {
  Configure();
  ASSERT_TRUE(station_.Start(exchange_, "5551", Launch({})));
  Do("", "Waiting for a call");
  terminal_.Type(Alt('j'));
  AwaitPrompt();
  EXPECT_FALSE(Shows("Waiting for a call"));
  // Only what the exchange records from here on counts, since the mailer's own start and the
  // terminal may have sent the same command before.
  const size_t so_far = exchange_.Trace().size();
  Do(Alt('q'), "Waiting for a call");
  ASSERT_TRUE(Await([&] { return Contains(exchange_.Trace().substr(so_far), "5551: ATL1"); }));
  EXPECT_FALSE(station_.Exists("QXINTERM.0"));

  ASSERT_TRUE(far_end_->Dial("5551"));
  EXPECT_TRUE(far_end_->Sees("**EMSI_REQ"));
}

TEST_F(TerminalSystemTest, TheUserCheckGuardsIt) {
  station_.Write("station.ini", "[system]\naddress = 2:280/1\n[user]\nname = Ann\npassword = sesame\n");
  ASSERT_EQ(RunProgram({BuiltProgram("qxsetup"), station_.Path("station.ini")}).Status, 0);
  station_.Launch(Launch({"term"}));
  Do("", "Users");
  Do("\r", "Password:");
  // After a wrong password the operator leaves, and the modem must not have been reset.
  terminal_.Type("wrong\r" + Alt('q'));
  EXPECT_EQ(ExitStatus(), 10);
  EXPECT_THAT(exchange_.Trace(), Not(HasSubstr("ATZ")));

  station_.Launch(Launch({"term"}));
  Do("", "Users");
  Do("\rsesame\r", "; Terminal");
}

TEST_F(TerminalSystemTest, ASenderStartsADownloadAndACancelKeepsTheCall) {
  const std::string contents = RandomBytes(200'000);
  far_files_.Write("FILE.BIN", contents);
  StartTerminal("download_directory = " + station_.MakeDir("down") + "\n");
  Connect();

  // A hexadecimal Zmodem header of type 00, with which a sender asks for a receiver. The literal
  // is split because the B would otherwise be read as a further digit of \x18.
  far_end_->Send(
      "rz\r**\x18"
      "B00000000000000\r\n");
  Do("", "Receive Zmodem");
  terminal_.Type("\x1B");
  // A run of CAN characters is how Zmodem cancels a session.
  EXPECT_TRUE(far_end_->Sees("\x18\x18\x18\x18\x18"));
  ASSERT_TRUE(Await([&] { return !Shows("Receive Zmodem"); }));
  terminal_.Type("still here");
  EXPECT_TRUE(far_end_->Sees("still here"));

  HandOverTo("sz FILE.BIN");
  AwaitEndOfTransfer();
  EXPECT_TRUE(station_.Read("down/FILE.BIN") == contents);
  // The file went to the download directory and must not turn up among the mail.
  EXPECT_THAT(station_.List("inbound"), testing::IsEmpty());
  // This line is logged when a call ends, so its absence shows that one call lasted through the
  // cancel and the download.
  EXPECT_EQ(station_.CountInLog("Elapsed time"), 0);
}

TEST_F(TerminalSystemTest, TheDialogsSendABatchAndReceiveAFileByXmodem) {
  // Xmodem sends blocks of 128 bytes and no file length, so the last block is padded. Exactly 50
  // blocks, 6400 bytes, come back without padding and can be compared whole.
  const std::string contents = RandomBytes(128 * 50);
  station_.Write("up/ONE.TXT", contents);
  station_.Write("up/TWO.TXT", "two");
  StartTerminal("upload_mask = " + station_.Path("up") + "\n");
  Connect();

  Do(kAltF1, "Protocol (Transmit)");
  Do("z", "File(s): " + station_.Path("up"));
  Do("\r", "TWO.TXT");
  // The receiver takes over the line before the keys start the transfer, so it is there to answer.
  HandOverTo("rz");
  // F5, then F10. Both files must arrive from the one batch.
  terminal_.Type("\x1B[15~" + std::string(kF10));
  AwaitEndOfTransfer();
  EXPECT_TRUE(far_files_.Read("one.txt") == contents);
  EXPECT_EQ(far_files_.Read("two.txt"), "two");

  Do(kAltF2, "Protocol (Receive)");
  Do("x", "Filename:");
  // Sends back the file that the first half of the test delivered, so it depends on that transfer.
  HandOverTo("sx one.txt");
  terminal_.Type("back.txt\r");
  AwaitEndOfTransfer();
  EXPECT_TRUE(station_.Read("back.txt") == contents);
}

// Beside each name that is typed lies another that differs from it only in case, which the typed one must not reach.
TEST_F(TerminalSystemTest, TheTransferFieldsTakeNamesAsTheyWereTyped) {
  station_.Write("notes.txt", "lower\r\n");
  station_.Write("NOTES.TXT", "UPPER\r\n");
  const std::string contents = RandomBytes(128 * 20);
  station_.Write("up/ONE.TXT", contents);
  station_.MakeDir("in");
  station_.MakeDir("IN");
  StartTerminal();
  Connect();

  Do(Alt('a'), "Transmit ASCII file");
  // The wait is for the full path on the screen, so "s" is not typed before the field has taken
  // it.
  Do("\r" + station_.Path("notes.txt") + "\r", station_.Path("notes.txt"));
  terminal_.Type("s");
  EXPECT_TRUE(far_end_->Sees("lower\r\n"));

  // A name in another case still finds the file that exists. What goes on the wire is the sender's own form of the
  // name.
  Do(kAltF1, "Protocol (Transmit)");
  Do("z", "File(s):");
  // The typed one.txt is shown as up/ONE.TXT, the file that exists, and still reaches the far end
  // as one.txt.
  Do(station_.Path("up/one.txt") + "\r", "up/ONE.TXT");
  HandOverTo("rz");
  terminal_.Type(std::string(kF10));
  AwaitEndOfTransfer();
  EXPECT_TRUE(far_files_.Read("one.txt") == contents);

  Do(kAltF2, "Protocol (Receive)");
  Do("z", "Path:");
  HandOverTo("sz one.txt");
  terminal_.Type(station_.Path("in/") + "\r");
  AwaitEndOfTransfer();
  // The directory keeps the case in which it was typed, while the received one.txt is stored under
  // a name in capitals.
  EXPECT_THAT(station_.List("in"), testing::ElementsAre("ONE.TXT"));
  EXPECT_THAT(station_.List("IN"), testing::IsEmpty());
}

// The names that the operator types for new files.
TEST_F(TerminalSystemTest, TheCaptureAndTheDumpsCreateTheirFilesAsTyped) {
  station_.MakeDir("saved");
  StartTerminal();
  // Waits for the offered default before typing; the typed path then takes its place instead of
  // being added to it.
  const auto name_file = [&](std::string_view keys, std::string_view offered, std::string_view typed) {
    Do(keys, "Filename: " + std::string(offered));
    terminal_.Type(station_.Path(typed) + "\r");
  };

  name_file(Alt('c'), "SESSION.CAP", "saved/new.cap");
  // Puts a mark on the screen that the capture and both dumps can be searched for.
  Do("ATM2\r", "ATM2");
  Do(Alt('c'), "Close capture file?");
  EXPECT_TRUE(Shows(station_.Path("saved/new.cap")));
  terminal_.Type("\r");
  ASSERT_TRUE(Await([&] { return Contains(station_.Read("saved/new.cap"), "ATM2"); }));

  Do(Alt('b'), "Del-Remove buffer");
  name_file("\x1BOR", "SCRLDUMP.TXT", "saved/screen.txt");
  // Contents alone are not enough: the viewer must be back on the screen before it can take the
  // next key. F3 writes the screen and F4 the buffer.
  ASSERT_TRUE(Await([&] { return Contains(station_.Read("saved/screen.txt"), "ATM2") && Shows("Del-Remove buffer"); }));
  name_file("\x1BOS", "SCRLDUMP.TXT", "saved/buffer.txt");
  ASSERT_TRUE(Await([&] { return Contains(station_.Read("saved/buffer.txt"), "ATM2") && Shows("Del-Remove buffer"); }));
  terminal_.Type("\x1B");
  ASSERT_TRUE(Await([&] { return !Shows("Del-Remove buffer"); }));

  EXPECT_THAT(station_.List("saved"), testing::ElementsAre("buffer.txt", "new.cap", "screen.txt"));
}

TEST_F(TerminalSystemTest, TwoTerminalsExchangeABatchByEachOfTheOtherProtocols) {
  far_end_.reset();
  TestTerminal far_terminal;
  TestStation far_station;
  const std::string down = far_station.MakeDir("down");
  far_station.Configure("[terminal]\nlog = yes\ninit2 = ATM1|\ndownload_directory = " + down);
  far_station.Launch({.Device = exchange_.Device("5552"), .Arguments = {"term"}, .Terminal = far_terminal.Device()});
  const auto far_does = [&](std::string_view keys, std::string_view expected) {
    far_terminal.Type(keys);
    ASSERT_TRUE(far_terminal.WaitFor(expected)) << expected << " is not on\n" << far_terminal.Text();
  };
  // The terminal does not take a packet for mail.
  const std::string contents = RandomBytes(20'001);
  station_.Write("up/ONE.PKT", contents);
  station_.Write("up/TWO.TXT", "two");
  StartTerminal("upload_mask = " + station_.Path("up") + "\n");
  far_does("", "OK");
  terminal_.Type("ATD5552\r");
  far_does("", "RING");
  far_does("ATA\r", "CONNECT");
  ASSERT_TRUE(station_.WaitForLog("Carrier detected"));

  for (const std::string letter : {"t", "s", "m"}) {
    SCOPED_TRACE(letter);
    Do(kAltF1, "Protocol (Transmit)");
    Do(letter, "File(s):");
    Do("\r", "TWO.TXT");
    // A Zmodem download starts by itself.
    if (letter != "m") far_does(std::string(kAltF2) + letter, "Path: " + down);
    terminal_.Type("\x1B[15~" + std::string(kF10));
    if (letter != "m") far_terminal.Type("\r");
    // TWO.TXT is the second of the batch, so its arrival means ONE.PKT has been sent too. Both
    // transfer windows must also be gone before the next protocol's keys are typed.
    ASSERT_TRUE(Await([&] {
      far_terminal.Receive();
      return far_station.Read("down/TWO.TXT") == "two" && !Shows("Transmit") &&
             !Contains(far_terminal.Text(), "Receive");
    })) << terminal_.Text()
        << far_terminal.Text();
    EXPECT_TRUE(far_station.Read("down/ONE.PKT") == contents);
    // Without this, the next round could pass on the files of the last one. The list must then be
    // empty, so no partial or renamed copies remain.
    for (const char* name : {"down/ONE.PKT", "down/TWO.TXT"}) far_station.Remove(name);
    EXPECT_THAT(far_station.List("down"), testing::IsEmpty());
  }
  EXPECT_THAT(station_.Log() + far_station.Log(), Not(HasSubstr("\n? ")));
  EXPECT_FALSE(far_station.Exists("QXRCVLST.TMP"));
}

TEST_F(TerminalSystemTest, TheViewerAndTheChatComeBackFromAShell) {
  // Each run of the shell adds one x, so the file counts the runs.
  InstallChild("printf x >> runs");
  StartTerminal();
  const auto run_shell = [&](std::string_view runs) {
    terminal_.Type(Alt('z'));
    // The semaphore is absent while a child runs, so its return shows that the terminal has taken
    // over again.
    ASSERT_TRUE(Await([&] { return station_.Read("runs") == runs && station_.Exists("QXALIVE.0"); }));
  };
  Do(Alt('b'), "Del-Remove buffer");
  run_shell("x");
  Do("\x1BOR", "SCRLDUMP.TXT");
  terminal_.Type("\r");
  ASSERT_TRUE(Await([&] { return Contains(station_.Read("SCRLDUMP.TXT"), "OK") && Shows("Del-Remove buffer"); }));
  terminal_.Type("\x1B");
  ASSERT_TRUE(Await([&] { return !Shows("Del-Remove buffer") && Shows("ATM1"); }));

  // The text typed before the shell must still be in the chat line afterwards, so that " after"
  // continues it.
  Do(Alt('n') + "before", "before");
  run_shell("xx");
  Do(" after", "before after");
  EXPECT_TRUE(Shows("Conversation mode"));
  terminal_.Type("\x1B");
  ASSERT_TRUE(Await([&] { return !Shows("Conversation mode") && Shows("ATM1"); }));
}

TEST_F(TerminalSystemTest, ChildProgramsGetTheStationAndGiveItBack) {
  // The first byte of the file of modem lines holds DTR in its lowest bit.
  InstallChild(
      "dtr=$(($(od -An -N1 -tu1 \"$QX_COM1.lines\") % 2))\n"
      "echo \"$* dtr=$dtr $(ls | grep -c QXALIVE)\" >> runs");
  StartTerminal("editor = " + station_.Path("child") + " -e\n");
  const auto runs_are = [&](std::string_view runs) {
    return Await([&] { return station_.Read("runs") == runs && station_.Exists("QXALIVE.0"); });
  };
  terminal_.Type(Alt('z'));
  // With no arguments the line begins with a space. Off line the child finds DTR low, and the
  // final 0 is the count of QXALIVE files.
  ASSERT_TRUE(runs_are(" dtr=0 0\n"));
  // The exchange notices a short DTR drop only at its next look at the line, and would hang up the call that a dial
  // command already waiting there had begun.
  ASSERT_TRUE(Await([&] { return Contains(exchange_.Trace(), "5551: DTR dropped"); }));
  Connect();
  Do(Alt('i'), "Parameters:");
  terminal_.Type("file.$TASK$\r");
  // $TASK$ becomes 0 and follows the editor's own -e. This time DTR is high, since dropping it
  // would end the call.
  ASSERT_TRUE(runs_are(" dtr=0 0\n-e file.0 dtr=1 0\n"));
  Do("", "CONNECT");
  terminal_.Type("on line");
  EXPECT_TRUE(far_end_->Sees("on line"));

  station_.Remove("child");
  // With the script gone the start of the shell fails, which must be reported on the screen.
  Do(Alt('z'), "Unable to invoke OS shell (RC=");
}

TEST_F(TerminalSystemTest, ACloseRequestSavesTheCapture) {
  StartTerminal();
  Do(Alt('c'), "SESSION.CAP");
  Do("\rATM2\r", "ATM2");
  station_.Mailer().Signal(SIGTERM);
  // The operator never closed the capture, so what was typed has to reach the file on the way out.
  EXPECT_EQ(ExitStatus(), 10);
  EXPECT_THAT(station_.Read("SESSION.CAP"), HasSubstr("ATM2"));
  EXPECT_FALSE(station_.Exists("QXINTERM.0"));
}

// Dials the station's own number first, which is busy, and then Board. The entry in between is not
// marked and must be skipped.
TEST_F(TerminalSystemTest, ADialQueueGoesPastABusyNumberAndAppliesTheEntryThatConnects) {
  ByteWriter entries;
  PhoneDirEntry{.Name = "Ourselves", .Number = "5551", .Speed = 9600}.Encode(entries);
  PhoneDirEntry{.Name = "Not queued", .Number = "5559"}.Encode(entries);
  PhoneDirEntry{.Name = "Board",
                .Number = "5552",
                .Password = "sesame",
                .Speed = 9600,
                .Emulation = TerminalEmulation::kVt52,
                .MacroSet = 0}
      .Encode(entries);
  station_.Write("TERMPHON.QX", AsText(entries.View()));
  station_.Write("TERMKEYS.QX", AsText(KeyMacroSet{{"login ~P|"}}.Encode()));
  StartTerminal();
  Do(Alt('p'), "Phone directory");
  // The letter moves to Board and the space marks it, which the Q at the end of its row shows.
  Do("b ", "Zmodem     Q");
  // Home goes back to the first entry, and Enter starts the calls there.
  Do("\x1B[H\r", "Modem reports BUSY");
  ASSERT_TRUE(far_end_->Answer());
  ASSERT_TRUE(Await([&] { return Contains(station_.Log(), "Connected to Board, 5552") && !Shows("Phone directory"); }));
  // The question mark makes the T optional, so both forms of the dial command match.
  EXPECT_THAT(exchange_.Trace(), testing::AllOf(ContainsRegex("DT?5551.*BUSY.*DT?5552"), Not(HasSubstr("5559"))));

  terminal_.Type("\x1B[1;2P\x1B[A");
  // The macro's ~P gives the entry's password and its "|" a return. The arrow arrives as Escape
  // and A, the VT52 form, which shows that the entry's emulation is in force. The literal is split
  // so that the A is not read as part of \x1B.
  EXPECT_TRUE(
      far_end_->Sees("login sesame\r\x1B"
                     "A"));
  far_end_->HangUp();
  Do("", "Elapsed time");
  // After the call the busy entry still carries its Q, while Board's row has lost it.
  Do(Alt('p'), "Ourselves                      5551                    9600 TTY   Zmodem     Q");
  EXPECT_TRUE(Shows("VT52  Zmodem      "));
  terminal_.Type(Alt('q'));
  EXPECT_EQ(ExitStatus(), 10);
}

TEST_F(TerminalSystemTest, AnEntryIsCalledByItsScript) {
  ByteWriter entries;
  PhoneDirEntry{.Name = "Board", .Number = "5552", .Speed = 9600, .Script = "LOGIN"}.Encode(entries);
  station_.Write("TERMPHON.QX", AsText(entries.View()));
  // The script itself dials and waits for CONNECT; the terminal leaves both to it.
  station_.Write("LOGIN.SCR", "dial 5552\r\nwaitfor CONNECT\r\n");
  StartTerminal();
  Do(Alt('p'), "(Script) LOGIN");
  terminal_.Type("\r");
  ASSERT_TRUE(far_end_->Answer());
  ASSERT_TRUE(
      Await([&] { return Contains(station_.Log(), "Connected to Board, LOGIN") && !Shows("Phone directory"); }));
  terminal_.Type("typed");
  EXPECT_TRUE(far_end_->Sees("typed"));
  // The log names the script where a plain entry has its number, and the usual carrier line is not
  // written.
  EXPECT_THAT(station_.Log(), testing::AllOf(HasSubstr("Calling Board (LOGIN)"), Not(HasSubstr("Carrier detected"))));
}

TEST_F(TerminalSystemTest, AScriptThatFailsPassesTheTurnAndOneThatIsMissingStopsTheQueue) {
  ByteWriter entries;
  PhoneDirEntry{.Name = "First", .Speed = 9600, .Script = "FAILS"}.Encode(entries);
  PhoneDirEntry{.Name = "Second", .Speed = 9600, .Script = "MISSING"}.Encode(entries);
  station_.Write("TERMPHON.QX", AsText(entries.View()));
  station_.Write("FAILS.SCR", "fail\r\n");
  StartTerminal();
  Do(Alt('p'), "(Script) MISSING");
  // Marks the second entry; the next keys go back to the first and start the queue there.
  Do("s ", "Zmodem     Q");
  terminal_.Type("\x1B[H\r");
  ASSERT_TRUE(Await([&] { return Contains(station_.Log(), "Unable to open script"); }));
  // Keys are dropped for as long as a script has the screen.
  ASSERT_TRUE(Await([&] {
    terminal_.Type("\x1B[2~");
    return Shows("F8-Random password");
  }));
  // A count of one shows that the queue stopped at the missing script and did not come round to
  // the first entry again.
  EXPECT_EQ(station_.CountInLog("Calling First (FAILS)"), 1);
  EXPECT_EQ(station_.CountInLog("Connected to"), 0);
}

}  // namespace
}  // namespace qx::test
