// Real mailers that request files from each other through qxmodem.
#include <gmock/gmock.h>

#include "foundation/files/kes_file.h"
#include "foundation/text/strings.h"
#include "support/test_exchange.h"
#include "support/test_station.h"

namespace qx::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

constexpr std::string_view kCompleted = "Mail transfer completed";
// Passed to the calling station only. With EMSI and YooHoo switched off on its side, the session
// falls back to FTS-1.
const std::vector<std::string> kOnlyFts1 = {"NOEMSI", "NOYOOHOO"};

// It offers the directory "pub" and the aliases in "aliases".
class Station : public TestStation {
 public:
  // `ini` goes directly behind the [requests] keys, so it may begin with further keys of that
  // section, such as max_files, before it opens sections of its own. `flags` replaces every "XA"
  // in the nodelist; the Bark tests put "XP" there.
  explicit Station(int node, const std::string& ini = {}, const std::string& flags = "XA")
      : TestStation({.Address = "2:280/" + std::to_string(node),
                     .Ini = "[mailer]\nretry_delay_seconds = 0\n"
                            "[requests]\ndirectory_list = directories\nalias_list = aliases\n" +
                            ini,
                     .Nodelist = {.Raw = ReplaceAll(kSmallNodelist, "XA", flags)}}) {
    Write("directories", MakeDir("pub"));
    Write("aliases", "");
  }

  // Each as "NAME=contents".
  std::vector<std::string> ReceivedFiles() const {
    // Names are put in upper case, so that a test need not care how the sender spelt them. Packets
    // and names containing ".$" are left out; Call() waits until the latter are gone.
    std::vector<std::string> files;
    for (const std::string& name : List("inbound")) {
      if (!Contains(name, ".$") && !EndsWithIgnoreCase(name, ".PKT")) {
        files.push_back(UpperCaseStr(name) + "=" + Read("inbound/" + name));
      }
    }
    return files;
  }

  // Returns whole messages, header bytes included, so tests look for substrings in them.
  std::vector<std::string> Reports() const {
    std::vector<std::string> reports;
    for (const std::string& name : List("netmail")) {
      const std::string message = Read("netmail/" + name);
      if (Contains(message, "File request failure")) reports.push_back(message);
    }
    return reports;
  }
};

// Starts Bravo first, so that it is there to answer when Alpha dials. The assertions end only this
// function, so a test must wrap the call in ASSERT_NO_FATAL_FAILURE. "Completed" in the log is not
// the end of the work: the send list and the ".$" files must be gone before the stations are
// stopped and looked at.
void Call(Station& alpha, Station& bravo, const std::vector<std::string>& options = {}) {
  const TestExchange exchange({"5551", "5552"});
  ASSERT_TRUE(bravo.Start(exchange, "5552") && alpha.Start(exchange, "5551", {.Arguments = options}));
  ASSERT_TRUE(alpha.WaitForLog(kCompleted) && bravo.WaitForLog(kCompleted));
  ASSERT_TRUE(alpha.WaitFor([&] { return !alpha.Exists("QXSNDLST.TMP"); }));
  EXPECT_TRUE(alpha.WaitFor([&] {
    return std::ranges::none_of(alpha.List("inbound"), [](const std::string& name) { return Contains(name, ".$"); });
  }));
  EXPECT_EQ(alpha.Stop(), 0);
  EXPECT_EQ(bravo.Stop(), 0);
}

// The parameter is the list of Alpha's command line arguments; Bravo is started without any.
class FileRequests : public testing::TestWithParam<std::vector<std::string>> {};

