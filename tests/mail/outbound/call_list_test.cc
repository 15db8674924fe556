/*
 * Checks which bundle is called next, what the outcome of a call does to it, and how long the
 * mailer waits before dialling again. SelectBundleToCall picks a slot, SetCallOutcome gathers
 * outcomes during the call, and ApplyCallOutcome turns them into attempts, hold or finished
 * status; ResetCallOutcome must follow before the next call. The retry delay is tested separately
 * through the dial timer, with a fake clock that stands still between scheduling and measuring.
 */
#include "mail/outbound/call_list.h"

#include <gmock/gmock.h>

#include <set>

#include "foundation/status/event_state.h"
#include "foundation/status/loop_state.h"
#include "mail/history/undialable.h"
#include "mail/outbound/bundle_manager.h"
#include "startup/config/mailer_setup.h"
#include "support/fake_clock.h"
#include "support/outbound_station.h"

namespace qx {
namespace {

using test::Addr;

class CallListTest : public testing::Test {
 protected:
  // Bundles take slots in the order they are added, so in the first case 5/4 sits in slot 4. The
  // bundle is closed again to leave none active when the selection starts.
  static void AddBundle(std::string_view system, uint16_t attempts = 0, Flags<BundleStatus> status = {}) {
    ASSERT_TRUE(g_bundles.CreateBundle(Addr(system)) && g_bundles.File().BundleWriteHeader());
    g_bundles.Active().Attempts = attempts;
    g_bundles.Active().Status.Set(status);
    g_bundles.CloseActiveBundle();
  }

  // Bundles of equal rank can be chosen differently from call to call, so one selection would not
  // show both. The loop ends at once when nothing may be called.
  static std::set<int> SlotsEverChosen() {
    std::set<int> slots;
    for (int i = 0; i < 100 && SelectBundleToCall(); ++i) slots.insert(CallBundleSlot());
    return slots;
  }

  // The bundle is closed before the outcomes are applied, as the packer leaves it.
  static void Call(std::initializer_list<CallOutcome> outcomes, SessionFailure failure = SessionFailure::kCounts) {
    // A bundle on hold or finished fails here, so a case that calls several times also proves that
    // the limit was not reached too early.
    ASSERT_TRUE(SelectBundleToCall());
    for (const CallOutcome outcome : outcomes) SetCallOutcome(outcome);
    g_bundles.CloseActiveBundle();
    EXPECT_TRUE(ApplyCallOutcome(failure));
    // Without this a final outcome would stay in force for the next call.
    ResetCallOutcome();
  }

  static BundleSlot& First() { return g_bundles.Table().Slot(1); }

  test::FakeClock clock_;
  test::OutboundStation station_;
};

TEST_F(CallListTest, PriorityComesFirstThenFewestAttempts) {
  AddBundle("5/1", 0, BundleStatus::kHold);
  AddBundle("5/2", 0, BundleStatus::kFinished);
  EXPECT_THAT(SlotsEverChosen(), testing::IsEmpty());
  AddBundle("5/3", 2);
  AddBundle("5/4");
  AddBundle("5/5");
  EXPECT_THAT(SlotsEverChosen(), testing::ElementsAre(4, 5));
  // A priority bundle with 5 attempts goes before normal ones with none. Slot 7 loses with 6
  // attempts, and slot 8 has nothing left to send.
  AddBundle("5/6", 5, BundleStatus::kPriority);
  AddBundle("5/7", 6, BundleStatus::kPriority);
  AddBundle("5/8", 0, BundleStatus::kPriority | BundleStatus::kAllSent);
  EXPECT_THAT(SlotsEverChosen(), testing::ElementsAre(6));
}

TEST_F(CallListTest, FailedDialsHoldTheBundleBeyondTheLimit) {
  g_mailer.BusyRetries = 3;
  AddBundle("280/5");
  // Three retries are allowed; the fourth failure is the first beyond the limit.
  for (int i = 0; i < 4; ++i) Call({CallOutcome::kNoConnection});
  EXPECT_TRUE(First().Status.Has(BundleStatus::kHold));
}

TEST_F(CallListTest, FailedSessionsFinishTheBundleBeyondTheLimit) {
  g_mailer.FailedSessionLimit = 1;
  AddBundle("280/5");
  // The excused failure is not counted, so it takes two more to exceed the limit of 1.
  Call({CallOutcome::kSessionFailed}, SessionFailure::kExcused);
  Call({CallOutcome::kSessionFailed});
  Call({CallOutcome::kSessionFailed});
  EXPECT_TRUE(First().Status.Has(BundleStatus::kFinished));
  EXPECT_EQ(IsNodeDialable(Addr("280/5")), Dialability::kDialable);
}

TEST_F(CallListTest, HoldIsKeptBesideTheOutcomeAndFinalOutcomesStay) {
  g_mailer.BusyRetries = 9;
  AddBundle("280/5");
  Call({CallOutcome::kHold, CallOutcome::kNoConnection});
  EXPECT_TRUE(First().Status.Has(BundleStatus::kHold));
  EXPECT_EQ(First().Attempts, 1);

  // A held bundle would not be selected for the second call.
  First().Status.Clear(BundleStatus::kHold);
  // The later outcomes, kNone among them, do not replace kUndialable, and the excuse for a failed
  // session does not soften it.
  Call({CallOutcome::kUndialable, CallOutcome::kSessionFailed, CallOutcome::kNone}, SessionFailure::kExcused);
  EXPECT_TRUE(First().Status.Has(BundleStatus::kFinished));
  EXPECT_EQ(IsNodeDialable(Addr("280/5")), Dialability::kUndialable);
}

TEST_F(CallListTest, RetryDelayStaysWithinItsSpread) {
  // Bounds are in tenths of a second. The delay spreads less than 15 s either way: 60 s gives 451
  // to 749. A delay set by the event replaces the configured one, 3 s is the least, and 3540 s the
  // most: 3600 is first cut to 3540, giving 35251 at the low end, and the upper half of the spread
  // is cut off at 35400.
  const struct {
    uint8_t Configured;
    uint16_t OfEvent;
    int64_t LeastTenths;
    int64_t MostTenths;
  } cases[] = {{0, 0, 30, 149}, {60, 0, 451, 749}, {60, 300, 2851, 3149}, {60, 3600, 35251, 35400}};
  for (const auto& c : cases) {
    g_mailer.RetryDelaySeconds = c.Configured;
    g_events.Record.RetryDelay = c.OfEvent;
    for (int i = 0; i < 300; ++i) {
      ScheduleNextCall(CallDelay::kUnlessPrioritised);
      const int64_t tenths = (*g_loop_timers.DialTimer.AtMs - NowMs()) / kMsPerTenth;
      ASSERT_TRUE(tenths >= c.LeastTenths && tenths <= c.MostTenths) << tenths;
    }
  }

  g_events.Record.EventFlags = EventFlag::kPrioritizeOutbound | EventFlag::kDelayFirstCall;
  ScheduleNextCall(CallDelay::kUnlessPrioritised);
  // The loop left a timer still running, so a passed deadline shows that the priority replaced it.
  EXPECT_TRUE(DeadlinePassed(g_loop_timers.DialTimer));
  ScheduleFirstCall();
  EXPECT_FALSE(DeadlinePassed(g_loop_timers.DialTimer));
}

}  // namespace
}  // namespace qx
