/*
 * Checks the reading of a fax modem's header line and then the whole reception, with a scripted
 * peer as the modem. The receiver sends DC2 when it is ready for a page, the peer answers with
 * header and page data, and the outcome is a numbered file in the inbound, a netmail message, a
 * printout and an exit. A failed call must return without an exit and leave no new file behind.
 * ExpectFailure checks this and readies the peer for the next call.
 */
#include "foundation/status/call_statistics.h"
#include "foundation/status/loop_state.h"
#include "foundation/text/strings.h"
#include "mail/send/session_transfer.h"
#include "mail/store/netmail_index.h"

#include "session/fax/fax_format.h"
#include "session/fax/fax_session.h"
#include "session/session_fixture.h"
#include "startup/config/directories.h"
#include "support/catch_exit.h"
#include "support/file_faults.h"
#include "support/operator.h"

namespace qx::test {
namespace {

using namespace std::string_literals;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

const std::string kDc2 = "\x12";
const std::string kHeader = "\r\nCONNECT FAX/S9600V0T0R0L0C0 555 1234\r\n";
// The page ends with 00 08 80 three times, the end-of-page pattern. The s suffix is needed to keep
// the zero bytes.
const std::string kPage = "page\0\x08\x80\0\x08\x80\0\x08\x80"s;

void ReceiveOnPort() { ReceiveFax(PortConnection()); }

// A fax call is logged as what it was, never as a mail session with a remote of 0:0/0.
auto IsFaxCallLog(const std::string& outcome) {
  return AllOf(HasLine(outcome), Not(Contains(testing::StartsWith("$ "))), Not(Contains(HasSubstr("Mail transfer"))));
}

TEST(FaxFormat, ReadsTheHeaderLineAndKeepsTheDefaultsForWhatIsNotThere) {
  // The S may stand anywhere in the line, and S1440 means 14400. A value that isn't known, such as
  // S0300 or R9, falls back to its default alone. The fifth row repeats the fields of the first,
  // but with 15 characters it keeps the defaults throughout, while the 16 characters of the second
  // row are read.
  const std::pair<std::string, std::string> cases[] = {
      {"S1440V1T1R2L2C0   Far Away", "14400 1 2D 2432 2 Far Away"},
      {"xS1200V0T2R1L1C0", "12000 0 1D 2048 1 Unknown number"},
      {"S4800V2T0R9L9C0 1", "4800 1 1D 1728 0 1"},
      {"S0300V?T?R?L?C? 1", "9600 0 1D 1728 0 1"},
      {"S1440V1T1R2L2C0", "9600 0 1D 1728 0 Unknown number"},
      {"a line that ends in S", "9600 0 1D 1728 0 Unknown number"},
      {"a line without the letter", "9600 0 1D 1728 0 Unknown number"},
  };
  for (const auto& [line, expected] : cases) {
    const FaxFormat fax = FaxFormat::Parse(line);
    EXPECT_EQ(std::to_string(fax.Rate) + " " + std::to_string(fax.Resolution) + (fax.TwoDimensional ? " 2D " : " 1D ") +
                  std::to_string(fax.Width.Pixels) + " " + std::to_string(static_cast<int>(fax.Length)) + " " +
                  fax.StationId,
              expected);
  }
}

// A station that prints faxes and exits on them.
class Fax : public SessionFixture {
 protected:
  static constexpr uint8_t kMailLevel = 50;

  Fax() {
    g_directories.Fax = g_directories.Inbound;
    g_system.FaxOptions = FaxOption::kPrintReceivedFaxes;
    // The script copies its second argument, which is the =s behind -x, so "printed" ends up with
    // the content of the received fax.
    g_system.FaxPrintCommand = folder_.Write("Print.cmd", "cp \"$2\" " + folder_.Path("printed")) + " -x =s";
    g_mailer.Options |= MailerOption::kAnyFileCountsAsMail;
    g_events.Record.EventFlags |= EventFlag::kExitOnMail;
    // As a received fax counts as mail here, a good call leaves through an exit with this level;
    // this tells it from a failed one, which returns.
    g_events.Record.Errorlevel = kMailLevel;
  }

