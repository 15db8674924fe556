// Real mailers that call each other through qxmodem.
#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "foundation/text/strings.h"
#include "mail/format/stored_message.h"
#include "mail/history/mail_history.h"
#include "support/child_process.h"
#include "support/test_exchange.h"
#include "support/test_station.h"

namespace qx::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// The tests count these two texts in the logs to tell how a call ended, so a change to the
// mailer's wording shows up here as a timeout or a wrong count.
constexpr std::string_view kCompleted = "Mail transfer completed";
constexpr std::string_view kFailed = "Unable to complete mail transfer";
// Settings passed to Station follow this text directly, so they land in [mailer] unless they open
// a section of their own, as PasswordFor does.
const std::string kShortDelay = "[mailer]\nretry_delay_seconds = 0\n";

// The standard fixes the sequence of minstd_rand, so the same size and seed give the same bytes on
// each call. Tests lean on this and call Noise again for the expected contents instead of keeping
// a copy. The shift takes bits 8 to 15 of each number.
std::string Noise(size_t size, unsigned seed) {
  std::minstd_rand random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() >> 8);
  return bytes;
}

// Node `node` of the small nodelist, with the shortest delay before a call.
class Station : public TestStation {
 public:
  // Node 1 gets number 5551 and node 10 gets 5560. The tests give their TestExchange these same
  // numbers, so the two must change together. `route` may hold several statements, separated by
  // \r\n.
  explicit Station(int node, const std::string& ini = {}, const std::string& route = "NO-ROUTE *")
      : TestStation({.Address = AddressOf(node), .Ini = kShortDelay + ini, .Route = "QUALIFY *\r\n" + route + "\r\n"}),
        number_(std::to_string(5550 + node)) {}

  static std::string AddressOf(int node) { return "2:280/" + std::to_string(node); }

  // The tests join the answering side first and rely on && to keep that order, so that the caller
  // does not dial a station that has not started yet.
  [[nodiscard]] bool Join(const TestExchange& exchange, std::vector<std::string> options = {}) {
    return Start(exchange, number_, {.Arguments = std::move(options)});
  }

  // Lets it place one more call, and no other after that.
  [[nodiscard]] bool CallsOnce() {
    // Counted before the semaphore goes, or a call placed at once would pass for an earlier one
    // and the wait would look for yet another. With one call in the log already, it waits for the
    // second.
    const int earlier = CountInLog("Calling ");
    // This holds calls back only if the test touched QXNOCALL.0 before it let the station join.
    Remove("QXNOCALL.0");
    const bool calling = WaitForLog("Calling ", earlier + 1);
    // Put back as soon as the call is logged, not when it ends: with a retry delay of 0 the mailer
    // could otherwise dial again right after a failure.
    Touch("QXNOCALL.0");
    return calling;
  }

  // The files in the NetMail folder that hold `text`.
  std::vector<std::string> Messages(std::string_view text) const {
    // Returns whole files, header included, in the order in which List gives the names. The test
    // with several files decodes headers from them and depends on that order.
    std::vector<std::string> found;
    for (const std::string& name : List("netmail")) {
      const std::string message = Read("netmail/" + name);
      if (EndsWithIgnoreCase(name, ".MSG") && Contains(message, text)) found.push_back(message);
    }
    return found;
  }

  // True as soon as one message holds the text. It does not show that there is just one, so tests
  // that care check the count as well.
  [[nodiscard]] bool Gets(std::string_view text) {
    return WaitFor([&] { return !Messages(text).empty(); });
  }

  // Also true when the message was never there, so it shows a removal only if the message is known
  // to have been posted before.
  [[nodiscard]] bool Loses(std::string_view text) {
    return WaitFor([&] { return Messages(text).empty(); });
  }

  // Case is ignored because a file sent as a.bin may be stored as A.BIN. An absent file and an
  // empty one both give an empty string, so callers compare with known contents or wait for
  // something that is not empty. A file that is still arriving is returned as far as it has come.
  std::string Received(std::string_view file, const std::string& directory = "inbound") const {
    for (const std::string& name : List(directory)) {
      if (EqualsIgnoreCase(name, file)) return Read(directory + "/" + name);
    }
    return {};
  }

  // The size of the largest file in the directory, such as the one being received.
  uintmax_t Largest(const std::string& directory = "inbound") const {
    uintmax_t largest = 0;
    for (const std::string& name : List(directory)) {
      // The overload with an error code does not throw when a file is renamed or removed between
      // the listing and this call; such a file is skipped. With no files the result is 0.
      std::error_code error;
      const uintmax_t size = std::filesystem::file_size(Path(directory + "/" + name), error);
      if (!error) largest = std::max(largest, size);
    }
    return largest;
  }

