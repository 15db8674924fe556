/*
 * Drives outbound mail through the program's global state, on a small nodelist. A test writes
 * messages or queue entries, lets RescanAndPrepare work on them and looks at the bundles. Connect
 * then packs for a remote system, PretendToSend puts transfer results into the send list, and
 * EndSession updates the mail and disposes of the lists. SendListEntries and PretendToSend use
 * g_send_list, so they belong between Connect and EndSession.
 */
#include "support/outbound_station.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "foundation/files/file_ops.h"
#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/text/strings.h"
#include "line/nodelist/nodelist.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/outbound_state.h"
#include "mail/outbound/preparation.h"
#include "mail/queue/file_queue.h"
#include "mail/send/post_session_update.h"
#include "mail/store/netmail_index.h"
#include "startup/config/system_setup.h"
#include "support/test_nodelist.h"
#include "transfer/support/transfer_state.h"

namespace qx::test {
namespace {

// A Zone, Region or Host line sets the number for the lines below it: Alice is 2:280/1, and Sue,
// below Host 290, is 2:290/7. Nodes 101 to 104 stand below hub 100, and 201 below hub 200. Among
// them are nodes marked Pvt, Down, Hold and CM, and some without a published number.
constexpr std::string_view kNodes =
    "Zone,2,Europe,Town,Zed,31-1-2,9600\r\n"
    "Region,28,Region,Town,Reg,31-1-28,9600\r\n"
    "Host,280,Host,Town,Hos,31-1-280,9600\r\n"
    ",1,Here,Town,Alice,31-2-1,9600\r\n"
    ",5,Five,Town,Fay,31-2-5,9600,CM\r\n"
    "Hub,100,Hub,Town,Hubert,31-2-100,9600\r\n"
    ",101,Node,Town,Ned,31-2-101,9600\r\n"
    "Pvt,102,Private,Town,Pat,-Unpublished-,9600\r\n"
    "Down,103,Down,Town,Don,31-2-103,9600\r\n"
    ",104,Unwired,Town,Una,000-0-0-0-0,9600\r\n"
    "Hub,200,Silent,Town,Sid,-Unpublished-,9600\r\n"
    ",201,Node,Town,Nora,31-2-201,9600\r\n"
    "Host,290,Far,Town,Fred,31-1-290,9600\r\n"
    ",7,Seven,Town,Sue,31-3-7,9600\r\n"
    "Hold,8,Eight,Town,Ed,31-3-8,9600\r\n";

constexpr std::string_view kControl = "COST 50 50\r\n";

// Two points of 2:280/101, the first with a telephone number and the second without.
constexpr std::string_view kPoints =
    "Boss,2:280/101\r\n"
    ",1,Phoned,Town,Phil,31-4-1,9600\r\n"
    ",2,Plain,Town,Pam,-Unpublished-,9600\r\n";

bool EndsWithAny(std::string_view name, std::initializer_list<std::string_view> endings) {
  return std::ranges::any_of(endings, [name](std::string_view ending) { return name.ends_with(ending); });
}

}  // namespace

// Zone 2 is the default, so "280/1" means 2:280/1. A text that is no address makes value() throw.
NetAddress Addr(std::string_view text) { return ParseAddress(text, 2).value(); }

OutboundStation::OutboundStation() {
  MakeDir("files");
  // Replaces the address that the MailFolder constructor set: this station is 2:280/1, Alice in
  // the nodelist.
  g_system.AkaTable[0] = Addr("280/1");
  OpenTestNodelist(g_directories.Nodelist,
                   {.Raw = std::string(kNodes), .Control = std::string(kControl), .PointList = std::string(kPoints)});
  SetRoutes("QUALIFY *");
  g_bundles.ResetBundleTable();
  // The assignment also puts every other field back to its default, so nothing pending from an
  // earlier test remains.
  g_pending = {.OutboundScanPending = false};
}

OutboundStation::~OutboundStation() {
  DisposeSendList();
  DisposeFileQueue();
  g_bundles.ResetBundleTable();
  CloseNodelist();
}

void OutboundStation::SetRoutes(std::string_view statements) const {
  Write("SYS/ROUTE.QX", std::string(statements) + "\r\n");
  // Removed whenever the statements change, so that a file of this name does not outlive the
  // routes it was there with.
  KesDeleteFile(Path("OUT/ROUTE.QX@"));
}

// The header holds only nets and nodes, so the destination's point travels in the line from
// MakeToptLine, ahead of the text. The flags line comes between them, and is left out altogether
// when Kludge is empty.
void OutboundStation::WriteMessage(uint32_t number, const Letter& letter) const {
  const std::string flags_line = letter.Kludge.empty() ? "" : std::string(kFlagsPrefix) + letter.Kludge + "\r";
  MailFolder::WriteMessage(number, {.Origin = Addr(letter.From),
                                    .Destination = Addr(letter.To),
                                    .Attribute = letter.Attribute,
                                    .From = letter.Sender,
                                    .Subject = letter.Subject,
                                    .Text = MakeToptLine(Addr(letter.To)) + flags_line + letter.Text,
                                    .ReplyTo = letter.ReplyTo,
                                    .NextReply = letter.NextReply});
}

bool OutboundStation::HasMessage(uint32_t number) const { return Exists("MSG/" + std::to_string(number) + ".MSG"); }

int32_t OutboundStation::Enqueue(std::string_view to, Flags<FileQueueStatus> status, const std::string& name,
                                 const std::string& second_text) {
  // The flag follows from the text, whatever the caller passed in `status`.
  status.Set(FileQueueStatus::kSecondText, !second_text.empty());
  return MailFolder::Enqueue({.Status = status, .FileName = name, .SecondText = second_text, .Address = Addr(to)});
}

Flags<FileQueueStatus> OutboundStation::QueueStatus(int32_t position) {
  FileQueue queue;
  queue.Open(FileQueue::Access::kShared);
  return queue.ReadAt(position).value().Status;
}

void OutboundStation::RescanAndPrepare() {
  // The rescan is asked for first, so that the preparation takes in messages written since the
  // last one.
  ControlOutboundState(OutboundAction::kRescan);
  PrepareOutboundMail();
}

OutboundMsgEntry& OutboundStation::Entry(uint32_t number) {
  OutboundMsgEntry* entry = g_netmail_index.FindMsgEntry(number);
  // A reference cannot be null, so a number that is not in the index ends the process.
  if (entry == nullptr) std::abort();
  return *entry;
}

// Empty when no bundle opens for the system. Otherwise the numbers are copied out before the
// bundle is closed, so that none stays active for the code under test.
std::vector<uint32_t> OutboundStation::Bundled(std::string_view system) {
  if (!g_bundles.OpenBundleForAddress(BundleSearch::kAny, Addr(system))) return {};
  std::vector<uint32_t> numbers = g_bundles.File().ListedNumbers();
  g_bundles.CloseActiveBundle();
  return numbers;
}

bool OutboundStation::Connect(std::initializer_list<std::string_view> addresses, PackScope scope, RequestForm form) {
  // The scope also decides who called: with kExistingBundles this station did, with any other the
  // remote system did.
  g_call.WeCalled = scope == PackScope::kExistingBundles;
  // Cleared first, so that a second Connect does not keep the addresses of the one before.
  g_call.RemoteAkas.clear();
  for (const std::string_view address : addresses) g_call.RemoteAkas.push_back({Addr(address)});
  g_session.RemoteTakesRequests = true;
  g_transfer.ReceiveCleanEnd = true;
  return PackMailForRemote(StatusMode::kLogOnly, scope, form);
}

std::vector<SendListEntry> OutboundStation::SendListEntries() {
  return g_send_list->Collect(SendCategory::kAll).value();
}

void OutboundStation::PretendToSend(std::initializer_list<std::string_view> unreadable,
                                    std::initializer_list<std::string_view> not_reached) {
  // The loop runs over a list collected beforehand, so setting flags does not change which entries
  // it visits.
  std::vector<SendListEntry> entries = g_send_list->Collect(SendCategory::kUnsent).value();
  for (SendListEntry& entry : entries) {
    // This test comes first: a file that matches both lists counts as not reached and keeps its
    // flags.
    if (EndsWithAny(entry.FileName, not_reached)) continue;
    const SendFlag result = EndsWithAny(entry.FileName, unreadable) ? SendFlag::kFileError : SendFlag::kSent;
    EXPECT_TRUE(g_send_list->SendListSetFlags(entry, SendFlag::kAttempted | result));
    // A temporary file goes whether it was sent or gave an error; one not reached stays on disk.
    if (entry.Flags.Has(SendFlag::kTemporary)) KesDeleteFile(entry.FileName);
  }
}

void OutboundStation::EndSession() {
  // The update has to come first, while the send list still holds the results of the session.
  PostSessionUpdate(AfterUpdate::kPrepare);
  ClearBundleSessionMarks();
  ResetCallOutcome();
  DisposeSendList();
  DisposeFileQueue();
}

// Returns the whole log with its times, and leaves the place where TakeLog goes on unchanged.
std::string OutboundStation::Log() const {
  CommitLog();
  return Read("MAIL.LOG");
}

}  // namespace qx::test