  void ExpectFailure(const std::string& log_line, size_t files_left = 0) {
    // Compared as a difference, because one test calls this several times. The peer's script has
    // to be queued before each call.
    const int failed = g_statistics.Today.FailedSessions;
    EXPECT_EQ(CatchExit(ReceiveOnPort), std::nullopt);
    const std::vector<std::string> log = folder_.TakeLog();
    EXPECT_THAT(log, AllOf(Contains(HasSubstr(log_line)), IsFaxCallLog("? Unable to receive fax")));
    EXPECT_THAT(folder_.List("IN"), SizeIs(files_left));
    EXPECT_THAT(folder_.List("MSG"), IsEmpty());
    EXPECT_FALSE(folder_.Exists("printed") || ComCarrier());
    EXPECT_EQ(g_statistics.Today.FailedSessions, failed + 1);
    EXPECT_EQ(g_statistics.Today.CompletedSessions, 0);
    peer_.NewCall();
  }
};

TEST_F(Fax, CutOffInMidPageIsKeptPrintedAndCountsAsMail) {
  // Number 001 is taken in lower case, so the new fax must become 002 and leave the earlier file
  // as it is.
  folder_.Write("IN/03feb001.fax", "earlier");
  g_loop.CallerIdText = "~NMBR=42";
  // The second page never gets its end pattern; three seconds without data end it before the peer
  // hangs up.
  peer_.Send("noise").Await(kDc2).Send(kHeader + kPage).Pause(1500).Await(kDc2).Send("\nhalf").Pause(3000).HangUp();
  EXPECT_EQ(CatchExit(ReceiveOnPort), ConfiguredExit(kMailLevel));

  EXPECT_THAT(folder_.List("IN"), ElementsAre("03FEB002.FAX", "03feb001.fax"));
  EXPECT_THAT(folder_.TakeLog(), IsFaxCallLog("+ Fax received: 2 pages in " + folder_.Path("IN/03FEB002.FAX")));
  // The fourth byte from the end of the file header is the number of pages. It is 2, so the half
  // page counts as one.
  EXPECT_EQ(folder_.Read("printed"), "ZyXEL\0\2\0\0\0\xC0\6\2\0\0\0"s + kPage + "\nhalf");
  EXPECT_THAT(folder_.MessageText(1), HasSubstr("Remote ID: 555 1234 (DFRS: ~NMBR=42)\r"));
  EXPECT_TRUE(g_netmail_index.NewFaxReceived() && g_pending.ReceivedMailPending);
  EXPECT_EQ(g_statistics.Today.CompletedSessions, 1);
}

TEST_F(Fax, CarrierLostAsTheNextPageBeginsKeepsWhatArrivedOfIt) {
  // Here the carrier drops right behind the last bytes, with no pause, and these must still be
  // read from the line.
  peer_.Await(kDc2).Send(kHeader + kPage).Await(kDc2).Send("\nhalf").HangUp();
  EXPECT_EQ(CatchExit(ReceiveOnPort), ConfiguredExit(kMailLevel));
  EXPECT_EQ(folder_.Read("printed"), "ZyXEL\0\2\0\0\0\xC0\6\2\0\0\0"s + kPage + "\nhalf");
  EXPECT_THAT(folder_.TakeLog(), Contains(testing::MatchesRegex("! .*03FEB001.FAX: Page 2 ends without its "
                                                                "end-of-page pattern")));

  // A page that ended whole, and the modem's words after the call, leave no such line.
  peer_.NewCall();
  // After a whole page, the modem's own message must not be taken for the start of a second one:
  // the header says 1 page and nothing follows the first.
  peer_.Await(kDc2).Send(kHeader + kPage).Await(kDc2).Send("\r\nNO CARRIER\r\n").HangUp();
  EXPECT_EQ(CatchExit(ReceiveOnPort), ConfiguredExit(kMailLevel));
  EXPECT_EQ(folder_.Read("printed"), "ZyXEL\0\2\0\0\0\xC0\6\1\0\0\0"s + kPage);
  EXPECT_THAT(folder_.TakeLog(), AllOf(Not(Contains(HasSubstr("end-of-page pattern"))),
                                       IsFaxCallLog("+ Fax received: 1 page in " + folder_.Path("IN/03FEB002.FAX"))));
}

TEST_F(Fax, ThatEndsEarlyIsAFailedSessionAndLeavesNothing) {
  peer_.HangUp();
  ExpectFailure("? Unable to receive fax");
  ExpectFailure("? Unable to initiate fax transmission");
  peer_.Await(kDc2).Send("CONNECT").Pause(3000).HangUp();
  ExpectFailure("? Unable to receive fax");
  // One whole page has arrived, but the call isn't ended properly and no second page comes, so the
  // fax is dropped as a failure.
  peer_.Await(kDc2).Send(kHeader + kPage);
  ExpectFailure("? Unable to initiate transfer of next page");

  // The next case gets as far as its write error, so the semaphore must be gone after the session
  // it cancels.
  folder_.Write("SYS/QXCANSES.0", "");
  peer_.Await(kDc2).Send(kHeader + "half");
  ExpectFailure("Session cancelled by semaphore");

  // The fault is set up last, to keep it away from the cases above.
  FileFaults faults;
  faults.Fail(FileOperation::kWrite, ".FAX", KesErrorCode::kDiskFull);
  peer_.Await(kDc2).Send(kHeader + kPage);
  ExpectFailure("03FEB001.FAX: Write error");
}

TEST_F(Fax, IsAbortedByEsc) {
  peer_.Await(kDc2).Send(kHeader + "half");
  InjectKeys({Key::kEsc});
  // The log gives the bytes received so far: "half" makes 4.
  ExpectFailure("03FEB001.FAX, 4b");
}

TEST_F(Fax, WithoutAFreeNameDeletesNoOther) {
  for (int number = 1; number <= 999; ++number) folder_.Write("IN/03FEB" + ZeroPadded(number, 3) + ".FAX", "");
  peer_.Await(kDc2).Send(kHeader + kPage);
  // With 001 to 999 taken, the call fails on the last name tried. The clean-up after a failure
  // must not delete that file, as it belongs to an earlier fax, so 999 files have to remain.
  ExpectFailure("03FEB999.FAX: ", 999);
}

}  // namespace
}  // namespace qx::test