  std::vector<MailHistoryRecord> History(std::string_view file) const {
    constexpr size_t kSize = MailHistoryRecord::kSize;
    const std::string bytes = Read(file);
    std::vector<MailHistoryRecord> records;
    // Starts one record in, so the first kSize bytes are not decoded: a file of three times kSize
    // gives two records. The bound drops a tail shorter than a record and keeps first<kSize>()
    // within the bytes.
    for (size_t at = kSize; at + kSize <= bytes.size(); at += kSize) {
      records.push_back(MailHistoryRecord::Decode(AsBytes(bytes).subspan(at).first<kSize>()));
    }
    return records;
  }

 private:
  std::string number_;
};

// `node` is the other station, not the one being configured: Alpha gets PasswordFor(2, ...) and
// Bravo PasswordFor(1, ...). It also sets secure_inbound, which is why tests with passwords look
// for files in "secure" instead of "inbound".
std::string PasswordFor(int node, const std::string& password) {
  return "[directories]\nsecure_inbound = secure\n[password]\naddress = " + Station::AddressOf(node) +
         "\npassword = " + password + "\n";
}

// Name becomes the end of the test's name, so it must be unique within its suite and use
// characters that GoogleTest accepts there. Type is compared with the log by EachHandshake; the
// other suites leave it empty.
struct Handshake {
  std::string Name;
  std::string Type;
  std::vector<std::string> CallerOptions;
  std::vector<std::string> AnswererOptions;
};

// GoogleTest finds this through the namespace of Handshake, so it has to stay there.
// PrintToStringParamName turns the output into the test's name, and printing more than Name could
// make that invalid.
void PrintTo(const Handshake& handshake, std::ostream* out) { *out << handshake.Name; }

// Alpha calls Bravo, who holds mail for it; each has a message with an attached file.
class EachHandshake : public testing::TestWithParam<Handshake> {
 protected:
  // An ASSERT that fails in here leaves just this method, so the tests wrap the call in
  // ASSERT_NO_FATAL_FAILURE. Passwords are set and mail is posted before either mailer starts.
  void PostAndCall(const std::string& alphas_password, const std::string& bravos_password) {
    alpha_.Configure(kShortDelay + PasswordFor(2, alphas_password));
    bravo_.Configure(kShortDelay + PasswordFor(1, bravos_password));
    alpha_.Post({"--text", "From Alpha", "--attach", alpha_.Write("a.bin", alphas_file_), "--kill-sent", "2:280/2"});
    bravo_.Post(
        {"--text", "From Bravo", "--attach", bravo_.Write("b.bin", bravos_file_), "--kill-sent", "--hold", "2:280/1"});
    ASSERT_TRUE(bravo_.Join(exchange_, GetParam().AnswererOptions));
    ASSERT_TRUE(alpha_.Join(exchange_, GetParam().CallerOptions));
  }

  // Each station is stopped before its log is read. The passwords of this suite all contain
  // "sesame" in some mix of case, so one search that ignores case covers them in both the log and
  // the output.
  void StopBoth() {
    for (Station* station : {&alpha_, &bravo_}) {
      EXPECT_EQ(station->Stop(), 0);
      EXPECT_FALSE(ContainsIgnoreCase(station->Log() + station->Output(), "sesame"));
    }
  }

  // The two files differ in size and seed, so files that changed places would not pass.
  const std::string alphas_file_ = Noise(40001, 1);
  const std::string bravos_file_ = Noise(3000, 2);
  // Declared before the stations, so it is built before them and destroyed after them.
  TestExchange exchange_{{"5551", "5552"}};
  Station alpha_{1};
  Station bravo_{2};
};

