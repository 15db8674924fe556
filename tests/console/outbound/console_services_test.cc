/*
 * Drives the outbound screen with queued operator input and then checks what became of the
 * bundles, the netmail index and the OUT directory. The bundle table and the index are globals, so
 * a test first builds its failed bundles or waiting messages there, queues the keys, and only then
 * runs the screen. Checks of a bundle go through the active one, which has to be opened first.
 * File faults are injected for the paths where a bundle cannot be read or written.
 */
#include "console/outbound/console_services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console/outbound/bundle_edits.h"
#include "console/waiting_mailer.h"
#include "foundation/input/keyboard.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/store/netmail_index.h"
#include "support/catch_exit.h"
#include "support/file_faults.h"

namespace qx {
namespace {

using enum BundleStatus;

constexpr NetAddress kAlpha{2, 280, 1, 0};
constexpr NetAddress kBravo{2, 280, 2, 0};

class ConsoleServicesTest : public test::WaitingMailerTest {
 protected:
  // The index outlives a single test, so it is emptied here before messages are added.
  ConsoleServicesTest() { g_netmail_index.Reset(10); }

  // Writes the message file and enters the same number, destination and attributes in the index,
  // because the screen needs both to agree. A failed assertion leaves only this helper, not the
  // calling test.
  void AddMessage(uint32_t number, Flags<MsgAttribute> attribute, const std::string& subject = "Hello") const {
    folder_.WriteMessage(number, {.Destination = kBravo, .Attribute = attribute, .Subject = subject});
    ASSERT_TRUE(g_netmail_index.AddMsgEntry(
        {.Destination = kBravo, .RouteTo = kBravo, .Attribute = attribute, .Number = number}));
  }

  // A poll that was given up.
  static void AddFailedBundle(const BundleDestination& destination) {
    ASSERT_TRUE(g_bundles.OpenBundleBySlot(*ForcePollBundle(destination)));
    // FailedSessions is part of the file header and needs the explicit write. Status and Attempts
    // belong to the active table entry and are changed while the bundle is still open.
    g_bundles.File().Header().FailedSessions = 4;
    ASSERT_TRUE(g_bundles.File().BundleWriteHeader());
    g_bundles.Active().Status |= kFinished | kHold;
    g_bundles.Active().Attempts = 9;
    g_bundles.CloseActiveBundle();
  }

