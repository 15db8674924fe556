/*
 * Checks that the outbound state survives one restart without a rescan, and is thrown away when it
 * can no longer be relied on. RunAndExit plays a session up to the save at exit;
 * StartsWithoutRescan plays the next start and tells whether the caches were accepted. Loading
 * uses the caches up, so each case needs its own save first. The last case covers the summary line
 * in the log, which also decides whether the event may end.
 */
#include "mail/outbound/outbound_state.h"

#include <gmock/gmock.h>

#include <functional>

#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/status/event_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/text/strings.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/store/netmail_index.h"
#include "startup/config/options.h"
#include "startup/semaphores.h"
#include "support/fake_clock.h"
#include "support/file_faults.h"
#include "support/outbound_station.h"

namespace qx {
namespace {

constexpr char kMsgCache[] = "SYS/QXMSGINF.QX$";
constexpr char kBundleCache[] = "OUT/QXBDLINF.QX$";

class OutboundStateTest : public testing::Test, protected test::OutboundStation {
 protected:
  // Leaves two bundles: message 4 goes to the host 290/0, message 9 directly to 280/5. The 7
  // attempts in slot 2 are a mark that a fresh rescan would not reproduce.
  void RunAndExit() {
    Write("SYS/EVENT.QX", "events");
    WriteMessage(4, {"290/7"});
    WriteMessage(9, {.To = "280/5", .Kludge = "IMM"});
    TouchRescanSemaphores();
    // As the rescan that follows a change of any of them would see them, so that no case spoils the next.
    g_semaphores.SeenTimes = CurrentRescanTimes();
    RescanAndPrepare();
    g_bundles.Table().Slot(2).Attempts = 7;
    ControlOutboundState(OutboundAction::kSave);
  }

  static bool StartsWithoutRescan() {
    // Cleared first, so that afterwards the flag shows only what loading asked for.
    g_pending.OutboundRescanPending = false;
    ControlOutboundState(OutboundAction::kLoad);
    return !g_pending.OutboundRescanPending;
  }

  // Overwrites bytes without changing the length, then puts the old file time back, so that only
  // the content can give the damage away.
  void Patch(const char* name, size_t offset, std::string_view bytes) {
    const UnixTime time = KesGetFileTime(Path(name)).value();
    Write(name, Read(name).replace(offset, bytes.size(), bytes));
    KesFile file;
    ASSERT_TRUE(KesFileOpen(Path(name), kUpdateDenyNone, file) && KesFileSetTime(file, time));
  }