TEST_P(EachHandshake, CarriesMailAndFilesBothWays) {
  // The two spellings differ only in case, so the test also holds that passwords match whatever
  // their case.
  ASSERT_NO_FATAL_FAILURE(PostAndCall("Sesame", "SESAME"));
  ASSERT_TRUE(bravo_.Gets("From Alpha") && alpha_.Gets("From Bravo"));
  // With --kill-sent the sender removes its message once it has gone out. StopBoth must come after
  // these waits, or a mailer could be stopped before it has done so.
  EXPECT_TRUE(alpha_.Loses("From Alpha") && bravo_.Loses("From Bravo"));
  StopBoth();

  // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of up to 40001 binary
  // bytes, as EXPECT_EQ would.
  EXPECT_TRUE(bravo_.Received("a.bin", "secure") == alphas_file_);
  EXPECT_TRUE(alpha_.Received("b.bin", "secure") == bravos_file_);
  for (const Station* station : {&alpha_, &bravo_}) {
    EXPECT_THAT(station->Messages(""), SizeIs(1));
    EXPECT_THAT(station->List("secure"), SizeIs(1));
    EXPECT_THAT(station->List("inbound"), IsEmpty());
    // The \r ends the match, so that "EMSI" does not also count a line that says "EMSI/MD5".
    EXPECT_EQ(station->CountInLog("sType: " + GetParam().Type + "\r"), 1);
    EXPECT_EQ(station->CountInLog("Password protected mail session"), 1);
    EXPECT_EQ(station->CountInLog(kCompleted), 1);
    EXPECT_THAT(station->Log(), testing::Not(HasSubstr("\n? ")));
    // Every file that arrived has its rate, however quickly it came, and every path is the host's.
    EXPECT_THAT(station->Log(),
                testing::AllOf(HasSubstr(" CPS"), testing::Not(testing::ContainsRegex(" [1-9][0-9]*b, 0 CPS")),
                               testing::Not(HasSubstr("\\"))));
  }

  // Alpha placed the call, so its record is in OUTBOUND.HIS; Bravo answered it, so its record is
  // in INBOUND.HIS.
  const std::vector<MailHistoryRecord> placed = alpha_.History("OUTBOUND.HIS");
  const std::vector<MailHistoryRecord> answered = bravo_.History("INBOUND.HIS");
  ASSERT_THAT(placed, SizeIs(1));
  ASSERT_THAT(answered, SizeIs(1));
  EXPECT_EQ(AddressToText(placed[0].Address), "2:280/2");
  EXPECT_EQ(AddressToText(answered[0].Address), "2:280/1");
  EXPECT_TRUE(placed[0].DoneForEvent);
  // Strictly more than the 40001 bytes of the file, since the message travelled in the same
  // session.
  EXPECT_GT(placed[0].BytesSent, alphas_file_.size());
  EXPECT_GT(answered[0].BytesReceived, alphas_file_.size());
}

TEST_P(EachHandshake, CarriesNothingUnderAWrongPassword) {
  // These have the same length and differ in their last character, so a comparison that stopped
  // short would let the session through.
  ASSERT_NO_FATAL_FAILURE(PostAndCall("Sesame1", "Sesame2"));
  ASSERT_TRUE(bravo_.WaitForLog("Password error from 2:280/1"));
  // The caller's log tells of the refusal in one of two ways: the FTS-1 run ends with the general
  // failure line, the other four with a handshake failure.
  ASSERT_TRUE(alpha_.WaitForLog(GetParam().Type == "FTS-1" ? kFailed : "Session handshake failure"));
  StopBoth();

  // Both messages stay at home in spite of --kill-sent, and the count of 1 in the loop shows that
  // neither station stored the other's.
  EXPECT_THAT(alpha_.Messages("From Alpha"), SizeIs(1));
  EXPECT_THAT(bravo_.Messages("From Bravo"), SizeIs(1));
  for (const Station* station : {&alpha_, &bravo_}) {
    EXPECT_THAT(station->Messages(""), SizeIs(1));
    EXPECT_THAT(station->List("secure"), IsEmpty());
    EXPECT_THAT(station->List("inbound"), IsEmpty());
    EXPECT_EQ(station->CountInLog(kCompleted), 0);
  }
}

// Each row switches protocols off until the wanted one is left, and EmsiMd5 switches off nothing.
// One side is enough: PlainEmsi and ZedZap limit the answerer, DietIfna and Fts1 the caller.
INSTANTIATE_TEST_SUITE_P(Stations, EachHandshake,
                         testing::Values(Handshake{"EmsiMd5", "EMSI/MD5", {}, {}},
                                         Handshake{"PlainEmsi", "EMSI", {}, {"NOEMSIMD5"}},
                                         Handshake{"ZedZap", "FTS-6/ZedZap", {}, {"NOEMSI"}},
                                         Handshake{"DietIfna", "FTS-6/DietIFNA", {"NOEMSI", "NOZAP"}, {}},
                                         Handshake{"Fts1", "FTS-1", {"NOEMSI", "NOYOOHOO"}, {}}),
                         testing::PrintToStringParamName());

// Every rate that either log gives, for a file or for the session, lies within what a line of 115200 bps carries,
// however small the file and however quickly it came.
class RatesOnAPacedLine : public testing::TestWithParam<Handshake> {};

