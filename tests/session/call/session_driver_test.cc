/*
 * Plays whole call openings against a scripted peer, both for calls that are answered and for
 * calls that are placed. Each test first queues what the peer awaits and sends, then runs Answer
 * or CallAlpha, which return whether a mail session was agreed on. What was chosen is read from
 * the global session state, and the way there from the log, the fake clock and the text the peer
 * heard. Tests with several calls start each further one with NewCall, while the clock and the
 * statistics run on.
 */
#include "foundation/status/call_statistics.h"
#include "foundation/status/human_callers.h"
#include "foundation/status/loop_state.h"
#include "line/watch/external_semaphores.h"
#include "session/call/caller_file.h"
#include "session/session_fixture.h"
#include "startup/config/options.h"
#include "support/operator.h"

namespace qx::test {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;
using testing::Not;

const std::string kTsync = "\xAE";
// Holds several openings in one string, so a test can see which of them the answering side takes
// up, or that a calling side sends them together.
const std::string kEveryOffer = "**EMSI_M5RF016**EMSI_INQC816**EMSI_INQC816\xF1\xAE\r";

class SessionDriverTest : public SessionFixture {
 protected:
  SessionDriverTest() {
    g_mailer.Bbs.Level = 100;
    // Several time limits below are measured against these eight seconds: a result that comes
    // sooner wasn't reached by running out of time.
    g_mailer.HandshakeSeconds = 8;
  }
};

TEST_F(SessionDriverTest, SilenceBehindATsyncStartsFts1) {
  peer_.Await("The Dock").Send(kTsync);
  ASSERT_TRUE(Answer());
  EXPECT_EQ(g_session.Type, SessionType::kFts1);
  EXPECT_EQ(g_session.Protocol, SessionProtocol::kFts1);
}

// The challenge goes out before the caller is known, and a caller that speaks only FTS-1 takes "CC" for the two
// requests for its first block. At each of these times the plain stamp's check digits would hold them (E2CC, CCF3,
// 2CCA, and 5CC3 with 2CC5 a hundredth later); a later hundredth goes out instead.
TEST_F(SessionDriverTest, AnFts1CallerHearsNoRequestForItsFirstBlockBeforeItsSync) {
  // The stamp ends in seconds and hundredths. Starting at 06.00, 390 ms give 0639, which goes out
  // as 0640; 7730 ms give 1373, and as 1374 is ruled out as well, 1375 is sent.
  const std::pair<int, std::string_view> cases[] = {{390, "<00.1998020304050640-Tolvarend/2>"},
                                                    {1730, "<00.1998020304050774-Tolvarend/2>"},
                                                    {4420, "<00.1998020304051043-Tolvarend/2>"},
                                                    {7730, "<00.1998020304051375-Tolvarend/2>"}};
  for (const auto& [after_ms, challenge] : cases) {
    // The clock is put back for each case, because the challenge depends on the exact hundredth.
    clock_.Set({1998, 2, 3, 4, 5, 6});
    clock_.AdvanceMs(after_ms);
    peer_.NewCall();
    peer_.Await("The Dock").Send(kTsync);
    ASSERT_TRUE(Answer()) << challenge;
    EXPECT_EQ(g_session.Type, SessionType::kFts1);
    EXPECT_THAT(peer_.Heard(), testing::AllOf(HasSubstr(challenge), Not(HasSubstr("CC"))));
  }
}

TEST_F(SessionDriverTest, ACallerThatOffersEverythingReachesASystemWithEmsiOff) {
  g_options.NoEmsi = true;
  // Byte 05 is the reply to one of the other offers, so the EMSI texts in front of it must be
  // passed over without an answer.
  peer_.Await("The Dock").Send(kEveryOffer).Await("\x05").HangUp();
  EXPECT_FALSE(Answer());
  EXPECT_THAT(peer_.Heard(), Not(HasSubstr("EMSI")));
  EXPECT_THAT(folder_.TakeLog(), HasLine("  Receiving handshake packet"));
}

TEST_F(SessionDriverTest, WithoutErrorCorrectionTheCallerSpeaksFirst) {
  g_port.ErrorCorrection = false;
  peer_.Pause(2000).Send(" \r").Await("Tolvarend/2").HangUp();
  EXPECT_FALSE(Answer());
  // The lower bound is the caller's own pause; the upper one lies below the eight seconds of the
  // handshake, so the answer follows the caller's first characters.
  EXPECT_THAT(clock_.ElapsedMs(), testing::AllOf(testing::Gt(2000), testing::Lt(6000)));
}

TEST_F(SessionDriverTest, TheLostCarrierOfAnAnsweredCallIsLeftToTheMainLoop) {
  peer_.Await("The Dock").HangUp();
  EXPECT_FALSE(Answer());
  // The flag stays set and nothing is counted yet, so that the main loop can still notice the loss
  // and deal with it.
  EXPECT_TRUE(g_loop.CarrierSeen);
  EXPECT_EQ(g_statistics.Today.NonMailCalls, 0);
}

TEST_F(SessionDriverTest, AnAnsweredCallLogsAFailedHandshakeBeforeItHangsUp) {
  peer_.Await("The Dock").Send("\xF1\xF1");
  EXPECT_FALSE(Answer());
  const std::vector<std::string> log = folder_.TakeLog();
  // Taking the last two elements of a shorter span would be undefined, so the test has to stop
  // here if lines are missing.
  ASSERT_GE(log.size(), 2);
  EXPECT_THAT(std::span(log).last(2), testing::ElementsAre("? Session handshake failure", "  Terminating call"));
}

TEST_F(SessionDriverTest, TwoEscapesInARowOrAnInteractiveClientAskForTheBbs) {
  // The hook gets an empty handler, as these tests don't look at what it does with outbound mail.
  g_discard_outbound_hook.Wire([](auto...) {});
  for (const std::string keys : {"\x1B\x1B", "**EMSI_CLIFA8C"}) {
    // The clock isn't reset between the two rounds, so each one measures from its own start.
    const int64_t start = clock_.ElapsedMs();
    peer_.NewCall();
    // An x between the two Escapes breaks the pair. The prompt therefore comes again after the
    // carriage return, and the keys of this round are sent to that second prompt.
    peer_.Await("Press <Esc> twice for The Dock").Send("\x1Bx\x1B").Pause(1000).Send("\r");
    peer_.Await("Press <Esc> twice").Send(keys).Await("The Dock is being loaded.\r\n\n").HangUp();
    EXPECT_FALSE(Answer());
    EXPECT_LT(clock_.ElapsedMs() - start, 8000);
    EXPECT_THAT(folder_.TakeLog(), HasLine("+ Incoming call at 33600 BPS"));
  }
  EXPECT_EQ(g_statistics.Today.NonMailCalls, 2);
}

TEST_F(SessionDriverTest, HumanCallersAreToldWhyTheyAreRefused) {
  g_mailer.HandshakeSeconds = 2;
  g_mailer.Bbs.LowestSpeed = 2400;
  // The rows show which reason wins. At 300 BPS a caller is below the limit of 2400, but a
  // mail-only system says so first; an event that bars users is named before the general refusal,
  // which is left for the last row.
  const struct {
    int Rate;
    bool MailOnly, Refused, EventAllows;
    std::string Message, Line;
  } cases[] = {
      {300, false, false, true, "This system does not support interactive calls at 300BPS. Please hang up.\r",
       "+ Rejecting incoming call at 300 BPS"},
      {300, true, true, true, "Mail-only system. Please hang up.\r", "+ Rejecting human caller"},
      {kRate, false, true, false, "Processing network mail only. Please hang up.\r", "+ Rejecting human caller"},
      {kRate, false, true, true, "The system does not allow human callers right now.\r", "+ Rejecting human caller"},
  };
  for (const auto& c : cases) {
    g_mailer.Options.Set(MailerOption::kMailOnly, c.MailOnly);
    g_human_callers.RefuseHumanCallers = c.Refused;
    g_events.Record.EventFlags.Set(EventFlag::kAllowUsers, c.EventAllows);
    peer_.NewCall();
    // The caller still asks for the BBS with two Escapes after the message, which must not help
    // him.
    peer_.Await(c.Message).Send("\x1B\x1B");
    EXPECT_FALSE(Answer(c.Rate));
    EXPECT_FALSE(ComCarrier());
    EXPECT_THAT(folder_.TakeLog(), HasLine(c.Line));
  }
}

TEST_F(SessionDriverTest, ARefusalTextGivesWayToAMailerWhateverItsSpeed) {
  g_mailer.Bbs.LowestSpeed = 2400;
  // At ten bits a character, 3000 blanks take 100 seconds at 300 BPS, so the limit of two seconds
  // below leaves no room for the whole text.
  g_mailer.Bbs.TooSlowFile = folder_.Write("SLOW.TXT", "Too slow." + std::string(3000, ' '));
  peer_.Await("Too slow.").Send("x" + kTsync + kTsync + kTsync);
  EXPECT_TRUE(Answer(300));
  EXPECT_LT(clock_.ElapsedMs(), 2000);
  EXPECT_THAT(peer_.Heard(), Not(HasSubstr("Please hang up")));
}

TEST_F(SessionDriverTest, ACallerFallsBackToFts1WhenTheRemoteAsksForAFileOrSaysNothing) {
  // The CC inside "ACCESS" must not pass for two block requests, even with a pause right behind
  // it, and the offers go out again. "CxC" isn't a pair either; the 15 that follows is NAK, with
  // which an XMODEM receiver asks for a block.
  peer_.Await("\r")
      .Send("Welcome\r")
      .Await(kEveryOffer)
      .Send("ACC")
      .Pause(500)
      .Send("ESS")
      .Await(kEveryOffer)
      .Send("CxC")
      .Pause(500)
      .Send("\x15");
  ASSERT_TRUE(CallAlpha());
  EXPECT_EQ(g_session.Type, SessionType::kFts1);
  EXPECT_FALSE(g_session.NoResponse);

  peer_.NewCall();
  peer_.Await("\r").Send("Welcome\r").Await(kEveryOffer).Send("CC");
  ASSERT_TRUE(CallAlpha());
  EXPECT_FALSE(g_session.NoResponse);

  peer_.NewCall();
  peer_.Await("\r").Send("Welcome\r");
  ASSERT_TRUE(CallAlpha());
  // FTS-1 is tried after plain silence too, but the session is marked, unlike after a request from
  // the remote.
  EXPECT_TRUE(g_session.NoResponse);
}

TEST_F(SessionDriverTest, ThePasswordRecordSwitchesOffersOff) {
  WritePasswords(folder_, {{kAlpha, "", PasswordFlag::kNoEmsi | PasswordFlag::kNoYooHoo | PasswordFlag::kNoFts1}});
  peer_.Await("\r").Send("Welcome\r**EMSI_REQA77E\r");
  EXPECT_FALSE(CallAlpha());
  // With the three kinds of session barred, even a direct EMSI request from the remote gets no
  // answer, and just the first carriage return was ever sent.
  EXPECT_EQ(peer_.Heard(), "\r");
  EXPECT_THAT(folder_.TakeLog(), HasLine("? Fatal timeout, session aborted"));
}

TEST_F(SessionDriverTest, APlacedCallEndsOnSilenceCarrierLossOrEsc) {
  EXPECT_FALSE(CallAlpha());
  EXPECT_FALSE(ComCarrier());
  EXPECT_THAT(folder_.TakeLog(), HasLine("? No response from remote system"));

  peer_.NewCall();
  peer_.Await(" \r").HangUp();
  EXPECT_FALSE(CallAlpha());
  EXPECT_THAT(folder_.TakeLog(), HasLine("? Carrier lost"));
  // Both the silent remote and the lost carrier count as failed sessions.
  EXPECT_EQ(g_statistics.Today.FailedSessions, 2);

  peer_.NewCall();
  InjectKeys({Key::kEsc});
  EXPECT_FALSE(CallAlpha());
  EXPECT_TRUE(g_call.OperatorAbort);
  EXPECT_FALSE(ComCarrier());
}

TEST_F(SessionDriverTest, TheCallerFileHasItsFixedLayout) {
  g_port.ComCurrentRate = 9600;
  g_loop.CallerIdText = "~Ann_Archer";
  ASSERT_TRUE(WriteCallerFile());

  // The s suffix keeps the zero bytes; a plain literal would end after its first byte. The resize
  // calls fill up with zeros, which puts the caller ID at offset 273, with its underscore turned
  // into a blank, and makes the record 1040 bytes long.
  std::string expected = "\x01\0\x72\x97\xD6\x34\0\xC2\x01\0\x80\x25\0\0\x01\0\x60\x27"s + "CONNECT 33600/ARQ";
  expected.resize(273);
  expected += "~Ann Archer";
  expected.resize(1040);
  EXPECT_EQ(folder_.Read("SYS/CALLER.0"), expected);
}

}  // namespace
}  // namespace qx::test
