/*
 * Serves request files to a remote and compares what reaches the send list, the report and the
 * log. Most tests set up files and lists in the station's folder and call Serve, which writes a
 * request file, lets server_ process it and returns the new send list entries; report_ and
 * Refusals then tell what was turned down. The server and the send list live as long as the test,
 * so limits add up over several calls. The Bark tests use the same setup but exchange single
 * packets with a scripted peer.
 */
#include "session/request/request_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/status/call_statistics.h"
#include "foundation/status/session_window.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "mail/format/packet.h"
#include "mail/send/send_list.h"
#include "platform/host_path.h"
#include "session/request/bark.h"
#include "session/request/bark_packet.h"
#include "session/request/request_password_record.h"
#include "session/session_fixture.h"
#include "startup/config/directories.h"
#include "support/catch_exit.h"
#include "support/file_faults.h"
#include "transfer/support/connection.h"

namespace qx::test {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr UnixTime kNoon = 886507200;
// The name is the address in hex: 0118 is net 280 and 000A is node 10, our own.
const std::string kOurRequestFile = "IN/0118000A.^00";
const std::string kMissing = "File missing or password error";
const std::string kRule = std::string(72, '-') + "\r";

std::string Entry(const std::string& name, const std::string& reason) { return PadRight(name, 22) + reason; }

class Requests : public SessionFixture {
 protected:
  Requests() {
    g_call.Remote = {.SystemName = "Alpha Station", .Sysop = "Ann Archer", .Address = kAlpha};
    g_call.RemoteAkas = {{kAlpha}};
    g_session.RequestsAllowed = true;
    // At this rate about 240 bytes go out in a second, on which the sizes in the tests of the time
    // limits are based.
    g_port.ComCurrentRate = 2400;
    setup_.DirListFile = folder_.Write("dirs", "; public\n" + folder_.MakeDir("pub") + " /FREE\n");
    // Serve counts the entries of the send list before anything is sent, so the list has to exist.
    EXPECT_TRUE(EnsureSendList());
  }

  std::string File(const std::string& name, size_t size = 1, UnixTime time = kNoon) {
    const std::string path = folder_.Write(name, std::string(size, 'x'));
    KesFile file;
    // The time is set in a second step, because writing the file gives it the present one.
    EXPECT_TRUE(KesFileOpen(path, kUpdateDenyNone, file) && KesFileSetTime(file, time));
    return path;
  }

  // "~" stands for the station's folder.
  std::string Placed(const std::string& text) const { return ReplaceAll(text, "~", folder_.Path()); }
  void Aliases(const std::string& lines) { setup_.AliasFile = folder_.Write("aliases", Placed(lines)); }

  // The list has no header: each entry is a record of fixed size, and they simply follow each
  // other.
  void Protect(const std::vector<RequestPasswordEntry>& entries) {
    std::string file;
    for (const RequestPasswordEntry& entry : entries) {
      std::array<uint8_t, RequestPasswordEntry::kSize> bytes{};
      entry.Encode(bytes);
      file += AsText(bytes);
    }
    folder_.Write("SYS/REQUEST.QX", file);
  }

  // The files that these request lines add to the send list, the report apart, with what is special about each.
  std::vector<std::string> Serve(const std::string& lines) {
    // Entries of earlier calls stay in the list, and new ones are added behind them, so the count
    // marks where this call's begin.
    const int earlier = g_send_list->Count();
    folder_.Write(kOurRequestFile, lines);
    server_.ProcessRequests();
    const std::vector<SendListEntry> entries = g_send_list->Collect(SendCategory::kAll).value();
    std::vector<std::string> files;
    // Stays empty if this call makes no report, and Refusals then gives an empty table.
    report_.clear();
    for (const SendListEntry& entry : std::span(entries).subspan(earlier)) {
      // The report travels as an ordinary entry. It has to be temporary and go out under an
      // invented packet name.
      if (entry.FileName.ends_with("REQRSP.PKT")) {
        report_ = folder_.Read("OUT/" + FileNamePart(entry.FileName));
        EXPECT_TRUE(entry.Flags.Has(SendFlag::kTemporary));
        EXPECT_THAT(entry.SendAsName, testing::MatchesRegex("[0-9a-f]{8}\\.pkt"));
        continue;
      }
      EXPECT_TRUE(ResolvePath(entry.FileName).Error == KesErrorCode::kNone) << entry.FileName;
      files.push_back(FileNamePart(entry.FileName) + (entry.SendAsName.empty() ? "" : " as " + entry.SendAsName) +
                      (entry.Flags.Has(SendFlag::kTemporary) ? " temporary" : "") +
                      (entry.Flags.Has(SendFlag::kKillAfterSending) ? " kill" : ""));
    }
    return files;
  }