TEST_P(RatesOnAPacedLine, StayWithinWhatTheLineCarries) {
  // With a start and a stop bit each byte takes ten bits on the line: 115200 / 10 = 11520 bytes a
  // second.
  constexpr int kLineCps = 11520;
  const TestExchange exchange({"5551", "5552"}, {"--pace", "115200"});
  Station alpha(1);
  Station bravo(2);
  // At 11520 CPS, 188 bytes take about 16 ms and 40000 about 3.5 seconds. Very short times are
  // where a rate most easily comes out as 0 or as more than the line can carry. The size is also
  // the seed, so the contents can be rebuilt for the checks below.
  for (const size_t size : {188, 1500, 40000}) {
    const std::string name = "a" + std::to_string(size) + ".bin";
    alpha.Post(
        {"--text", "Alpha's " + name, "--attach", alpha.Write(name, Noise(size, size)), "--kill-sent", "2:280/2"});
  }
  for (const size_t size : {190, 1400, 20000}) {
    const std::string name = "b" + std::to_string(size) + ".bin";
    bravo.Post({"--text", "Bravo's " + name, "--attach", bravo.Write(name, Noise(size, size)), "--kill-sent", "--hold",
                "2:280/1"});
  }
  ASSERT_TRUE(bravo.Join(exchange, GetParam().AnswererOptions) && alpha.Join(exchange, GetParam().CallerOptions));
  ASSERT_TRUE(alpha.WaitForLog(kCompleted) && bravo.WaitForLog(kCompleted));
  for (Station* station : {&alpha, &bravo}) EXPECT_EQ(station->Stop(), 0);
  EXPECT_TRUE(bravo.Received("a40000.bin") == Noise(40000, 40000));
  EXPECT_TRUE(alpha.Received("b20000.bin") == Noise(20000, 20000));

  // The space or "(" before the digits makes the group take the whole number. Without it the
  // greedy .* would swallow "1152" of "11520 CPS" and leave "0".
  const std::regex figure(R"(^[*$] .*[ (]([0-9]+) CPS)");
  for (const Station* station : {&alpha, &bravo}) {
    const std::string log = station->Log();
    int files = 0;
    int sessions = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      std::smatch match;
      if (!std::regex_search(line, match, figure)) continue;
      // A line that starts with "$" gives the rate of the session, one with "*" that of a file or
      // packet.
      ++(line.starts_with("$") ? sessions : files);
      const int cps = std::stoi(match[1]);
      EXPECT_GT(cps, 0) << line;
      EXPECT_LE(cps, kLineCps) << line;
    }
    // Each side's three files and at least one mail packet went and came; the session has its rate too.
    EXPECT_GE(files, 8);
    EXPECT_EQ(sessions, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Stations, RatesOnAPacedLine,
                         testing::Values(Handshake{"DirectZap"}, Handshake{"ZedZapUnderEmsi", "", {"NODZA"}, {}},
                                         Handshake{"ZedZap", "", {}, {"NOEMSI"}},
                                         Handshake{"DietIfna", "", {"NOEMSI", "NOZAP"}, {}},
                                         Handshake{"Fts1", "", {"NOEMSI", "NOYOOHOO"}, {}}),
                         testing::PrintToStringParamName());

// Where a received file first differs from what was sent, and which sent block that stored block holds, if any.
std::string FirstDifference(const std::string& sent, const std::string& received) {
  // Blocks are counted from 1. If the first wrong byte is at 300, 300 / 128 = 2 gives block 3, and
  // the stored block is bytes 256 to 383. If that equals sent block 259, the receiver is off by
  // 256 blocks, a full lap of eight-bit numbers.
  constexpr size_t kBlock = 128;
  if (received == sent) return "none";
  size_t at = 0;
  while (at < sent.size() && at < received.size() && sent[at] == received[at]) ++at;
  std::string text = std::to_string(received.size()) + " of " + std::to_string(sent.size()) +
                     " bytes, first wrong at " + std::to_string(at) + " (block " + std::to_string(at / kBlock + 1) +
                     ")";
  // `at` stops at the end of the shorter string at the latest, so the start lies within `received`
  // and substr does not throw. If `received` breaks off on a block boundary, `stored` is empty and
  // equals no sent block.
  const std::string stored = received.substr(at / kBlock * kBlock, kBlock);
  for (size_t block = 0; block * kBlock < sent.size(); ++block) {
    if (sent.compare(block * kBlock, kBlock, stored) == 0)
      return text + ", which holds sent block " + std::to_string(block + 1);
  }
  return text;
}

// The lines of a log that report `file`, in any case, as `event` ("Sent" or "Rcvd").
int FileLines(const std::string& log, std::string_view event, std::string_view file) {
  int count = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    // The spaces around the event tie the match to a word that stands by itself, so "Sent" inside
    // a file name does not count.
    const bool reports = line.starts_with("* ") && Contains(line, "  " + std::string(event) + " ");
    count += reports && ContainsIgnoreCase(line, file) ? 1 : 0;
  }
  return count;
}

// SEAlink numbers its blocks in eight bits: a file of far more than 256 blocks, struck by three bursts of noise,
// arrives whole in the same call, and neither side calls a damaged file sent or received.
class NoisyLines : public testing::TestWithParam<Handshake> {};

