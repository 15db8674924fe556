/*
 * Checks the way from a stored message to a bundle that can be called. RescanAndPrepare reads the
 * messages into the index; preparation then chooses a system for each by attributes, route file
 * and nodelist, applies the limits of the event, and puts the message in that system's bundle. A
 * message may end in a bundle to be called, in a held one, or in none. Later cases repeat the
 * preparation, make the disk fail, and add mail by hand or during a session. A message's route
 * flags record how far it has come, so clearing them sends it through again.
 */
#include "mail/outbound/preparation.h"

#include <gmock/gmock.h>

#include "foundation/status/event_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/text/strings.h"
#include "mail/history/mail_history.h"
#include "mail/history/undialable.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/bundling.h"
#include "mail/store/netmail_index.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"
#include "support/catch_exit.h"
#include "support/fake_clock.h"
#include "support/file_faults.h"
#include "support/outbound_station.h"

namespace qx {
namespace {

using test::Addr;
using test::Letter;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Mail without kLocal counts as in transit and is deferred unless the route file allows it, so the
// sets below all include it.
constexpr Flags<MsgAttribute> kLocal = MsgAttribute::kLocal;
constexpr Flags<MsgAttribute> kCrash = kLocal | MsgAttribute::kCrash;
constexpr Flags<MsgAttribute> kAttach = kLocal | MsgAttribute::kFileAttached;
constexpr Flags<MsgAttribute> kHeld = kLocal | MsgAttribute::kHoldForPickup;

class PreparationTest : public testing::Test, protected test::OutboundStation {
 protected:
  // What became of a single message.
  std::string Fate(const Letter& letter) {
    WriteMessage(1, letter);
    RescanAndPrepare();
    // Cuts off "2:", so this works only for addresses in a zone of one digit.
    const std::string via = AddressToText(Entry(1).RouteTo).substr(2);
    if (Bundled(via).empty()) return via + " deferred";
    // Looks at slot 1 only, so the bundle of message 1 must be the first one made.
    return via + (g_bundles.Table().Slot(1).IsToBeCalled() ? "" : " held");
  }

