/*
 * Checks the rules that decide what a session may do: when file requests are open, whether they
 * wait or are refused, which addresses the route file denies, and which flags the modem's connect
 * line yields. The rules read global setup and session state, so each test sets the globals first
 * and then asks. The tables run from a common starting state, and a failure prints the index of
 * its case.
 */
#include "session/handshake/session_policy.h"

#include <functional>

#include "mail/route/route_table.h"
#include "session/handshake/flag_lists.h"
#include "session/session_fixture.h"

namespace qx::test {
namespace {

TEST(SessionPolicy, TheRequestWindowMaySpanMidnightAndSkipDays) {
  FakeClock clock;
  g_mailer.Requests.Options = RequestFlag::kTimeWindow;
  const struct {
    TimeWindow Window;
    Flags<RequestDay> Days;
    int Hour, Minute, Offset;
    bool Open;
  } cases[] = {
      {{22, 0, 6, 0}, RequestDay::kEveryDay, 23, 30, 0, true},
      {{22, 0, 6, 0}, RequestDay::kEveryDay, 5, 59, 0, true},
      {{22, 0, 6, 0}, RequestDay::kEveryDay, 5, 59, 61, false},
      {{22, 0, 6, 0}, RequestDay::kEveryDay, 12, 0, 0, false},
      {{8, 0, 8, 0}, RequestDay::kEveryDay, 3, 0, 0, true},
      {{8, 0, 9, 0}, RequestDay::kEveryDay, 7, 59, 0, false},
      {{22, 0, 6, 0}, RequestDay::kSunday, 23, 30, 0, false},
      {{22, 0, 6, 0}, RequestDay::kSunday, 23, 30, 3600, true},
  };
  for (const auto& c : cases) {
    clock.Set({1998, 2, 7, c.Hour, c.Minute, 0});  // A Saturday.
    g_mailer.Requests.Window = c.Window;
    g_mailer.Requests.Days = c.Days;
    // The loop must go by reference, or this subtraction would not give the index.
    EXPECT_EQ(RequestTimeWindowOpen(c.Offset), c.Open) << &c - cases;
  }
}

TEST(SessionPolicy, TellsRequestsThatMustWaitFromThoseThatAreRefused) {
  // A reference, so the changes below reach the global setup itself.
  RequestSetup& setup = g_mailer.Requests;
  const struct {
    std::function<void()> Change;
    bool Allowed, Refused;
  } cases[] = {
      {[] {}, true, false},
      {[] { g_session.SecureSession = false; }, false, false},
      {[] { g_call.WeCalled = true; }, false, false},
      {[] { g_events.Record.EventFlags.Clear(EventFlag::kAllowRequests); }, false, false},
      {[&] { setup.MinimumSpeed = 9601; }, false, false},
      {[&] { setup.Options = RequestFlag::kRequestsOff; }, false, true},
      {[&] { setup.Options = RequestFlag::kListedSystemsOnly; }, false, true},
      {[] { g_session.DeniedAddresses = true; }, false, true},
      {[] { g_session.RequestsRefusedForRemote = true; }, false, true},
  };
  for (const auto& c : cases) {
    // All state is put back before each change, so that a case fails for its own reason alone.
    setup = {.MinimumSpeed = 9600, .SecureAliasFile = "ALIAS.LST"};
    g_call.WeCalled = false;
    g_session = {.SecureSession = true};
    g_events.Record.EventFlags = EventFlag::kAllowRequests | EventFlag::kAllowPickup;
    c.Change();
    EXPECT_EQ(RequestsAllowedNow(9600), c.Allowed) << &c - cases;
    EXPECT_EQ(RequestsRefused(), c.Refused) << &c - cases;
  }
}

TEST(SessionPolicy, MarksTheAddressesThatTheRouteFileDenies) {
  MailFolder folder;
  g_call.RemoteAkas = {{kAlpha}, {kBravo}};
  ApplySessionDeny("CM");
  EXPECT_FALSE(g_session.DeniedAddresses);

  folder.Write("SYS/ROUTE.QX", "DENY 2:280/2\r\n");
  // The text file has to be compiled before its DENY line takes effect.
  ASSERT_TRUE(RouteTable().Open(RouteTable::Compile::kWhenStale, kDefaultEventTag));
  ApplySessionDeny("CM");
  // One denied address marks the session, while the address list shows which one it was.
  EXPECT_TRUE(g_session.DeniedAddresses);
  EXPECT_FALSE(g_call.RemoteAkas[0].Denied);
  EXPECT_TRUE(g_call.RemoteAkas[1].Denied);
}

TEST(FlagLists, ComeFromTheConnectLineAndJoinWithCommasAround) {
  EXPECT_EQ(ModemFlagsFromConnect("CONNECT 14400/ARQ/HST/V42B", 14400), "H14,V42B");
  // The speed decides the flag: V32 at 14400 is reported as V32B, at 9600 as V32.
  EXPECT_EQ(ModemFlagsFromConnect("CONNECT 14400/V32/MNP", 14400), "MNP,V32B");
  EXPECT_EQ(ModemFlagsFromConnect("CONNECT 9600/V32", 9600), "V32");
  EXPECT_EQ(JoinFlagLists({",CM,XA,", "", "V32B"}), ",CM,XA,V32B,");
  // Lists without a flag give an empty string, not a lone comma.
  EXPECT_EQ(JoinFlagLists({",", ""}), "");
}

}  // namespace
}  // namespace qx::test