// The limit of four is used up in the order of the requests: NEWS yields one file, *.ZIP yields
// a.zip and b.zip, and CLUB.TXT with its password is the fourth. club.zip fits *.ZIP but needs the
// password, so it is neither sent nor counted. last.txt would be the fifth, and the report names
// it.
TEST_P(FileRequests, YieldExactlyThePermittedFilesAndOneReport) {
  Station alpha(1);
  Station bravo(2, "max_files = 4\n[protected_file]\nname = pub/club\npassword = sesame\n");
  for (const char* name : {"a.zip", "b.zip", "club.zip", "club.txt", "last.txt"}) {
    bravo.Write("pub/" + std::string(name), name);
  }
  bravo.Write("aliases", "NEWS :" + bravo.Write("news.txt", "news") + ",TODAY.TXT");
  alpha.Post({"--crash", "--request", "NEWS", "--request", "*.ZIP", "--request", "CLUB.TXT,SESAME", "--request",
              "..~{PASSWORD.QX", "--request", "LAST.TXT", "2:280/2"});
  ASSERT_NO_FATAL_FAILURE(Call(alpha, bravo, GetParam()));

  EXPECT_THAT(alpha.ReceivedFiles(),
              testing::UnorderedElementsAre("TODAY.TXT=news", "A.ZIP=a.zip", "B.ZIP=b.zip", "CLUB.TXT=club.txt"));
  ASSERT_THAT(alpha.Reports(), SizeIs(1));
  EXPECT_THAT(alpha.Reports().front(), HasSubstr("-\rPASSWORD.QX           File missing or password error\r"
                                                 "last.txt              File limit exceeded\r"
                                                 "LAST.TXT              File missing or password error\r-"));
  // The request that reaches out of "pub" arrives at Bravo as this path, and Alpha's report calls
  // the file missing.
  EXPECT_THAT(bravo.Log(), HasSubstr("FREQ: ..\\PASSWORD.QX"));
  EXPECT_FALSE(ContainsIgnoreCase(alpha.Log() + bravo.Log(), "sesame"));
  EXPECT_THAT(bravo.ReceivedFiles(), testing::IsEmpty());
}

// The name depends only on whether the list is empty. A second non-empty list would give "Fts1"
// twice, and GoogleTest does not accept duplicate names.
INSTANTIATE_TEST_SUITE_P(Stations, FileRequests, testing::Values(std::vector<std::string>{}, kOnlyFts1),
                         [](const auto& test) { return test.param.empty() ? "Emsi" : "Fts1"; });

TEST(Stations, ServeTheCalledSystemsRequestForAService) {
  Station alpha(1);
  Station bravo(2, "[system]\nname = x;touch${IFS}P|$(id)\n");
  // The service writes its first argument to who.txt, which is sent and then deleted. The argument
  // is Bravo's system name, full of shell syntax. It must reach the command as one literal word;
  // if a shell interpreted it, touch would create the file "P".
  alpha.Write("aliases", "WHO >" + alpha.Write("who.cmd", "printf %s \"$1\"") + " =N >who.txt ^-who.txt");
  alpha.Post({"--crash", "--text", "Hello", "2:280/2"});
  bravo.Post({"--hold", "--request", "WHO", "2:280/1"});
  ASSERT_NO_FATAL_FAILURE(Call(alpha, bravo));

  EXPECT_THAT(bravo.ReceivedFiles(), ElementsAre("WHO.TXT=x;touch${IFS}P|$(id)"));
  EXPECT_FALSE(alpha.Exists("P") || alpha.Exists("who.txt"));
}

TEST(Stations, RequestFromEachOtherByBark) {
  Station alpha(1, "", "XP");
  Station bravo(2, "[protected_file]\nname = b.zip\npassword = sesame\n", "XP");
  alpha.Write("pub/a.zip", std::string(300, 'a'));
  bravo.Write("pub/b.zip", std::string(300, 'b'));
  // The first request matches nothing. It must not keep the second from being served, and in a
  // Bark session it leads to no report.
  alpha.Post({"--crash", "--request", "NOTHING", "--request", "B.*,SESAME", "2:280/2"});
  bravo.Post({"--hold", "--request", "A.ZIP", "2:280/1"});
  ASSERT_NO_FATAL_FAILURE(Call(alpha, bravo, kOnlyFts1));

  EXPECT_THAT(alpha.ReceivedFiles(), ElementsAre("B.ZIP=" + std::string(300, 'b')));
  EXPECT_THAT(bravo.ReceivedFiles(), ElementsAre("A.ZIP=" + std::string(300, 'a')));
  EXPECT_THAT(alpha.Reports(), testing::IsEmpty());
  EXPECT_EQ(alpha.CountInLog("Calling "), 1);
}