TEST_P(NoisyLines, CarryAFileOfManyLapsWholeInTheSameCall) {
  // This fills 2049 blocks of 128 bytes and part of one more, so an eight-bit block number starts
  // over eight times.
  constexpr size_t kSize = 262'375;
  constexpr uintmax_t kHeldBeforeNoise = 16384;
  constexpr int kBursts = 3;
  // The bursts come about 0, 3 and 6 seconds after the first 16384 bytes have arrived, well inside
  // the transfer.
  constexpr auto kBurstSpacing = std::chrono::seconds(3);
  // The file takes about 25 seconds on this line; noise may add a few retries, never minutes.
  constexpr int kCallLimitSeconds = 300;
  TestExchange exchange({"5551", "5552"}, {"--pace", "115200"});
  Station alpha(1);
  Station bravo(2);
  const std::string file = Noise(kSize, 31);
  alpha.Post({"--text", "Through the noise", "--attach", alpha.Write("laps.bin", file), "2:280/2"});
  // Holds Alpha back until CallsOnce lets a single call out. A file that arrives whole must then
  // have been repaired within that call.
  alpha.Touch("QXNOCALL.0");
  ASSERT_TRUE(bravo.Join(exchange) && alpha.Join(exchange, GetParam().CallerOptions));
  ASSERT_TRUE(alpha.CallsOnce());

  // Noise that came earlier could strike the handshake or the mail packet instead of the file.
  ASSERT_TRUE(bravo.WaitFor([&] { return bravo.Largest() >= kHeldBeforeNoise; }));
  for (int burst = 1; burst <= kBursts; ++burst) {
    if (burst > 1) std::this_thread::sleep_for(kBurstSpacing);
    EXPECT_TRUE(exchange.Crackle()) << "burst " << burst;
  }
  // Either outcome ends the wait, so a failed call is reported at once and not after 300 seconds.
  // The inner lambda keeps a reference to the station, which must outlive it.
  const auto ended = [](const Station& station) {
    return [&station] { return station.CountInLog(kCompleted) + station.CountInLog(kFailed) > 0; };
  };
  EXPECT_TRUE(WaitUntil(ended(alpha), kCallLimitSeconds) && WaitUntil(ended(bravo), kCallLimitSeconds));
  for (Station* station : {&alpha, &bravo}) EXPECT_EQ(station->Stop(), 0);

  const std::string received = bravo.Received("laps.bin");
  EXPECT_TRUE(received == file) << "first difference: " << FirstDifference(file, received);
  EXPECT_EQ(alpha.CountInLog("Calling "), 1);
  for (const Station* station : {&alpha, &bravo}) EXPECT_EQ(station->CountInLog(kCompleted), 1);
  EXPECT_EQ(FileLines(alpha.Log(), "Sent", "laps.bin"), 1);
  EXPECT_EQ(FileLines(bravo.Log(), "Rcvd", "laps.bin"), 1);
  EXPECT_THAT(bravo.Messages("Through the noise"), SizeIs(1));
}

INSTANTIATE_TEST_SUITE_P(Stations, NoisyLines,
                         testing::Values(Handshake{"DietIfna", "", {"NOEMSI", "NOZAP"}, {}},
                                         Handshake{"Fts1", "", {"NOEMSI", "NOYOOHOO"}, {}}),
                         testing::PrintToStringParamName());

TEST(Stations, RelayEachMessageOnceWithOneViaLine) {
  const TestExchange exchange({"5551", "5552", "5560"});
  // Alpha's route leads mail for 2:280/10 through 2:280/2. Bravo needs both of its statements: one
  // to forward mail for others, one to send this mail on without a further detour.
  Station alpha(1, "", "ROUTE-TO 2:280/2 2:280/10");
  Station bravo(2, "", "FORWARD-FOR *\r\nNO-ROUTE 2:280/10");
  Station charlie(10);
  for (const char* text : {"First word", "Second word"}) alpha.Post({"--text", text, "--kill-sent", "2:280/10"});
  ASSERT_TRUE(charlie.Join(exchange) && bravo.Join(exchange) && alpha.Join(exchange));

  ASSERT_TRUE(charlie.Gets("First word") && charlie.Gets("Second word"));
  // Both texts contain "word", so this waits until neither message is left at either station.
  EXPECT_TRUE(bravo.Loses("word") && alpha.Loses("word"));
  for (Station* station : {&alpha, &bravo, &charlie}) EXPECT_EQ(station->Stop(), 0);

  // A single completed session shows that both messages reached Charlie in the same call.
  EXPECT_EQ(charlie.CountInLog(kCompleted), 1);
  EXPECT_THAT(charlie.Messages(""), SizeIs(2));
  for (const std::string& message : charlie.Messages("")) {
    EXPECT_THAT(message, HasSubstr("\1Via 2:280/2"));
    // Equal first and last positions mean exactly one Via line; the check above rules out that
    // both are npos.
    EXPECT_EQ(message.find("\1Via "), message.rfind("\1Via "));
  }
}