  // Leaves the bundle open on purpose: callers go on to read g_bundles.Active() and the bundle
  // file.
  static void ExpectFreshStart(const NetAddress& address) {
    ASSERT_TRUE(g_bundles.OpenBundleForAddress(BundleSearch::kAny, address));
    EXPECT_TRUE(g_bundles.Active().IsLive());
    EXPECT_EQ(g_bundles.Active().Attempts, 0);
    EXPECT_EQ(g_bundles.File().Header().FailedSessions, 0);
  }
};

TEST_F(ConsoleServicesTest, APollRevivesAFailedBundleAndReplacesItsScript) {
  AddFailedBundle({kBravo, "OLD"});
  operator_.Sees("Failed   Bravo Station                2:280/2                       *    9").Press(Key::kEnter);
  RunConsoleServices(ServicesStart::kForcePoll);
  ExpectFreshStart(kBravo);
  // One used slot means the failed bundle was taken up again instead of a second being made. The
  // exact status below shows that kFinished and kHold are gone, and the missing script record that
  // OLD did not survive a poll without a script.
  EXPECT_EQ(g_bundles.Table().SlotsUsed(), 1);
  EXPECT_EQ(g_bundles.Active().Status, kInUse);
  EXPECT_FALSE(g_bundles.File().BundleFindRecord(kScriptRecord));
  EXPECT_TRUE(g_pending.MailWaiting && DeadlinePassed(g_loop_timers.DialTimer));
}

TEST_F(ConsoleServicesTest, SendMailBundlesWhatWaitsAndUnpackReleasesIt) {
  AddMessage(1, MsgAttribute::kLocal);
  AddMessage(2, MsgAttribute::kFileRequest, "!ONE !password TWO");
  AddMessage(3, MsgAttribute::kFileAttached, "A !B C");
  AddMessage(4, MsgAttribute::kHoldForPickup);
  AddMessage(5, MsgAttribute::kLocal);
  // The index entry stays, so message 5 is still bundled and is listed as not found.
  folder_.Remove("MSG/5.MSG");

  // The first attempt, answered with r, finds nothing and must leave neither a bundle nor a file
  // in OUT. The second one bundles the mail.
  operator_.Press(Key::kAltF3).Type("2:280/2").Press(Key::kEnter).Type("r").Sees("No new messages found").Type("c");
  operator_.Sees("Inactive").Then([&] { EXPECT_THAT(folder_.List("OUT"), testing::IsEmpty()); });
  operator_.Press(Key::kAltF3).Type("2:280/2").Press(Key::kEnter, 2).Sees("2:280/2                 * * *      0");
  operator_.Press(Key::kEnter).Sees("1      Bob (2:280/2)").Sees("3 File A !B C").Sees("5      (File not found)");
  // Message 4 is on hold and stays out, which leaves 1, 2, 3 and 5. The files are A, !B and C; the
  // requests are !ONE and TWO, with !password not counted as one.
  operator_.Sees("Messages: 4        Files: 3        Requests: 2").Press(Key::kEsc);
  operator_.Press(Key::kF5).Press(Key::kDel).Sees("Inactive").Press(Key::kAltF9);
  RunConsoleServices(ServicesStart::kList);

  // Five entries outside a bundle means that the four bundled messages were released again.
  EXPECT_EQ(g_netmail_index.EntriesWithout(RouteFlag::kInBundle).size(), 5);
  EXPECT_THAT(folder_.List("OUT"), testing::IsEmpty());
  EXPECT_FALSE(g_pending.MailWaiting);
  // Alt-F9 closes the list and stays in the keyboard queue for whoever reads it next.
  EXPECT_EQ(PollKey(), Key::kAltF9);
}

TEST_F(ConsoleServicesTest, StatusAndDestinationChange) {
  AddFailedBundle({kAlpha});
  AddFailedBundle({kBravo});
  // F4 and F2 replace each other, so Alpha ends with kPriority and without kHold. Neither bundle
  // is polled again, yet both lose their failure counts: changing the status or the destination is
  // enough.
  operator_.Press(Key::kF7).Press(Key::kF4).Sees("Hold     Alpha").Press(Key::kF2).Sees("Priority Alpha");
  operator_.Press(Key::kDown).Press(Key::kF6).Type("2:280/10").Press(Key::kEnter).Sees("Hold     Harbour Hub");
  operator_.Press(Key::kEnter).Sees("     n/a Poll").Press(Key::kEsc, 2);
  RunConsoleServices(ServicesStart::kList);
  ExpectFreshStart(kAlpha);
  EXPECT_EQ(g_bundles.Active().Status, kInUse | kPriority);
  ExpectFreshStart({2, 280, 10, 0});
  EXPECT_FALSE(g_bundles.OpenBundleForAddress(BundleSearch::kAny, kBravo));
}

TEST_F(ConsoleServicesTest, ABundleKeepsAnAddressWhicheverWriteOfARedirectionFails) {
  // The number of writes that succeed before the fault: 0 makes the first one fail, 1 the second.
  for (const int good_writes : {0, 1}) {
    const int slot = *ForcePollBundle({kBravo});
    {
      test::FileFaults faults;
      faults.Fail(FileOperation::kWrite, ".QXB", KesErrorCode::kWriteError, good_writes);
      operator_.Sees("Write error").Press(Key::kEsc);
      EXPECT_FALSE(ChangeBundleDestination(slot, {kAlpha}));
    }
    ASSERT_TRUE(g_bundles.OpenBundleBySlot(slot));
    EXPECT_EQ(g_bundles.ActiveAddress(), kBravo);
    // Frees Bravo's bundle so that the next round starts with a new one.
    g_bundles.DeleteActiveBundle();
  }
}

TEST_F(ConsoleServicesTest, TheContentsOfAVeryLargeBundleAreListed) {
  // Polls of one address gather in one bundle, so its contents count 1001 messages.
  for (int poll = 0; poll < 1001; ++poll) ForcePollBundle({kBravo});
  operator_.Press(Key::kEnter).Sees("Messages: 1001 ").Press(Key::kEsc, 2);
  RunConsoleServices(ServicesStart::kList);
}

TEST_F(ConsoleServicesTest, ABundleThatCannotBeReadClosesTheScreenAndOneThatCannotBeWrittenEndsTheMailer) {
  AddFailedBundle({kBravo});
  {
    test::FileFaults faults;
    faults.Fail(FileOperation::kRead, ".QXB", KesErrorCode::kReadError);
    operator_.Sees("Read error").Press(Key::kEsc);
    RunConsoleServices(ServicesStart::kList);
  }
  // The read fault ended with its block, so from here on only writes fail. The poll then ends the
  // program, which is why it runs inside CatchExit.
  test::FileFaults faults;
  faults.Fail(FileOperation::kWrite, ".QXB", KesErrorCode::kWriteError);
  operator_.Sees("Write error").Press(Key::kEsc);
  EXPECT_EQ(test::CatchExit([] { ForcePollBundle({kBravo}); }), ExitReason::kExternalError);
}

}  // namespace
}  // namespace qx