  test::FakeClock clock_;
};

TEST_F(PreparationTest, RoutesByAttributesRouteFileAndNodelist) {
  const Letter transit{.To = "290/7", .Attribute = {}, .From = "280/5"};
  // Each row gives extra route lines, a message and its fate. The order of the rules shows in
  // pairs of rows. HOLD names 2:290/0 and catches mail for 290/7, because it looks at the system
  // routed to. NO-ROUTE 2:* still sends a point's mail to its node; only naming the point sends it
  // there directly. Crash mail that cannot be dialled falls back to hub or host, but with a file
  // attached it is held instead.
  const struct {
    const char* Why;
    std::string Routes;
    Letter Message;
    const char* Fate;
  } cases[] = {
      {"own net: hub", "", {"280/101"}, "280/100"},
      {"a point goes by its node's hub", "", {"280/101.2"}, "280/100"},
      {"a hub's point goes to the hub", "", {"280/100.9"}, "280/100"},
      {"hub without phone: host", "", {"280/201"}, "280/0"},
      {"unlisted node: host", "", {"280/999"}, "280/0"},
      {"a hub is not hub-routed", "", {"280/100"}, "280/100"},
      {"other net: host", "", {"290/7"}, "290/0"},
      {"unlisted net", "", {"777/1"}, "777/1 held"},
      {"never through a region", "", {"28/4"}, "28/4 held"},
      {"down", "", {"280/103"}, "280/103 held"},
      {"attaches are not routed", "", {"280/101.2", kAttach}, "280/101"},
      {"our own point", "ROUTE-TO 2:280/1 2:280/*", {"280/1.3"}, "280/1.3 held"},
      {"HOST-ROUTE", "HOST-ROUTE 2:280/*", {"280/101"}, "280/0"},
      {"ROUTE-TO", "ROUTE-TO 2:280/5 2:290/*", {"290/7"}, "280/5"},
      {"ROUTE-FILES", "ROUTE-FILES 2:280/5 2:290/*", {"290/7", kAttach}, "280/5"},
      {"NO-ROUTE", "NO-ROUTE 2:*", {"290/7"}, "290/7"},
      {"NO-ROUTE, private", "NO-ROUTE 2:*", {"280/102"}, "280/100"},
      {"NO-ROUTE, point", "NO-ROUTE 2:*", {"280/101.1"}, "280/101"},
      {"NO-ROUTE, point named", "NO-ROUTE 2:280/101.1", {"280/101.1"}, "280/101.1"},
      {"HOLD", "HOLD 2:290/0", {"290/7"}, "290/0 held"},
      {"a script calls the unlisted", "SCRIPT GO 2:777/1", {"777/1"}, "777/1"},
      {"crash ignores the route file", "ROUTE-TO 2:280/5 2:290/*\r\nHOLD *", {"290/7", kCrash}, "290/7"},
      {"crash, on hold: host", "", {"290/8", kCrash}, "290/0"},
      {"crash, private: hub", "", {"280/102", kCrash}, "280/100"},
      {"crash attach, private", "", {"280/102", kCrash | kAttach}, "280/102 held"},
      {"crash, no number: hub", "", {"280/104", kCrash}, "280/100"},
      {"crash attach, no number", "", {"280/104", kCrash | kAttach}, "280/104 held"},
      {"crash, point: its node", "", {"280/101.1", kCrash}, "280/101"},
      {"crash, point of a private node", "", {"280/102.1", kCrash}, "280/100"},
      {"crash, point of an unlisted node", "", {"280/999.1", kCrash}, "280/0"},
      {"crash, point in an unlisted net", "", {"777/1.1", kCrash}, "777/1 held"},
      {"DIR, point with phone", "", {.To = "280/101.1", .Kludge = "DIR"}, "280/101.1"},
      {"DIR, point without", "", {.To = "280/101.2", .Kludge = "DIR"}, "280/101"},
      {"request", "ROUTE-TO 2:280/5 2:290/*", {"290/7", kLocal | MsgAttribute::kFileRequest}, "290/7"},
      {"hold for pickup", "", {"280/101.2", kHeld}, "280/101.2 deferred"},
      {"in transit", "", transit, "290/7 deferred"},
      {"in transit, allowed", "FORWARD-FOR 2:280/5", transit, "290/0"},
  };
  for (const auto& c : cases) {
    // All systems are qualified, so a deferred message owes it to its own attributes. Without this
    // line the rows would test qualification instead of routing.
    SetRoutes("QUALIFY *\r\n" + c.Routes);
    EXPECT_EQ(Fate(c.Message), c.Fate) << c.Why;
  }

  // Routing through the hub would now mean sending the mail to ourselves, so it goes to the node
  // of the point.
  g_system.AkaTable[1] = Addr("280/100");
  EXPECT_EQ(Fate({"280/101.2"}), "280/101") << "we are the hub";
}

TEST_F(PreparationTest, EventLimitsHoldAllButImmediateMail) {
  g_options.RDebug = true;
  g_mailer.HistoryDays = 7;
  // Only the case with kOnceOnly looks at this call; the others show the same system stopped by
  // cost or by kind of mail.
  AppendMailHistory(CallDirection::kOutbound, {.Address = Addr("290/7"), .DoneForEvent = true});
  const struct {
    EventRecord Event;
    const char* To;
    const char* Trace;
  } cases[] = {
      {{.MaxCost = 40}, "290/7", "2:290/7 is too expensive, Max=40 Cost=50; Held"},
      {{.MinCost = 51}, "290/7", "2:290/7 is too 'cheap', Min=51 Cost=50; Held"},
      {{.EventFlags = EventFlag::kOnceOnly}, "290/7", "2:290/7 already called; Skipped"},
      {{.EventFlags = EventFlag::kCmOnly}, "290/7", "2:290/7 isn't CM; Skipped"},
      {{.EventFlags = EventFlag::kNonCmOnly}, "280/5", "2:280/5 is CM; Skipped"},
  };
  for (const auto& c : cases) {
    g_events.Record = c.Event;
    EXPECT_EQ(Fate({c.To, kCrash}), std::string(c.To) + " held");
    // The trace gives the rule that applied. A call to 2:290/7 costs 50, so it is 10 over a
    // maximum of 40 and 1 short of a minimum of 51.
    EXPECT_THAT(Log(), HasSubstr(std::string("Msg 1: Target system ") + c.Trace));
    EXPECT_THAT(Log(), HasSubstr("Holding mail for 2:" + std::string(c.To) + ": not called in this event\r\n"));
    // The same system and event with immediate mail: none of the five limits holds it.
    EXPECT_EQ(Fate({.To = c.To, .Kludge = "IMM"}), c.To);
  }

  // Both limits at 50 let a call pass, so they are inclusive. The once-only rule does not apply,
  // as the history has a call to 290/7 only.
  g_events.Record = {.EventFlags = EventFlag::kCmOnly | EventFlag::kOnceOnly, .MaxCost = 50, .MinCost = 50};
  EXPECT_EQ(Fate({"280/5", kCrash}), "280/5");
  SetRoutes("QUALIFY 2:290/7");
  // Mail for an unqualified system gets no bundle at all, whereas the event limits above leave it
  // in a held one. Immediate mail passes here too.
  EXPECT_EQ(Fate({"280/5", kCrash}), "280/5 deferred");
  EXPECT_EQ(Fate({.To = "280/5", .Kludge = "IMM"}), "280/5");
}

TEST_F(PreparationTest, TraceFollowsTheSectionOfTheEvent) {
  g_options.RDebug = true;
  SetRoutes("SCHEDULE A 2:*\r\nROUTE-TO 2:280/5 2:280/*\r\nSCHEDULE B 2:290/*");
  g_events.Schedule.ActiveEventTable.push_back({.Tag = 'A', .Number = 1});
  Fate({"280/100"});
  // The event pushed last is the current one, so preparation now follows section B.
  g_events.Schedule.ActiveEventTable.push_back({.Tag = 'B', .Number = 2});
  Fate({"280/100"});

  std::vector<std::string> trace;
  for (const std::string& line : SplitWords(Log(), "\r\n")) {
    // Keeps only what follows the message number, which makes the lines independent of time stamps
    // and of other log entries.
    if (const size_t at = line.find("Msg 1: "); at != std::string::npos) trace.push_back(line.substr(at + 7));
  }
  // Under A the route appears as V:2:280/5. Under B the default applies: the system is a hub
  // itself and cannot be routed through one, so it is its own target and then fails the
  // qualification.
  EXPECT_THAT(trace, ElementsAre("/1/ F:2:280/1 T:2:280/100", "/1/ F:2:280/1 T:2:280/100 V:2:280/5",
                                 "/2/ F:2:280/1 T:2:280/100 V:2:280/5", "/3/ F:2:280/1 T:2:280/100 V:2:280/5",
                                 "/1/ F:2:280/1 T:2:280/100", "/1/ F:2:280/1 T:2:280/100; HUB-ROUTE cannot be applied",
                                 "/1/ F:2:280/1 T:2:280/100 V:2:280/100", "/2/ F:2:280/1 T:2:280/100 V:2:280/100",
                                 "Target system 2:280/100 hasn't been qualified; Skipped",
                                 "/3/ F:2:280/1 T:2:280/100 V:2:280/100"));
}

TEST_F(PreparationTest, PreparingAgainBundlesOnlyWhatIsNew) {
  // ROUTE-TO names our own address for 280/5, yet message 2 must still end in a bundle for 280/5.
  // The POLL line makes a bundle without any message.
  SetRoutes("QUALIFY *\r\nNO-ROUTE 2:290/*\r\nROUTE-TO 2:280/1 2:280/5\r\nPOLL 2:280/201");
  WriteMessage(1, {"290/7"});
  WriteMessage(2, {"280/5"});
  WriteMessage(3, {"280/101", kAttach});
  RescanAndPrepare();
  OutboundMsgEntry late = Entry(1);
  late.Number = 4;
  // A copy of an entry already bundled; without clearing the flags it would pass for bundled as
  // well and be left out.
  late.RouteFlags = {};
  ASSERT_TRUE(g_netmail_index.AddMsgEntry(late));
  PrepareOutboundMail();
  // The second run finds nothing new. It must not add a message or the poll again, as the exact
  // lists below show.
  PrepareOutboundMail();

  EXPECT_THAT(Bundled("290/7"), ElementsAre(1, 4));
  EXPECT_THAT(Bundled("280/5"), ElementsAre(2));
  EXPECT_THAT(Bundled("280/101"), ElementsAre(3));
  // A poll has no message file, so its record carries a number from the range kept apart for such
  // entries.
  EXPECT_THAT(Bundled("280/201"), ElementsAre(kFirstPseudoNumber));
  EXPECT_TRUE(g_pending.MailWaiting);
  EXPECT_FALSE(Exists("SYS/QXSCAN.0"));
}

TEST_F(PreparationTest, CrashMailLiftsTheHoldUnlessTheNodeIsUndialable) {
  SetRoutes("QUALIFY *\r\nHOLD *\r\nSCRIPT go 2:290/0");
  WriteMessage(2, {"290/0", kCrash});
  // Message 1 is routed to 290/0 and shares the bundle of the crash message, which lifts the hold
  // for both.
  EXPECT_EQ(Fate({"290/7"}), "290/0");
  ASSERT_TRUE(g_bundles.OpenBundleBySlot(1));
  EXPECT_TRUE(g_bundles.Active().Status.HasAll(BundleStatus::kCrash | BundleStatus::kHasText));
  // The script name is stored in capitals, although the route file has it in lower case.
  EXPECT_EQ(g_bundles.File().BundleFindRecord(kScriptRecord).value().Text, "GO");

  // One report of the full weight bars the number at once, and from then on even crash mail leaves
  // the bundle on hold.
  ASSERT_TRUE(RecordUndialable(Addr("290/0"), UndialableEntry::kUndialableWeight));
  EXPECT_EQ(Fate({"290/7"}), "290/0 held");
  EXPECT_THAT(Log(), HasSubstr("Undialable node: 2:290/0"));
}

TEST_F(PreparationTest, TheLogSaysOnceWhyASystemsMailIsHeld) {
  SetRoutes("QUALIFY *");
  WriteMessage(2, {"777/1", kCrash});
  WriteMessage(3, {"280/104", kCrash | kAttach});
  EXPECT_EQ(Fate({"777/1", kCrash}), "777/1 held");
  const std::string log = Log();
  for (const std::string line :
       {"Holding mail for 2:777/1: not in the nodelist\r\n", "Holding mail for 2:280/104: no number to dial\r\n"}) {
    EXPECT_THAT(log, HasSubstr(line));
    // Messages 1 and 2 go to the same system, but the first and last place of the line must be the
    // same.
    EXPECT_EQ(log.find(line), log.rfind(line));
  }
}

TEST_F(PreparationTest, SystemsBeyondTheTableWaitWithoutHarmingTheOthers) {
  // Net 777 is not listed, so nothing is routed and each message needs a bundle of its own: 513
  // for 512 slots.
  for (uint32_t n = 1; n <= BundleTable::kMaxSlots + 1; ++n) WriteMessage(n, {"777/" + std::to_string(n)});
  RescanAndPrepare();
  EXPECT_THAT(Bundled("777/512"), ElementsAre(512));
  // The message that found no room keeps no mark of being bundled, so a later preparation can try
  // it again.
  EXPECT_FALSE(Entry(513).RouteFlags.Has(RouteFlag::kInBundle));
  EXPECT_THAT(Log(), HasSubstr("no room for mail to 2:777/513"));
}

TEST_F(PreparationTest, BundleThatCannotBeWrittenReleasesAllItsMessages) {
  WriteMessage(1, {"290/7", kCrash});
  WriteMessage(2, {"290/7", kHeld});
  WriteMessage(3, {"280/5", kCrash});
  RescanAndPrepare();
  // Message 2 waited for pickup and had no bundle. Made crash mail with its flags cleared, it is
  // to be added to the existing bundle of message 1.
  Entry(2).Attribute = kCrash;
  Entry(2).RouteFlags = {};
  {
    // The fault lasts to the end of this block, so the preparation after it can write again.
    test::FileFaults faults;
    faults.Fail(FileOperation::kWrite, ".QXB", KesErrorCode::kDiskFull);
    PrepareOutboundMail();
  }
  // Message 1 was already in the bundle on disk, but it is released together with message 2 when
  // the addition fails.
  EXPECT_THAT(Bundled("290/7"), IsEmpty());
  EXPECT_THAT(Log(), HasSubstr(".QXB: " + KesErrorText(KesErrorCode::kDiskFull)));

  // Both messages are taken up again without a rescan, and the bundle for 280/5 has kept its
  // message.
  PrepareOutboundMail();
  EXPECT_THAT(Bundled("290/7"), ElementsAre(1, 2));
  EXPECT_THAT(Bundled("280/5"), ElementsAre(3));
}

// The count in the header decides when all is sent, so a bundle is of no use without it.
TEST_F(PreparationTest, BundleWhoseHeaderCannotBeRewrittenIsGivenUp) {
  constexpr int kWritesBefore = 3;  // the first header, the address and the message
  WriteMessage(1, {"290/7", kCrash});
  test::FileFaults faults;
  // The first three writes succeed, so the fault strikes when the header is written again with the
  // final count.
  faults.Fail(FileOperation::kWrite, ".QXB", KesErrorCode::kDiskFull, kWritesBefore);
  RescanAndPrepare();
  EXPECT_THAT(Bundled("290/7"), IsEmpty());
  EXPECT_FALSE(Entry(1).RouteFlags.Has(RouteFlag::kInBundle));
}

TEST_F(PreparationTest, BundleWhoseCloseFailsIsGivenUpAndMadeAgain) {
  WriteMessage(1, {"290/7", kCrash});
  WriteMessage(2, {"290/7", kCrash});
  {
    test::FileFaults faults;
    // All writes succeed here. A failed close still means that the data may not have reached the
    // disk, so the bundle cannot be kept.
    faults.Fail(FileOperation::kClose, ".QXB", KesErrorCode::kWriteError);
    RescanAndPrepare();
  }
  EXPECT_THAT(Bundled("290/7"), IsEmpty());
  // A flag left set would keep the message out of the next preparation, although no bundle holds
  // it any more.
  EXPECT_FALSE(Entry(1).RouteFlags.Has(RouteFlag::kInBundle));
  EXPECT_THAT(Log(), HasSubstr(".QXB: " + KesErrorText(KesErrorCode::kWriteError)));

  PrepareOutboundMail();
  EXPECT_THAT(Bundled("290/7"), ElementsAre(1, 2));
}

TEST_F(PreparationTest, ServerRequestsAreNeverBundled) {
  RescanAndPrepare();
  const NetAddress us = g_system.MainAddress();
  // Put straight into the index and addressed to ourselves. Neither the preparation nor a session
  // may make a bundle of it, and finding nothing to bundle counts as success.
  ASSERT_TRUE(g_netmail_index.AddMsgEntry(
      {.Destination = us, .RouteTo = us, .RouteFlags = RouteFlag::kServerRequest, .Number = 1}));
  PrepareOutboundMail();
  EXPECT_TRUE(BundleMessagesForSession(us));
  EXPECT_EQ(g_bundles.Table().SlotsUsed(), 0);
}

TEST_F(PreparationTest, ConsoleAddsWaitingMailByPriorityAndCanReleaseIt) {
  // Qualifies a system that has no mail here, so both messages for the hub are left waiting
  // without a bundle.
  SetRoutes("QUALIFY 2:1/1");
  WriteMessage(1, {"280/100"});
  WriteMessage(2, {"280/100", kHeld | kAttach});
  RescanAndPrepare();
  const NetAddress hub = Addr("280/100");
  ASSERT_TRUE(g_bundles.CreateBundle(hub));
  // Each wider selection adds only what is not bundled yet: no crash mail, then message 1, then
  // the held file attach. The flags describe the mail just added, not the whole bundle.
  EXPECT_EQ(BundleMessagesForAddress(hub, MessageSelection::kCrash)->Added, 0);
  const BundledMessages normal = BundleMessagesForAddress(hub, MessageSelection::kCrashAndNormal).value();
  EXPECT_TRUE(normal.Added == 1 && normal.Mail && !normal.Files);
  const BundledMessages rest = BundleMessagesForAddress(hub, MessageSelection::kAll).value();
  EXPECT_TRUE(rest.Added == 1 && rest.Files && !rest.Requests);
  EXPECT_FALSE(Exists("SYS/QXSCAN.0"));

  // Releases both messages. The session bundling then takes them again, the held one included,
  // since the hub itself is now connected.
  ASSERT_TRUE(UnpackActiveBundle());
  EXPECT_TRUE(BundleMessagesForSession(hub));
  EXPECT_THAT(Bundled("280/100"), ElementsAre(1, 2));
}

TEST_F(PreparationTest, EventWithNothingToCallEndsWhenItAsksTo) {
  Write("SYS/EVENT.QX", std::string(2 * EventRecord::kSize, '\0'));
  g_events.Schedule.ActiveEventTable.push_back({.Tag = 'A', .Number = 1});
  g_events.Record.EventFlags = EventFlag::kEndWhenNoMail;
  // There is a system to call, so the event goes on. The next message leaves only a held bundle,
  // and the event gives way to the default one.
  EXPECT_EQ(Fate({"290/7"}), "290/0");
  EXPECT_FALSE(g_events.Current().IsDefault());
  EXPECT_EQ(Fate({"777/1"}), "777/1 held");
  EXPECT_TRUE(g_events.Current().IsDefault());
}

TEST_F(PreparationTest, MissingRouteFileEndsTheProgram) {
  Remove("SYS/ROUTE.QX");
  // Without a route file no mail can be sent on its way, so the program ends rather than fall back
  // to default routing.
  EXPECT_EQ(test::CatchExit(PrepareOutboundMail), ExitReason::kExternalError);
}

}  // namespace
}  // namespace qx