// The receiver splits the message into one for each file: together they name every file, in the order it was sent.
TEST(Stations, AMessageWithSeveralFilesPointsAtEachOfThem) {
  const TestExchange exchange({"5551", "5552"});
  Station alpha(1);
  Station bravo(2);
  const std::vector<std::string> names = {"one.bin", "two.bin", "six.bin"};
  std::vector<std::string> arguments = {"--text", "Three files", "--kill-sent"};
  // Sizes of 1000, 1001 and 1002 bytes with seeds 10, 11 and 12 make files that changed places
  // show up.
  for (unsigned i = 0; i < names.size(); ++i) {
    arguments.insert(arguments.end(), {"--attach", alpha.Write(names[i], Noise(1000 + i, 10 + i))});
  }
  arguments.emplace_back("2:280/2");
  alpha.Post(arguments);
  ASSERT_TRUE(bravo.Join(exchange) && alpha.Join(exchange));
  ASSERT_TRUE(bravo.Gets("Three files") && alpha.Loses("Three files"));
  for (Station* station : {&alpha, &bravo}) EXPECT_EQ(station->Stop(), 0);

  const std::vector<std::string> messages = bravo.Messages("");
  ASSERT_THAT(messages, SizeIs(names.size()));
  // The loop takes messages[i] as the one for names[i], so this relies on List giving the messages
  // in the order in which they were stored.
  EXPECT_THAT(messages[0], HasSubstr("Three files"));
  for (unsigned i = 0; i < names.size(); ++i) {
    const StoredMsgHeader header = StoredMsgHeader::Decode(AsBytes(messages[i]));
    EXPECT_TRUE(header.Attribute.Has(MsgAttribute::kFileAttached));
    // The subject must be the full path on Bravo's disk, not the one that Alpha attached.
    EXPECT_TRUE(EqualsIgnoreCase(header.Subject.Text(), bravo.Path("inbound/" + names[i]))) << header.Subject.Text();
    EXPECT_TRUE(bravo.Received(names[i]) == Noise(1000 + i, 10 + i)) << names[i];
  }
  EXPECT_THAT(bravo.List("inbound"), SizeIs(names.size()));
  EXPECT_THAT(bravo.Log(), testing::Not(HasSubstr("Invalid file attach")));
}

// The subject of an update request goes out with each local path cut to its file name, in the order it was written.
TEST(Stations, AnUpdateRequestNamesEachOfItsFiles) {
  const TestExchange exchange({"5551", "5552"});
  Station alpha(1);
  Station bravo(2);
  // The paths use both kinds of separator and one has a wildcard. zulu stands before alfa, so a
  // sorted subject would fail.
  alpha.Post({"--text", "Two lists", "--update", "lists\\zulu.lst", "--update", "lists/alfa.*", "2:280/2"});
  ASSERT_TRUE(bravo.Join(exchange) && alpha.Join(exchange));
  ASSERT_TRUE(bravo.Gets("Two lists"));
  for (Station* station : {&alpha, &bravo}) EXPECT_EQ(station->Stop(), 0);

  const std::vector<std::string> messages = bravo.Messages("Two lists");
  ASSERT_THAT(messages, SizeIs(1));
  const StoredMsgHeader header = StoredMsgHeader::Decode(AsBytes(messages[0]));
  EXPECT_TRUE(header.Attribute.Has(MsgAttribute::kFileUpdateRequest));
  EXPECT_EQ(header.Subject.Text(), "zulu.lst alfa.*");
}

// Only what an interrupted transfer left is taken up: a complete file of the same name and date stays as it is.
TEST(Stations, SeaLinkTakesUpAPartialFileAndNoCompleteOne) {
  using std::filesystem::perms;
  const TestExchange exchange({"5551", "5552"});
  Station alpha(1);
  Station bravo(2);
  const std::string contents = Noise(80001, 4);
  const std::string other = Noise(20000, 5);
  for (const char* name : {"a.bin", "b.bin"}) {
    const std::string attached = alpha.Write(name, contents);
    // A.BIN is the first 40000 bytes of what will be sent, B.BIN a file with other contents. Both
    // get the date of the file that Alpha attaches, so the date cannot tell them apart.
    const std::string existing =
        bravo.Write("inbound/" + UpperCaseStr(name), name[0] == 'a' ? contents.substr(0, 40000) : other);
    std::filesystem::last_write_time(existing, std::filesystem::last_write_time(attached));
    // The sticky bit marks a file as left by an interrupted transfer, so A.BIN alone gets it. It
    // must be gone once the file is complete, which is checked below.
    if (name[0] == 'a') std::filesystem::permissions(existing, perms::sticky_bit, std::filesystem::perm_options::add);
    alpha.Post({"--attach", attached, "2:280/2"});
  }
  ASSERT_TRUE(bravo.Join(exchange) && alpha.Join(exchange, {"NOEMSI", "NOZAP"}));

  ASSERT_TRUE(alpha.WaitForLog(kCompleted) && bravo.WaitForLog(kCompleted));
  EXPECT_TRUE(bravo.Received("a.bin") == contents);
  EXPECT_TRUE(bravo.Received("b.bin") == other);
  EXPECT_TRUE(bravo.Received("b.bi1") == contents);
  EXPECT_EQ(std::filesystem::status(bravo.Path("inbound/A.BIN")).permissions() & perms::sticky_bit, perms::none);
  for (Station* station : {&alpha, &bravo}) {
    // 40000 bytes hold 312 whole blocks of 128, and 312 * 128 = 39936, so the last 64 bytes are
    // sent again. A single such line in each log also shows that b.bin was not resumed.
    EXPECT_EQ(station->CountInLog("Resuming from 39936 ("), 1);
    EXPECT_EQ(station->Stop(), 0);
  }
}