  test::FakeClock clock_;
};

TEST_F(OutboundStateTest, CachesCarryTheStateOverOneRestart) {
  RunAndExit();
  const auto entry = Entry(9).Encode();
  const std::string messages = Read(kMsgCache);
  ASSERT_EQ(messages.size(), 24 + 2 * 42);
  // Entries of 42 bytes are stored in halves: the first 21 bytes of all entries, then the last 21
  // of all. The second entry thus begins at 24 + 21 and continues at 24 + 42 + 21 = 24 + 63.
  EXPECT_EQ(messages.substr(24 + 21, 21) + messages.substr(24 + 63), AsText(entry));
  ASSERT_EQ(Read(kBundleCache).size(), 4118);
  EXPECT_EQ(Read(kBundleCache)[24], 7);

  ASSERT_TRUE(StartsWithoutRescan());
  EXPECT_EQ(Entry(9).Encode(), entry);
  EXPECT_EQ(g_bundles.Table().Slot(2).Attempts, 7);
  EXPECT_THAT(Bundled("290/0"), testing::ElementsAre(4));

  // The first start has removed the caches. The second begins with an empty index and deletes the
  // bundle files left over, since no slot refers to them any more.
  EXPECT_FALSE(StartsWithoutRescan());
  EXPECT_EQ(g_netmail_index.Count(), 0);
  EXPECT_FALSE(KesFileMatchExists(Path("OUT/*.QXB")));
}

TEST_F(OutboundStateTest, StaleOrDamagedCachesAskForARescan) {
  // The patches write low bytes first: 3 at offset 12 claims three entries where the file has room
  // for two, and \1\2 at offset 10 reads as 1 + 2 * 256 = 513. ForceRescan stays set once its case
  // has run, so a case added behind it would ask for a rescan whatever it spoiled.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"route file", [&] { KesTouchFile(Path("SYS/ROUTE.QX")); }},
      {"event file", [&] { KesTouchFile(Path("SYS/EVENT.QX")); }},
      {"rescan semaphore", [&] { KesTouchFile(Path("SYS/QXRESCAN.NOW")); }},
      {"rescan semaphore of the folder", [&] { KesTouchFile(Path("MSG/QXRESCAN.NOW")); }},
      {"other event", [] { ++g_events.Schedule.ActiveEventTable.back().Number; }},
      {"signature", [&] { Patch(kMsgCache, 0, "Z"); }},
      {"more entries than room", [&] { Patch(kMsgCache, 10, "\1"); }},
      {"more entries than bytes", [&] { Patch(kMsgCache, 12, "\3"); }},
      {"513 slots", [&] { Patch(kBundleCache, 10, "\1\2"); }},
      {"FORCERESCAN", [] { g_options.ForceRescan = true; }},
  };
  for (const auto& [why, spoil] : cases) {
    RunAndExit();
    ASSERT_TRUE(Exists(kMsgCache));
    spoil();
    EXPECT_FALSE(StartsWithoutRescan()) << why;
    // The two caches describe one state, so a fault in either of them removes both.
    EXPECT_FALSE(Exists(kMsgCache) || Exists(kBundleCache)) << why;
  }
}

TEST_F(OutboundStateTest, FailedSaveLeavesNoCache) {
  test::FileFaults faults;
  // Only the message cache fails to be written, but a bundle cache without it would be of no use
  // and must not remain.
  faults.Fail(FileOperation::kWrite, kMsgCache, KesErrorCode::kDiskFull);
  RunAndExit();
  EXPECT_FALSE(Exists(kMsgCache) || Exists(kBundleCache) || Exists("OUT/QXFILINF.QX$"));
  EXPECT_THAT(Log(), testing::HasSubstr("QXMSGINF.QX$"));
}

TEST_F(OutboundStateTest, SummaryCountsBundlesAndLockedMessages) {
  std::vector<BundleSlot>& slots = g_bundles.Table().Slots;
  g_events.Schedule.ActiveEventTable.push_back({.Tag = 'A', .Number = 3});
  g_events.Record.EventFlags = EventFlag::kEndWhenNoMail;

  g_netmail_index.SetLockedCount(1);
  EXPECT_FALSE(LogOutboundSummary(SummaryMode::kWhenChanged));
  // Nothing has changed since the line before, so this call adds nothing to the log; three lines
  // are expected below for four calls.
  EXPECT_FALSE(LogOutboundSummary(SummaryMode::kWhenChanged));
  g_netmail_index.SetLockedCount(0);
  // The finished bundle is not counted as active. The other one can still be called, which keeps
  // the event going.
  slots = {{.Status = BundleStatus::kInUse}, {.Status = BundleStatus::kInUse | BundleStatus::kFinished}};
  EXPECT_TRUE(LogOutboundSummary(SummaryMode::kCheckEventEnd));
  EXPECT_FALSE(g_events.EndedEventNumber);
  g_netmail_index.SetLockedCount(2);
  // With all bundles on hold there is nothing to call, so the event ends in spite of two active
  // bundles.
  slots.assign(2, {.Status = BundleStatus::kInUse | BundleStatus::kHold});
  EXPECT_FALSE(LogOutboundSummary(SummaryMode::kCheckEventEnd));
  EXPECT_EQ(g_events.EndedEventNumber, 3);

  using testing::EndsWith;
  std::vector<std::string> lines = SplitWords(Log(), "\r\n");
  // Summary lines end in a bracket; other log lines are dropped before the comparison.
  std::erase_if(lines, [](const std::string& line) { return !line.ends_with(')'); });
  EXPECT_THAT(lines, testing::ElementsAre(EndsWith("  No messages to send in this event (1 locked message)"),
                                          EndsWith("  1 active bundle (0 on hold)"),
                                          EndsWith("  2 active bundles (2 on hold, 2 locked messages)")));
}

}  // namespace
}  // namespace qx