  // The table of the last report.
  std::vector<std::string> Refusals() const {
    // The table lies between the first two rules; the text after the second is the closing.
    const size_t start = report_.find(kRule);
    if (start == std::string::npos) return {};
    const std::string rest = report_.substr(start + kRule.size());
    return SplitWords(rest.substr(0, rest.find(kRule)), "\r");
  }

  // A reference to the global setup, so a change in a test acts on the server that already exists.
  RequestSetup& setup_ = g_mailer.Requests;
  RequestServer server_{PortConnection()};
  std::string report_;
};

TEST_F(Requests, ADirectoryServesItsRegularFilesAndNothingOutside) {
  File("pub/a.zip");
  File("pub/b.zip", 1, kNoon + 2);
  File("pub/.hidden.zip");
  File("pub/sub.zip/inner");
  File("secret");
  // A pipe matches the pattern but is no regular file; opening it could wait for ever.
  ASSERT_EQ(mkfifo(folder_.Path("pub/pipe.zip").c_str(), 0600), 0);

  // The empty line is not counted as a request, and a file that two lines ask for is sent twice.
  EXPECT_THAT(Serve("*.ZIP\r\n\r\n A.Zip \r\n"), ElementsAre("a.zip", "b.zip", "a.zip"));
  EXPECT_EQ(g_statistics.Today.FileRequests, 2);
  const std::string noon = std::to_string(kNoon);
  EXPECT_THAT(Serve("*.zip +" + noon + "\n*.zip -" + noon + "\na.zip +" + noon), ElementsAre("b.zip", "a.zip"));
  // The last line found its file but not a newer one, which is no refusal and makes no report.
  EXPECT_EQ(report_, "");

  // Five files have gone out by now, so this limit is already passed. The names below are still
  // reported as missing and not as over the limit.
  setup_.MaxRequestFiles = 1;
  // A request that names a path or a drive is refused even where its last part would match. Only
  // that last part is shown in the report.
  EXPECT_THAT(Serve("..\\*.*\n../secret\nsub.zip/inner\nc:secret\n..\na\x1B.zip\n"), IsEmpty());
  EXPECT_THAT(Refusals(), ElementsAre(Entry("*.*", kMissing), Entry("SECRET", kMissing), Entry("INNER", kMissing),
                                      Entry("SECRET", kMissing), Entry("..", kMissing), Entry("A.ZIP", kMissing)));
}

TEST_F(Requests, AnAliasIsSentWholeOrNotAtAll) {
  File("lists/n.1", 1, kNoon);
  File("lists/n.2", 1, kNoon + 4);
  File("lists/n.3", 1, kNoon + 4);
  File("pub/bare");
  File("pub/all");
  // The plus sign picks the newest file; n.2 and n.3 are equally new and the first one is taken.
  // One absent file spoils the whole of broken: n.1 is not sent and the file never is not created.
  Aliases("all :~lists/n.*\nNewest +~lists/n.*,LIST.TXT |~asked +\nbroken :~lists/n.1 :~gone |~never\nbare\n");

  // The condition on ALL has no effect on an alias, and the alias goes before the file of the same
  // name in pub. The alias bare has no definition, so the name is looked up in the directories.
  EXPECT_THAT(Serve("ALL -5\nnewest\nbroken\nbare\nal?x\n"),
              ElementsAre("n.1", "n.2", "n.3", "n.2 as LIST.TXT", "bare"));
  EXPECT_THAT(Refusals(), ElementsAre(Entry("BROKEN", kMissing), Entry("BROKEN", kMissing), Entry("AL?X", kMissing)));
  EXPECT_TRUE(folder_.Exists("asked"));
  EXPECT_FALSE(folder_.Exists("never"));
  EXPECT_THAT(folder_.TakeLog(),
              testing::IsSupersetOf({"? Invalid ALIAS definition: \"BARE\""s, Placed("? ~gone: File not found")}));
}

TEST_F(Requests, ASlashIsAMarkOnlyWhereItIsWritten) {
  File("pub/a");
  setenv("PUB", folder_.Path("pub").c_str(), 1);
  // The value of PUB begins with a slash of its own. It must not be taken as a mark once the macro
  // is filled in; only the slash typed in the second line is one.
  Aliases("macro $[PUB]/a\nmarked /$[PUB]/a,B\n");
  EXPECT_THAT(Serve("macro"), ElementsAre("a"));
  EXPECT_THAT(Serve("marked"), ElementsAre("a as B"));
}

TEST_F(Requests, SecureListsAreForSecureSessionsAndNoListIsReadTwice) {
  File("pub/a");
  File("club/b");
  setup_.SecureDirListFile = folder_.Write("clubdirs", folder_.Path("club"));
  setup_.SecureAliasFile = folder_.Write("magic", Placed("m :~club/b"));
  EXPECT_THAT(Serve("*\nm"), ElementsAre("a"));
  g_session.SecureSession = true;
  // The secure directories are searched before the public ones, hence b before a.
  EXPECT_THAT(Serve("*\nm"), ElementsAre("b", "a", "b"));
  // Both settings now name the same list, which would give a twice if it were read twice.
  setup_.SecureDirListFile = setup_.DirListFile;
  EXPECT_THAT(Serve("*"), ElementsAre("a"));
}

TEST_F(Requests, EveryMatchingProtectionMustBeSatisfiedHoweverItSpellsThePath) {
  for (const char* name : {"host", "drive", "twice", "inactive"}) File("pub/"s + name);
  Aliases("club :~pub/inactive");
  // Host and drive are given as full paths in two spellings, the others by bare name or alias. The
  // file twice gets a second password at the very end of a long list, so no single password can
  // open it.
  std::vector<RequestPasswordEntry> entries = {{folder_.Path("pub/host"), "One", true},
                                               {ProgramPath(folder_.Path("PUB/drive")), "Two", true},
                                               {"twice", "One", true},
                                               {"inactive", "One", false},
                                               {"pub", "", true},
                                               {"CLUB", "Three", true}};
  entries.resize(249);
  entries.push_back({"TWICE", "Four", true});
  Protect(entries);

  // The pattern sends what is open and passes over the rest without a refusal; only a request that
  // gets nothing is reported.
  EXPECT_THAT(Serve("*\nclub\nhost !wrong"), ElementsAre("inactive"));
  EXPECT_THAT(Refusals(), ElementsAre(Entry("CLUB", kMissing), Entry("HOST", kMissing)));
  EXPECT_THAT(Serve("* !ONE\ndrive !two\nclub !three"), ElementsAre("host", "inactive", "drive", "inactive"));
  const std::vector<std::string> log = folder_.TakeLog();
  EXPECT_THAT(log, HasLine("? No password specified for protected alias \"CLUB\""));
  EXPECT_THAT(log, testing::Each(Not(HasSubstr("wrong"))));
}

TEST_F(Requests, ALinkedDirectoryIsProtectedUnderEitherName) {
  File("pub/secret");
  ASSERT_EQ(symlink("pub", folder_.Path("link").c_str()), 0);
  setup_.DirListFile = folder_.Write("dirs", folder_.Path("link/") + "\n" + folder_.Path("pub/") + "\n");
  File("pub/private");
  // One file is protected under the link's name and the other under the real one. Both are
  // reachable through both directories, so each protection has to hold for the other spelling too.
  Protect({{folder_.Path("link/secret"), "One", true}, {folder_.Path("pub/private"), "One", true}});
  EXPECT_THAT(Serve("secret\nprivate"), IsEmpty());
  EXPECT_THAT(Serve("secret !one"), testing::Contains("secret"));
}

TEST_F(Requests, LimitsHoldOverAllRequestFilesAndEachGetsItsOwnReport) {
  // 15000 bytes take 62.5 seconds at 240 a second, just over the minute allowed. The big file
  // breaks both limits and is reported for its size.
  File("pub/slow", 15000);
  File("pub/big", 21 * 1024);
  for (const char* name : {"pub/s1", "pub/s2", "pub/s3"}) File(name);
  Aliases("pair :~pub/s1 |~flag");
  setup_.MaxRequestFiles = 2;
  setup_.MaxRequestKBytes = 20;
  setup_.MaxRequestMinutes = 1;

  // One of two places is used by s1. The alias pair needs two, as its flag file counts like a
  // file, so it is refused whole and a place stays free.
  EXPECT_THAT(Serve("big\nslow\ns1\npair"), ElementsAre("s1"));
  EXPECT_THAT(Refusals(), ElementsAre(Entry("big", "Size limit exceeded"), Entry("BIG", kMissing),
                                      Entry("slow", "Transfer time limit exceeded"), Entry("SLOW", kMissing),
                                      Entry("PAIR", "File limit exceeded")));
  EXPECT_FALSE(server_.LimitReached());
  const std::string first_report = report_;

  // The place left over from the first request file goes to s1, which brings the total to two.
  EXPECT_THAT(Serve("s?"), ElementsAre("s1"));
  EXPECT_THAT(Refusals(), ElementsAre(Entry("s2", "File limit exceeded"), Entry("s3", "File limit exceeded")));
  EXPECT_TRUE(server_.LimitReached());
  // The second report gets a number of its own and leaves the first, which may still be waiting to
  // be sent, as it was.
  EXPECT_EQ(folder_.Read("OUT/00REQRSP.PKT"), first_report);
  EXPECT_EQ(folder_.Read("OUT/01REQRSP.PKT"), report_);
}

TEST_F(Requests, WhatWouldOutlastTheTimeWindowIsRefused) {
  // The clock stands at 04:05:06 and the window closes at 04:06, so 54 seconds are left. The first
  // file needs exactly that at 240 bytes a second, the second one second more.
  File("pub/fits", 54 * 240);
  File("pub/long", 55 * 240);
  Aliases("both :~pub/*");
  setup_.Options = RequestFlag::kTimeWindow;
  setup_.Days = RequestDay::kEveryDay;
  setup_.Window = {.StartHour = 4, .EndHour = 4, .EndMinute = 6};

  const std::string no_time = "Insufficient time until file requests are denied";
  EXPECT_THAT(Serve("*\nboth"), ElementsAre("fits"));
  EXPECT_THAT(Refusals(), ElementsAre(Entry("long", no_time), Entry("BOTH", no_time)));
}

TEST_F(Requests, TheReportIsOneWellFormedMessage) {
  // The remote is a point here, which has to show in the packet header and in the TOPT line.
  g_call.RemoteAkas = {{{2, 280, 1, 7}}};
  g_call.Local.Password = "LONGPASSWORD";
  // A zero byte would end the message early, so the report has to carry another character in its
  // place.
  setup_.FailureTemplateFile = folder_.Write("template", "Ask\0me\r"s);
  Serve("a_name_of_twenty_five_chr");

  const PacketHeader header = PacketHeader::Decode(AsBytes(report_));
  EXPECT_EQ(std::tie(header.OrigNode, header.DestNode, header.DestPoint, header.Password),
            std::make_tuple(10, 1, 7, "LONGPASS"));
  // The escapes \12 and \1 are octal, node 10 and node 1, and \x18\1 is net 280 with its low byte
  // first.
  EXPECT_THAT(report_.substr(PacketHeader::kSize),
              testing::StartsWith("\2\0\12\0\1\0\x18\1\x18\1\x81\0\0\0"s + "03 Feb 98  04:05:06\0Ann Archer\0"s +
                                  "Gina Gray\0File request failure\0\1MSGID: 2:280/10"s));
  const std::string closing =
      kRule + "This message was created automatically by the Tolvarend/2 E-Mail system.\r" + kRule + "\r";
  // The name is cut to 21 characters, so one space always parts it from the reason.
  EXPECT_THAT(report_, EndsWith("\r\1INTL 2:280/1 2:280/10\r\1TOPT 7\r\1FLAGS PGM NPD\r\1PID: QX/2 2.26\r"
                                "\1CHRS: IBMPC 2\r\1CODEPAGE: 437\r\rFile                  Reason\r" +
                                kRule + "A_NAME_OF_TWENTY_FIVE " + kMissing + "\r" + closing + "Ask@me\r\r\0\0\0"s));

  std::string flood;
  // A refusal takes 22 + 30 + 1 = 53 bytes, so 300 of them would need 15900. The table stops once
  // about 10240 are reached, and the closing text still follows, without the template.
  for (int i = 0; i < 300; ++i) flood += "nothing\n";
  Serve(flood);
  EXPECT_THAT(report_, EndsWith(closing + "\0\0\0"s));
  // The allowance is one line of 53 bytes that was begun just below the limit and the three zero
  // bytes at the end.
  EXPECT_THAT(report_.size() - closing.size(), testing::AllOf(testing::Ge(10240), testing::Le(10240 + 56)));

  folder_.Remove("template");
  Serve("nothing");
  EXPECT_THAT(report_, EndsWith(closing + "\0\0\0"s));
  EXPECT_THAT(folder_.List("OUT"), testing::SizeIs(3));
}

TEST_F(Requests, OnlyRequestFilesForUsAreServedAndEachOnce) {
  File("pub/a");
  // Point 17 is hex 11, so the request file 00000011 is for this address.
  g_system.AkaTable[3] = {2, 999, 1, 17};
  folder_.Write("IN/00000011.^00", "a");
  folder_.Write("IN/00F00005.^00", "a");
  {
    FileFaults faults;
    // The file cannot be removed after it was served. The server has to remember it, or it would
    // find and serve it again.
    faults.Fail(FileOperation::kDelete, "0118000A", KesErrorCode::kAccessDenied);
    EXPECT_THAT(Serve("a"), ElementsAre("a", "a"));
  }
  EXPECT_THAT(folder_.TakeLog(), HasLine("- FREQ: 00F00005.^00 deleted, not for us (240/5)"));
  EXPECT_THAT(folder_.List("IN"), ElementsAre("0118000A.^00"));

  g_session.RequestsAllowed = false;
  // A new server does not know the file that stayed behind. As requests are not allowed it removes
  // the file without serving it, and the send list keeps its two entries.
  RequestServer(PortConnection()).ProcessRequests();
  EXPECT_THAT(folder_.List("IN"), IsEmpty());
  EXPECT_EQ(g_send_list->Count(), 2);
  EXPECT_THAT(folder_.TakeLog(), testing::Contains(EndsWith("0118000A.^00: File request ignored")));
}

TEST_F(Requests, AnUnreadableProtectionListSendsNothingAndEndsTheProgram) {
  File("pub/a");
  Protect({{"a", "pw", true}});
  FileFaults faults;
  faults.Fail(FileOperation::kRead, "REQUEST.QX", KesErrorCode::kAccessDenied);
  // With the list unreadable nobody can tell whether the file is protected, so it is not sent and
  // the program ends.
  EXPECT_EQ(CatchExit([&] { Serve("a\na"); }), ExitReason::kExternalError);
  EXPECT_EQ(g_send_list->Count(), 0);
}

TEST_F(Requests, AServiceGetsTheRemotesTextLiterallyAndItsResultsAreSent) {
  // The name is full of characters that a shell would act on. If one of them were obeyed, a file P
  // or Q would appear.
  g_call.Remote.SystemName = "x;touch${IFS}P|$(id) `touch Q`";
  // The service creates its results by bare name, so the current directory has to be the one in
  // which the alias looks for them.
  ASSERT_TRUE(ChangeDirectory(folder_.Path()));
  folder_.Write("svc.cmd", "printf '%s\\n' \"$@\"; touch r.1 r.2 k; exit 3\n");
  Aliases("svc >~svc.cmd =n ^-~r.* =P=I=U =S=R= ^?~k ^!bad =A >~arguments\nlost >~nothing");
  // Three results are sent although the limit is one, and the exit code 3 does not hold them back.
  setup_.MaxRequestFiles = 1;

  EXPECT_THAT(Serve("svc !pw;touch +886515906\nlost"), ElementsAre("r.1 temporary", "r.2 temporary", "k kill"));
  EXPECT_EQ(folder_.Read("arguments"), "x;touch${IFS}P|$(id)_`touch_Q`\npw;touch+24437323\nSVC=R=\n2:280/1\n");
  EXPECT_FALSE(folder_.Exists("P") || folder_.Exists("Q"));
  const std::vector<std::string> log = folder_.TakeLog();
  EXPECT_THAT(log, testing::IsSupersetOf({"- Errorlevel: 3"s, "? Invalid file prefix: \"^!bad\", ignored"s,
                                          Placed("? ~nothing: File not found")}));
  // The password goes to the service but must not be found in the log.
  EXPECT_THAT(log, testing::Each(Not(HasSubstr("pw;"))));
  EXPECT_TRUE(ComCarrier());
}

TEST_F(Requests, TheProcessorGetsEveryLineButThoseForServices) {
  File("pub/a");
  Aliases("plain :~pub/a\nsvc >true");
  File("kept");
  File("made");
  // A result list left by an earlier run. If it were not cleared first, pub/a would be sent as
  // well.
  folder_.Write("SYS/QXREQLST.TMP", Placed("+~pub/a\n"));
  g_mailer.ExtraOptions = ExtraOption::kUseRequestProcessor;
  // The command notes its request list and the size of its third argument, then adds four result
  // lines. Two name files to send; the one with an unknown mark and the one that names a directory
  // have to be passed over.
  setup_.RequestProcessorCmd =
      folder_.Write("erp.cmd", Placed("cp $1 ~seen; wc -c <$3 >~size; printf '%s\\n' +~kept '!odd' +~pub '-" +
                                      ProgramPath(folder_.Path("made")) + "' >>$2\n")) +
      " =R =T =F";

  // The line for the alias that runs a service is kept from the processor, and the control
  // character is removed, while password and condition stay as written.
  EXPECT_THAT(Serve("plain\r\nsvc\r\na\x1B !Pw +5\r\n"), ElementsAre("kept", "made temporary"));
  EXPECT_EQ(folder_.Read("seen"), "plain\r\na !Pw +5\r\n");
  EXPECT_EQ(folder_.Read("size"), "1292\n");
  struct stat list {};
  ASSERT_EQ(stat(folder_.Path("SYS/QXREQERP.LST").c_str(), &list), 0);
  EXPECT_EQ(list.st_mode & 0777, 0600);
  EXPECT_FALSE(folder_.Exists("SYS/QXREQLST.TMP"));
  EXPECT_EQ(report_, "");
}

class Bark : public Requests {
 protected:
  Bark() { OpenSessionWindow("", SessionWindowMode::kInbound); }
};

TEST_F(Bark, TheAnswererRefusesADamagedPacketAndAnswersAnEnquiry) {
  std::string damaged = EncodeBarkPacket("A", 0, "");
  // The name changes but the CRC does not, so the packet is answered with NAK, hex 15.
  damaged[1] = 'B';
  peer_.Await("\5").Send(damaged).Await("\x15").Send("\5").Await("\x17").Await("\5");
  // The first packet breaks off and the second has no end. The answerer has to stop waiting at
  // some point and give up.
  peer_.Send("\6HALF\x1A").Await("\5").Send("\6ENDLESS");
  ServeBarkRequests(server_);
  EXPECT_THAT(folder_.TakeLog(), ElementsAre("? Unable to complete BARK request"));
}

TEST_F(Bark, TheAnswererCancelsOnceTheFileLimitIsReached) {
  File("pub/a");
  setup_.MaxRequestFiles = 1;
  // The first line uses up the only place and the second is refused, which is when the limit
  // counts as reached.
  Serve("a\na");
  ServeBarkRequests(server_);
  peer_.Await("\x18");
  // Gives an enquiry another second to appear; none may come after the cancel.
  DelayTenths(10);
  EXPECT_FALSE(Contains(peer_.Heard(), '\5'));
}

TEST_F(Bark, TheRequesterGivesUpAfterSixSendsAndLeavesItsListUnsent) {
  File("local/n.1", 1, kNoon);
  File("local/n.2", 1, kNoon + 2);
  // The first line has its password behind a zero byte. A second line follows to show that it is
  // not tried after the first has failed.
  const std::string list = folder_.Write("OUT/list", Placed("\2~local/n.*\0pw\r\1second\r"s));
  ASSERT_TRUE(g_send_list->SendListAdd({.FileName = list, .Flags = SendFlag::kRequestList}));
  // The packet carries the time of the newest matching local file, n.2, so that only something
  // newer is asked for.
  const std::string packet = EncodeBarkPacket("n.*", kNoon + 2, "pw");
  for (int i = 0; i < 6; ++i) peer_.Await(packet).Send("\x15");
  peer_.Await("\x17");

  SendBarkRequests(PortConnection());
  DelayTenths(10);
  // Six equal packets and the single closing byte are all that was sent.
  EXPECT_EQ(peer_.Heard().size(), 6 * packet.size() + 1);
  EXPECT_THAT(folder_.TakeLog(), HasLine("? No response from remote system"));
  // The list stays unsent and so remains due for another session.
  EXPECT_FALSE(g_send_list->Collect(SendCategory::kAll).value().at(0).Flags.Has(SendFlag::kSent));
}

}  // namespace
}  // namespace qx::test