TEST(Stations, APollThatBringsMailIsFinished) {
  const TestExchange exchange({"5551", "5552"});
  Station alpha(1, "", "POLL 2:280/2");
  Station bravo(2);
  bravo.Post({"--text", "Held for Alpha", "--hold", "2:280/1"});
  ASSERT_TRUE(bravo.Join(exchange) && alpha.Join(exchange));
  ASSERT_TRUE(alpha.Gets("Held for Alpha"));

  // Counted before the semaphore is touched, so the wait below needs a new summary. By then Alpha
  // has looked for work again, and the single "Calling " line shows that the poll did not come
  // back.
  const int summaries = alpha.CountInLog("No messages to send");
  alpha.Touch("QXRESCAN.NOW");
  EXPECT_TRUE(alpha.WaitForLog("No messages to send", summaries + 1));
  EXPECT_EQ(alpha.Stop(), 0);
  EXPECT_EQ(alpha.CountInLog("Calling "), 1);
}

TEST(Stations, AMessageReplacedDuringTheCallIsNotTakenForSent) {
  const TestExchange exchange({"5551", "5552"}, {"--pace", "115200"});
  Station alpha(1);
  Station bravo(2);
  alpha.Post({"--text", "The old one", "--kill-sent", "2:280/2"});
  // At 11520 bytes a second this file takes about 5 seconds, which keeps the call open after
  // Alpha's short message has gone out.
  bravo.Post({"--attach", bravo.Write("long.bin", Noise(60000, 3)), "--hold", "2:280/1"});
  ASSERT_TRUE(bravo.Join(exchange) && alpha.Join(exchange));

  // The first part of the file is enough to end this wait, so the call is still going on.
  ASSERT_TRUE(alpha.WaitFor([&] { return !alpha.Received("long.bin").empty(); }));
  // Alpha stands still during the swap, so it cannot look at the folder between the removal and
  // the new post. The new message takes the same name, 1.MSG; if the mailer went by the name
  // alone, --kill-sent would remove it unsent.
  alpha.Mailer().Signal(SIGSTOP);
  alpha.Remove("netmail/1.MSG");
  alpha.Post({"--subject", "Another", "--text", "The new one", "--kill-sent", "2:280/2"});
  ASSERT_THAT(alpha.Read("netmail/1.MSG"), HasSubstr("The new one"));
  alpha.Mailer().Signal(SIGCONT);

  EXPECT_TRUE(bravo.Gets("The new one"));
  EXPECT_THAT(bravo.Messages("The old one"), SizeIs(1));
}

// Bravo takes Alpha's mail, keeps its own, and calls that a good session.
void ExpectOneWaySession(Station& alpha, Station& bravo, const std::vector<std::string>& options) {
  // A failed ASSERT returns from this helper only, so the tests call it as their last step.
  // `options` go to the caller alone.
  const TestExchange exchange({"5551", "5552"});
  alpha.Post({"--text", "From Alpha", "--kill-sent", "2:280/2"});
  bravo.Post({"--text", "From Bravo", "--kill-sent", "--hold", "2:280/1"});
  ASSERT_TRUE(bravo.Join(exchange) && alpha.Join(exchange, options));
  ASSERT_TRUE(bravo.Gets("From Alpha") && alpha.Loses("From Alpha"));
  for (Station* station : {&alpha, &bravo}) {
    EXPECT_EQ(station->Stop(), 0);
    EXPECT_EQ(station->CountInLog(kCompleted), 1);
  }
  EXPECT_THAT(bravo.Messages("From Bravo"), SizeIs(1));
  EXPECT_THAT(alpha.Messages(""), IsEmpty());
}

