/*
 * Checks the exact bytes, DTR changes and pauses that the command sender, the hang-up and the
 * busy-out produce. A test line plays the modem and a fake clock supplies the time. Whenever the
 * code sleeps, the clock's hook runs Observe(), which appends what has happened to one string;
 * Seen() returns that string and empties it, so an expectation covers what came after the previous
 * Seen().
 */
#include "line/modem/modem_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "line/port/port.h"
#include "startup/config/mailer_setup.h"
#include "support/fake_clock.h"
#include "support/test_line.h"

namespace qx {
namespace {

// Writes down what the modem sees: bytes, DTR as "[low]" and "[high]", and "{n}" for a pause of n tenths of a second.
class ModemCommands : public testing::Test {
 protected:
  ModemCommands() {
    g_mailer.Modem = {.DelayTenths = 2, .EscapeCommand = "+++", .BusyCommand = "ATH1|", .HangUpCommand = "ATH0|"};
    clock_.OnSleep([this] { Observe(); });
  }

  std::string Seen() {
    Observe();
    return std::exchange(seen_, "");
  }

  void Observe() {
    std::string event = line_.Received();
    // Bytes are collected before the DTR change is noted, so when both fall between two sleeps the
    // bytes are written first, whatever their real order.
    if (line_.Lines().Dtr != dtr_) {
      dtr_ = !dtr_;
      event += dtr_ ? "[high]" : "[low]";
      // A modem that obeys DTR hangs up here; with obeys_dtr_ false the carrier stays and
      // DropLine() has to go on to stronger means.
      if (!dtr_ && obeys_dtr_) line_.SetCarrier(false);
    }
    // An event happened when the sleep that has just ended began.
    if (!event.empty()) {
      // Times are in milliseconds, so 8500 between two events is written as {85}. The first event
      // after Seen() has no pause before it.
      if (!seen_.empty()) seen_ += "{" + std::to_string((last_sleep_end_ - last_event_) / 100) + "}";
      seen_ += event;
      last_event_ = last_sleep_end_;
    }
    last_sleep_end_ = clock_.ElapsedMs();
  }

  test::TestLine line_{test::TestLine::Start::kOnHook};
  test::FakeClock clock_;
  bool obeys_dtr_ = true;

 private:
  std::string seen_;
  bool dtr_ = true;
  int64_t last_event_ = 0;
  int64_t last_sleep_end_ = 0;
};

TEST_F(ModemCommands, ControlsBecomePausesAndDtrPulses) {
  SendConfiguredCommand("ATZ|~v~^");
  EXPECT_EQ(Seen(), "ATZ\r{10}[low]{10}[high]");
  SendModemCommand("A~~~~~~~~`T<cr><Semicolon><none>|vv^^", Interpret::kYes);
  EXPECT_EQ(Seen(), "A{85}T\r;<none>|v^");
  // Without interpretation the control characters are plain text, but names in angle brackets are
  // still replaced.
  SendModemCommand("~vv^<LF>", Interpret::kNo);
  EXPECT_EQ(Seen(), "~vv^\n");
}

TEST_F(ModemCommands, ALowDtrIsRaisedFirst) {
  SendModemCommand("v", Interpret::kYes);
  SendModemCommand("AT", Interpret::kYes);
  EXPECT_EQ(Seen(), "[low]{1}[high]{2}AT");
}

TEST_F(ModemCommands, AStuckPortIsReopenedAndTheCommandSentAgain) {
  // With CTS off nothing leaves the port, so the loop fills the output buffer until the command
  // finds no room.
  line_.SetCts(false);
  while (ComOutputRoom()) ComPutChar('x');
  clock_.OnSleep([this] {
    // CTS comes back while the port is closed, so the reopened port can send. The queued x's do
    // not reach the modem.
    if (!ComIsOpen()) line_.SetCts(true);
    Observe();
  });
  SendModemCommand("ATZ\r", Interpret::kYes);
  EXPECT_EQ(Seen(), "[low]{5}ATZ\r[high]");
  EXPECT_FALSE(g_modem.ModemPortTimeout);
}

TEST_F(ModemCommands, ACommandIsAbandonedWhenThePortDoesNotComeBack) {
  ComClose();
  setenv("QX_COM1", "/nonexistent", 1);
  SendModemCommand("ATZ\r", Interpret::kYes);
  EXPECT_TRUE(g_modem.ModemPortTimeout);
}

TEST_F(ModemCommands, DropLineTriesCommandsThenDtrThenTheShakeup) {
  DropLine();
  EXPECT_EQ(Seen(), "+++{3}ATH0\r");

  line_.SetCarrier(true);
  DropLine();
  EXPECT_EQ(Seen(), "+++{3}ATH0\r{3}[low]{2}[high]");

  // The DTR drop no longer ends the call: after five seconds two carriage returns follow, then
  // further DTR pulses.
  obeys_dtr_ = false;
  line_.SetCarrier(true);
  DropLine();
  EXPECT_EQ(Seen(), "+++{3}ATH0\r{3}[low]{50}\r\r[high]{11}[low]{10}[high]{10}[low]{10}[high]");
}

TEST_F(ModemCommands, DropLineByDtrOnlySendsNoCommand) {
  g_mailer.Options = MailerOption::kHangUpByDtrOnly;
  DropLine();
  EXPECT_EQ(Seen(), "\r\r");
  line_.SetCarrier(true);
  DropLine();
  EXPECT_EQ(Seen(), "[low]{2}[high]");
}

TEST_F(ModemCommands, ABusyModemIsPutBackOnHookByTheNextCommand) {
  ModemBusyOut();
  // The second call sends nothing, since the modem is already busy.
  ModemBusyOut();
  SendModemCommand("ATA\r", Interpret::kYes);
  EXPECT_EQ(Seen(), "ATH1\r{1}ATH0\r{3}ATA\r");

  // Only a modem on line needs the escape first.
  line_.SetCarrier(true);
  ModemBusyOut();
  ModemUnbusy();
  EXPECT_EQ(Seen(), "+++{3}ATH1\r{1}+++{3}ATH0\r");
  line_.SetCarrier(false);

  g_mailer.Options = MailerOption::kBusyByDtr;
  ModemBusyOut();
  EXPECT_EQ(Seen(), "[low]");
  ModemUnbusy();
  EXPECT_EQ(Seen(), "[high]");
}

}  // namespace
}  // namespace qx