TEST(Stations, ReceiveABarkUpdateBesideTheFilesThatItRenews) {
  Station alpha(1, "", "XP");
  Station bravo(2, "", "XP");
  constexpr UnixTime kNoon = 886507200;
  // The reference file and Bravo's n.1 get the same time, so n.1 is not newer and stays behind.
  // n.pkt and "first" are written now and are therefore newer than that noon in 1998.
  for (const std::string& path : {alpha.Write("lists/n.2", "ours"), bravo.Write("pub/n.1", "not newer")}) {
    KesFile file;
    ASSERT_TRUE(KesFileOpen(path, kUpdateDenyNone, file) && KesFileSetTime(file, kNoon));
  }
  // The unpacker does not look there, so even a packet keeps its name.
  bravo.Write("pub/n.pkt", "newer");
  bravo.Write("pub/first", "plain");
  alpha.Post({"--crash", "--update", "lists\\first", "--update", "lists\\n.*", "2:280/2"});
  ASSERT_NO_FATAL_FAILURE(Call(alpha, bravo, kOnlyFts1));

  EXPECT_THAT(alpha.List("lists"), testing::UnorderedElementsAre("n.2", "N.PKT"));
  EXPECT_EQ(alpha.Read("lists/N.PKT"), "newer");
  // "first" has no counterpart in "lists" that it could renew, so it comes as an ordinary
  // requested file, into the inbound directory.
  EXPECT_THAT(alpha.ReceivedFiles(), ElementsAre("FIRST=plain"));
  EXPECT_THAT(alpha.Log(), HasSubstr("/first: No target exists"));
  EXPECT_THAT(bravo.Log(), HasSubstr("UDRQ: N.* (>"));
}

// Bravo's batch breaks off before it brings what Alpha asked for, and the next call fetches it.
TEST(Stations, ARequestWhoseAnswerBrokeOffIsMadeAgain) {
  const TestExchange exchange({"5551", "5552"}, {"--drop-after", "100000"});
  Station alpha(1);
  Station bravo(2);
  bravo.Write("pub/want.txt", "wanted");
  // 300000 bytes are well beyond the 100000 given to --drop-after, so the line drops while this
  // file is on its way and WANT.TXT has not been sent.
  bravo.Post({"--hold", "--attach", bravo.Write("long.bin", std::string(300000, 'x')), "2:280/1"});
  alpha.Post({"--crash", "--request", "WANT.TXT", "2:280/2"});
  ASSERT_TRUE(bravo.Start(exchange, "5552") && alpha.Start(exchange, "5551"));

  ASSERT_TRUE(alpha.WaitForLog("Unable to receive mail (carrier lost)"));
  ASSERT_TRUE(alpha.WaitForLog(kCompleted));
  EXPECT_TRUE(alpha.WaitFor([&] { return !alpha.Exists("QXSNDLST.TMP"); }));
  EXPECT_EQ(alpha.Stop(), 0);
  EXPECT_EQ(bravo.Stop(), 0);

  const std::string log = alpha.Log();
  // Also fails if the first text is absent, since find() then returns npos, which is less than
  // nothing.
  EXPECT_LT(log.find("Unable to complete mail transfer"), log.find(kCompleted));
  EXPECT_EQ(alpha.CountInLog("Requesting WANT.TXT"), 2);
  EXPECT_THAT(alpha.ReceivedFiles(), testing::Contains("WANT.TXT=wanted"));
}

// An FTS-1 caller that speaks neither WaZOO nor BARK can take no request of the called system.
TEST(Stations, ARequestThatAnFts1CallerCannotTakeWaitsForAnotherSession) {
  const TestExchange exchange({"5551", "5552"});
  Station alpha(1);
  Station bravo(2);
  alpha.Write("pub/news.txt", "news");
  bravo.Post({"--hold", "--request", "NEWS.TXT", "2:280/1"});
  alpha.Post({"--crash", "--text", "First", "2:280/2"});
  ASSERT_TRUE(bravo.Start(exchange, "5552") && alpha.Start(exchange, "5551", {.Arguments = kOnlyFts1}));
  ASSERT_TRUE(alpha.WaitForLog(kCompleted) && bravo.WaitForLog(kCompleted));
  EXPECT_EQ(alpha.Stop(), 0);
  EXPECT_EQ(bravo.CountInLog("Not requesting NEWS.TXT: the remote takes no file requests in this session"), 1);
  EXPECT_EQ(bravo.CountInLog("Requesting NEWS.TXT"), 0);

  // New crash mail makes Alpha call again, this time with every session type allowed. Bravo has
  // been running all along and still holds its request.
  alpha.Post({"--crash", "--text", "Second", "2:280/2"});
  ASSERT_TRUE(alpha.Start(exchange, "5551"));
  // Waits for the file itself: "completed" is already in Bravo's log from the first call and would
  // be found at once.
  ASSERT_TRUE(bravo.WaitFor([&] { return !bravo.ReceivedFiles().empty(); }));
  EXPECT_EQ(alpha.Stop(), 0);
  EXPECT_EQ(bravo.Stop(), 0);
  EXPECT_THAT(bravo.ReceivedFiles(), ElementsAre("NEWS.TXT=news"));
  EXPECT_EQ(bravo.CountInLog("Requesting NEWS.TXT"), 1);
}

}  // namespace
}  // namespace qx::test
