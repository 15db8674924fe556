// A stranger's packet, followed from the inbound directory to the end of the next sessions.
#include "foundation/files/file_ops.h"
#include "foundation/files/kes_file.h"
#include "foundation/status/call_state.h"
#include "mail/outbound/outbound_state.h"
#include "mail/outbound/preparation.h"
#include "mail/outbound/routing.h"
#include "mail/queue/file_queue.h"
#include "mail/send/packer.h"
#include "mail/send/post_session_update.h"
#include "mail/send/send_list.h"
#include "mail/unpack/unpack_fixture.h"
#include "startup/config/mailer_setup.h"
#include "support/test_nodelist.h"

namespace qx {
namespace {

using enum MsgAttribute;
using testing::HasSubstr;
using testing::Not;

constexpr NetAddress kAccomplice{2, 280, 2, 0};

// Whether the folder is scanned between unpacking and routing, which decides who makes the index entries.
class HostilePacketTest : public test::UnpackFixture, public testing::WithParamInterface<bool> {
 protected:
  // The attribute and the FLAGS line are the sender's own claims: the message poses as local and
  // asks for special treatment of its file and its route. None of this may take effect here.
  static test::TestMessage ToAccomplice(Flags<MsgAttribute> attribute, const std::string& subject) {
    return {.Origin = test::kSender,
            .Destination = kAccomplice,
            .Attribute = attribute | kLocal,
            .Subject = subject,
            .Text = "\1FLAGS KFS IMM DIR\rForwarded\r"};
  }

  // Lets the accomplice call and take all there is, and returns the packets. Nothing else may be on offer.
  static std::string PickUpEverything() {
    // Two settings open the way for whatever could leak: the remote presents the accomplice's
    // address, and it accepts requests.
    g_call.RemoteAkas = {{.Address = kAccomplice}};
    g_session.RemoteTakesRequests = true;
    EXPECT_TRUE(PackMailForRemote(StatusMode::kActivity, PackScope::kAllWaitingMail));
    std::string packets;
    std::vector<SendListEntry> entries = g_send_list->Collect(SendCategory::kAll).value();
    for (SendListEntry& entry : entries) {
      // Entries must be packets; a file or a request on offer fails the test and is named in the
      // message.
      EXPECT_TRUE(entry.Flags.Has(SendFlag::kPacket)) << entry.FileName;
      packets += AsText(ReadWholeFile(entry.FileName).value_or(Bytes()));
      // Marking each entry as sent makes PostSessionUpdate treat the session as a full success,
      // which is when files marked for deletion would go. The packets must therefore be read
      // before that.
      EXPECT_TRUE(g_send_list->SendListSetFlags(entry, SendFlag::kAttempted | SendFlag::kSent));
    }
    PostSessionUpdate(AfterUpdate::kExit);
    // Both lists are given up so that the next session builds its offer afresh.
    DisposeSendList();
    DisposeFileQueue();
    return packets;
  }
};

TEST_P(HostilePacketTest, SendsDeletesRequestsAndRunsNothing) {
  test::OpenTestNodelist(folder_.Path("SYS/"));
  // The route file permits everything, so it is not the routing that holds the files back.
  folder_.Write("SYS/ROUTE.QX", "QUALIFY * FORWARD-TO * FILES-TO * DIRECT *");
  const std::string secret = folder_.Write("SYS/SECRET", "secret");
  // The current directory is where SECRET lies, so a name without a path would reach it too.
  ASSERT_TRUE(ChangeDirectory(folder_.Path("SYS")));
  g_mailer.ServerPassword = ServerPasswordCheck::Of("RIGHT");
  ControlOutboundState(OutboundAction::kRescan);

  test::TestMessage forged = ToAccomplice({}, "Forged");
  forged.Origin = test::kOwnAddress;
  test::TestMessage request = ForUs("%SEMAPHORE RAN\r");
  request.To = "QXSERVER";
  const std::string packet = test::MakePacket(
      {ToAccomplice(kFileAttached, "..\\SYS\\SECRET"), ToAccomplice(kFileAttached, secret),
       ToAccomplice(kFileAttached, "x SECRET"), ToAccomplice(kFileUpdateRequest, secret),
       ToAccomplice(kFileRequest, "FILES"), ToAccomplice(kFileAttached | kFileRequest, "*"), forged, request});
  Receive("x SECRET", "X SECRET");
  Receive("1.pkt", "1.$00", packet);
  // The same messages come again in a packet that no session listed. The replacement text has the
  // same length, so the packet keeps its layout.
  folder_.Write("IN/UNLISTED.PKT", ReplaceAll(packet, "x SECRET", "/ SECRET"));
  Unpack();
  if (GetParam()) ControlOutboundState(OutboundAction::kRescan);
  PrepareOutboundMail();
  std::string sent = PickUpEverything();
  // The second round offers whatever the first left behind, this time from an index read anew from
  // the folder.
  ControlOutboundState(OutboundAction::kRescan);
  PrepareOutboundMail();
  sent += PickUpEverything();

  // Honest transit mail has to arrive, or the checks below would pass merely because nothing was
  // sent. The message that poses as ours must not go out.
  EXPECT_THAT(sent, HasSubstr("Forwarded"));
  EXPECT_THAT(sent, Not(HasSubstr("Forged")));
  EXPECT_EQ(folder_.Read("SYS/SECRET"), "secret");
  EXPECT_FALSE(folder_.Exists("SYS/RAN"));
  EXPECT_THAT(folder_.TakeLog(), testing::Contains("? Incorrect password, request ignored"));
}

// A request would go direct, so a stranger's may not pass for one on its way through here.
TEST_P(HostilePacketTest, ARequestInTransitNeedsLeaveToBeForwarded) {
  test::OpenTestNodelist(folder_.Path("SYS/"));
  // Unlike the route file above, this one has no FORWARD-TO, so transit mail lacks the permission
  // it needs.
  folder_.Write("SYS/ROUTE.QX", "QUALIFY *");
  ASSERT_TRUE(ChangeDirectory(folder_.Path("SYS")));
  ControlOutboundState(OutboundAction::kRescan);

  Receive("1.pkt", "1.$00",
          test::MakePacket({ToAccomplice(kFileRequest, "FILES"), ToAccomplice(kFileUpdateRequest, "/etc/*")}));
  Unpack();
  if (GetParam()) ControlOutboundState(OutboundAction::kRescan);
  PrepareOutboundMail();

  ASSERT_EQ(g_netmail_index.Count(), 2U);
  for (const OutboundMsgEntry& entry : g_netmail_index.Entries()) {
    // Both messages stay in the index, but as plain mail: the request attributes are gone, and the
    // messages wait for pickup.
    EXPECT_FALSE(entry.Attribute.Has(kRequestAttributes)) << entry.Number;
    EXPECT_TRUE(entry.RouteFlags.HasAll(kAwaitingPickup)) << entry.Number;
  }
}

// With false the routing works on the entries that unpacking made, with true on those that a
// rescan made from the stored files. Both ways must give the same protection.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutRescan, HostilePacketTest, testing::Bool());

}  // namespace
}  // namespace qx