TEST(Stations, ACallerThatHangsUpInsteadOfPickingUpIsNoFailure) {
  Station alpha(1, "[default_event]\npickup_mail = no\n");
  Station bravo(2);
  // YooHoo has no way to say so beforehand.
  ExpectOneWaySession(alpha, bravo, {"NOEMSI"});
}

TEST(Stations, ADeniedCallerGetsNothing) {
  Station alpha(1);
  Station bravo(2, "", "DENY 2:280/1");
  ExpectOneWaySession(alpha, bravo, {});
}

class BrokenCalls : public testing::TestWithParam<Handshake> {};

TEST_P(BrokenCalls, StoreNothingCutAndTheNextCallDelivers) {
  // The first cut falls inside the message of about 30000 characters. The second falls past it:
  // 70000 - 30000 leaves about 40000 of the file's 90000 bytes. The third call has no cut.
  const TestExchange exchange({"5551", "5552"}, {"--pace", "460800", "--drop-after", "15000", "--drop-after", "70000"});
  Station alpha(1);
  Station bravo(2);
  const std::string file = Noise(90000, 4);
  const std::string text = "Begin " + std::string(30000, 'x') + " end";
  alpha.Post({"--text", text, "--attach", alpha.Write("a.bin", file), "--kill-sent", "2:280/2"});
  alpha.Touch("QXNOCALL.0");
  ASSERT_TRUE(bravo.Join(exchange) && alpha.Join(exchange, GetParam().CallerOptions));

  // Inside the packet.
  ASSERT_TRUE(alpha.CallsOnce() && alpha.WaitForLog(kFailed) && bravo.WaitForLog(kFailed));
  // The restart gives Bravo a chance to unpack what the first call left behind; the cut packet
  // must not become a message then either.
  EXPECT_EQ(bravo.Stop(), 0);
  ASSERT_TRUE(bravo.Join(exchange));
  EXPECT_THAT(bravo.Messages(""), IsEmpty());

  // Inside the attached file.
  ASSERT_TRUE(alpha.CallsOnce() && alpha.WaitForLog(kFailed, 2) && bravo.WaitForLog(kFailed, 2) && bravo.Gets(text));
  // This time the packet came whole, so its message is stored although the file it names is not
  // there. Alpha keeps its own copy because the file is still to be delivered.
  EXPECT_THAT(bravo.Log(), HasSubstr("Invalid file attach"));
  EXPECT_THAT(alpha.Messages(text), SizeIs(1));

  ASSERT_TRUE(alpha.CallsOnce() && alpha.Loses(text) && bravo.WaitForLog(kCompleted));
  EXPECT_EQ(bravo.Stop(), 0);
  EXPECT_TRUE(bravo.Received("a.bin") == file);
  // Equal counts mean that each stored message has the full text, up to "end". The number itself
  // is left open, since the third call may bring the message again.
  EXPECT_EQ(bravo.Messages("").size(), bravo.Messages(text).size());
}

INSTANTIATE_TEST_SUITE_P(Stations, BrokenCalls,
                         testing::Values(Handshake{.Name = "ZedZap"},
                                         Handshake{.Name = "Fts1", .CallerOptions = {"NOEMSI", "NOYOOHOO"}}),
                         testing::PrintToStringParamName());

TEST(Stations, AReceiverKilledBeforeItUnpacksDoesSoAtItsNextStart) {
  const TestExchange exchange({"5551", "5552"}, {"--pace", "115200"});
  Station alpha(1, PasswordFor(2, "sesame"));
  Station bravo(2, PasswordFor(1, "sesame"));
  alpha.Post({"--text", "Only copy", "--kill-sent", "2:280/2"});
  // At 11520 bytes a second this takes over 43 seconds, so the kill below falls in the middle of
  // the file, when Alpha's short packet has already gone.
  bravo.Post({"--attach", bravo.Write("long.bin", Noise(500000, 5)), "--hold", "2:280/1"});
  ASSERT_TRUE(bravo.Join(exchange) && alpha.Join(exchange));

  ASSERT_TRUE(alpha.WaitFor([&] { return !alpha.Received("long.bin", "secure").empty(); }));
  bravo.Mailer().Signal(SIGKILL);
  // Alpha drops its message although the call failed, so what Bravo received but has not unpacked
  // is the only copy left.
  ASSERT_TRUE(alpha.Loses("Only copy"));
  EXPECT_EQ(alpha.CountInLog(kFailed), 1);
  ASSERT_THAT(bravo.Messages("Only copy"), IsEmpty());

  // Else the new mailer waits a minute to see whether the old one lives.
  bravo.Remove("QXALIVE.0");
  ASSERT_TRUE(bravo.Join(exchange));
  // There is no wait here: the message must be in the folder by the time Join returns.
  EXPECT_THAT(bravo.Messages("Only copy"), SizeIs(1));
}

}  // namespace
}  // namespace qx::test
