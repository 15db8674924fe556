/*
 * Runs the program's file readers on fuzzed mail packets, file requests, nodelists, index files,
 * routing files and dial scripts. A target writes the input into the station's directory and only
 * then raises a Fence that names what may change, so this setup is not judged by it. The fence is
 * declared after the Remote and therefore goes first when the target returns. Afterwards several
 * targets check the outcome, such as which files were sent or whether compiled entries can be
 * found.
 */
#include <array>
#include <map>

#include "foundation/process/program.h"
#include "foundation/status/call_state.h"
#include "foundation/text/strings.h"
#include "fuzz/fence.h"
#include "fuzz/remote.h"
#include "fuzz/targets.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/nodelist_cursor.h"
#include "line/nodelist/nodelist_files.h"
#include "mail/route/route_compiler.h"
#include "mail/route/route_table.h"
#include "mail/send/packer.h"
#include "mail/send/send_list.h"
#include "mail/unpack/unpacker.h"
#include "nodelist_manager/compile/nodelist_compiler.h"
#include "nodelist_manager/manager_state.h"
#include "script/dial_script.h"
#include "session/request/request_server.h"
#include "startup/config/directories.h"
#include "support/test_nodelist.h"
#include "transfer/support/connection.h"

namespace qx::test {
namespace {

constexpr NetAddress kCaller{2, 280, 1, 0};
// Must end with a line break, because FuzzNodelist appends a further line.
constexpr std::string_view kControlFile =
    "DIAL / 00-\n31- 0\n000- INTERNET\nEND\nCOST 10 60\n1- 90\nEND\nPHONE 2:280/3 31-1-23\n";

// Looks up every key of both indexes. A damaged tree may lead in circles, so the walks have a limit.
int CountUnfoundNodes() {
  constexpr int kLongestWalk = 120;
  int unfound = 0;
  NodelistCursor nodes;
  for (int i = 0; i < kLongestWalk; ++i) {
    const std::optional<NodelistEntry> entry = nodes.Next();
    if (!entry) break;
    const NetAddress address = entry->Key.Address;
    // Zone 0 is looked up too, but a failure there is not counted. Only the first 120 entries are
    // tried, so a result of 0 says nothing about later ones.
    if (!LookupNode(address, PhoneLookup::kTranslated) && address.Zone != 0) ++unfound;
  }
  // From here on the indexes are read only to exercise the code; the results do not affect the
  // count.
  UserlistCursor users;
  for (int i = 0; i < kLongestWalk; ++i) {
    const std::optional<UserlistEntry> entry = users.Next();
    if (!entry) break;
    ReadNodeByReference(entry->Reference);
  }
  users.Search("M");
  nodes.SkipNet(kCaller);
  return unfound;
}

// By name, with an index of more than one page.
std::map<std::string, std::string> CompiledNodelist(const FuzzStation& station) {
  CompileTestNodelist(station.Path("NODES/"),
                      {.Raw = GenerateNodelist(40).Text,
                       .Control = std::string(kControlFile),
                       .PrivateList = "Zone,2,Z,Z,Z,1,300\r\nHost,280,H,H,H,31-2,300\r\n,3,N,N,N,3,300",
                       .PointList = "Boss,2:280/3\r\n,1,P,P,Pam_Point,000-192-0-2-1,300\r\n"});
  std::map<std::string, std::string> files;
  for (const std::string& name : station.List("NODES")) files[name] = station.Read("NODES/" + name);
  return files;
}

// Asks about the caller, a point below it and a system in another zone, each with both attributes
// and a fresh entry. The answers are dropped, since the questions only serve to run the table's
// code on whatever it holds.
void AskRouteTable(RouteTable& table) {
  for (const NetAddress address : {kCaller, NetAddress{2, 280, 1, 5}, NetAddress{1, 100, 0, 0}}) {
    for (const Flags<MsgAttribute> attribute : {MsgAttribute::kLocal, MsgAttribute::kFileAttached}) {
      OutboundMsgEntry entry{.Destination = address, .RouteTo = address, .Origin = kCaller, .Attribute = attribute};
      table.RouteMessage(entry, ",CM,XA,");
      table.ApplySystemStatements(entry, ",CM,XA,");
    }
    table.IsDenied(address, "");
    table.RouteScriptFor(address, ",CM,");
  }
}

}  // namespace

// The packet arrives with a file, is unpacked and routed, and its sender's accomplice picks up what has come of it.
void FuzzPacket(const FuzzInput& input, FuzzStation& station) {
  const Remote remote;
  station.Write("IN/FILE.ZIP", "file");
  if (input.Says("listed")) {
    station.Write("IN/1.$00", input.Body());
    // The small numbers are the lengths of the names after them: 5 and 5 for "1.$00" and "1.pkt",
    // then octal 10, which is 8, twice for "file.zip". The second 5 needs all three octal digits,
    // because "\51" would be read as a single character.
    station.Write("SYS/QXRCVLST.TMP", "U\5\0051.$001.pkt\10\10file.zipfile.zip");
  } else {
    station.Write("IN/1.PKT", input.Body());
  }

  const Fence fence(station.Path(), FuzzStation::kWorkFiles);
  // Unpacking comes first, so that messages from the packet can be among the mail that is prepared
  // and packed for the caller.
  UnpackReceivedMail(ConferenceMail::kReport, ReceivedList::kProcess);
  station.PrepareMail();
  g_call.RemoteAkas = {{kCaller}};
  g_session.RemoteTakesRequests = true;
  Require(PackMailForRemote(StatusMode::kLogOnly, PackScope::kAllWaitingMail), "what was unpacked can be packed");
  // IN is allowed beside OUT, since FILE.ZIP lies there.
  station.RequireSendsOnlyFrom({"OUT", "IN"});
}

void FuzzRequest(const FuzzInput& input, FuzzStation& station) {
  const Remote remote;
  station.Write("IN/0118000A.^00", input.Body());
  g_call.Remote = {.SystemName = "Alpha Station", .Sysop = "Ann Archer", .Address = kCaller};
  g_call.RemoteAkas = {{kCaller}};
  g_session.RequestsAllowed = true;
  Require(EnsureSendList(), "there is a send list");

  const Fence fence(station.Path(), {"IN/", "OUT/", "SYS/QX", "MAIL.LOG"});
  RequestServer(PortConnection()).ProcessRequests();
  // The password anywhere in the body, in any case and with control characters taken out, is
  // enough to permit CLUB.ZIP, though not to demand it. Otherwise "OUT" is named twice, which
  // permits nothing more.
  const bool knows_password = ContainsIgnoreCase(RemoveChars(input.Body(), kControlChars), "SESAME");
  station.RequireSendsOnlyFrom({"OUT", "PUB/A.ZIP", "PUB/readme", knows_password ? "PUB/CLUB.ZIP" : "OUT"});
}

// The sections are the raw nodelist, a private list and a point list.
void FuzzNodelist(const FuzzInput& input, FuzzStation& station) {
  const Remote remote;
  // There are at least three sections even for an empty body, so the indexes below are valid.
  std::vector<std::string> lists = input.Sections(3);
  // An entry whose list ends before its name is indexed, but rightly reads as unlisted.
  for (std::string& list : lists) list += "\r\n";
  // Closed before the directory goes, so that no nodelist stays open on files that are being
  // replaced.
  CloseNodelist();
  station.Remove("NODES");
  station.Write("NODES/NODELIST.001", lists[0]);
  station.Write("NODES/" + std::string(kPrivateListName), lists[1]);
  station.Write("NODES/" + std::string(kPointListName), lists[2]);
  station.Write("NODES/QXNODE.CTL", std::string(kControlFile) + (input.Says("strict") ? "" : "IGNOREBADNL\n"));
  g_manager = {.Verb = ManagerVerb::kForceCompile};

  const Fence fence(station.Path(), {"NODES/", "MAIL.LOG"});
  CompileRun run(CompileMode::kFull, [](std::string_view /*text*/) {});
  RunCompile(run);
  // A list that the compiler gives up on is no finding; lookups are checked only after a run that
  // went through.
  if (run.Aborted()) return;
  OpenNodelist();
  Require(CountUnfoundNodes() == 0, "every node that was compiled can be looked up");
}

// Each turn damages a compiled file: a byte that chooses it, a word for the offset, and the bytes to put there.
void FuzzIndex(const FuzzInput& input, FuzzStation& station) {
  constexpr std::array kFiles{kAddressIndexName, kUserIndexName, kPhoneIndexName, kPhoneDataName,
                              kInternalDatabaseName};
  // Compiled once, for the first input, and copied for each input, so that damage does not carry
  // over. It has to happen before the fence, which forbids changes in NODES.
  static const std::map<std::string, std::string> sound = CompiledNodelist(station);
  const Remote remote;
  std::map<std::string, std::string> files = sound;
  for (const std::string& turn : input.Turns()) {
    ByteReader damage(AsBytes(turn));
    std::string& file = files[std::string(kFiles[damage.U8() % kFiles.size()])];
    // The offset may equal the size, where replace appends; beyond that it would throw. In a file
    // of 1024 bytes, 1030 becomes 1030 % 1025 = 5.
    const size_t offset = damage.U16() % (file.size() + 1);
    const std::string_view bytes = AsText(damage.Raw(damage.Remaining()));
    // Without new bytes the file is cut off at the offset. Otherwise they overwrite as many old
    // ones, and the file grows if they run past its end.
    file.replace(offset, bytes.empty() ? std::string::npos : bytes.size(), bytes);
  }
  CloseNodelist();
  for (const std::string_view name : kFiles) station.Write("NODES/" + std::string(name), files[std::string(name)]);

  const Fence fence(station.Path(), {"SYS/TABLEACC.ERR", "MAIL.LOG"});
  try {
    OpenNodelist();
    CountUnfoundNodes();
  } catch (const ProgramEnded& end) {
    // Caught here because RunInput treats any end of the program as a finding, whereas damaged
    // files may end it, provided the errorlevel is not 0.
    Require(end.Errorlevel != 0, "damage that ends the program is reported as a failure");
  }
}

// The source or, with "compiled", the tokens.
void FuzzRoute(const FuzzInput& input, FuzzStation& station) {
  const Remote remote;
  const bool compiled = input.Says("compiled");
  if (compiled) {
    // The header comes from the program's own encoder, so the fuzzing falls on the tokens behind
    // it.
    station.Write("OUT/ROUTE.QX@", std::string(AsText(RouteBinaryHeader().Encode())) + input.Body());
  } else {
    station.Write("SYS/ROUTE.QX", input.Body());
  }

  const Fence fence(station.Path(), {"OUT/ROUTE.QX@", "MAIL.LOG"});
  if (!compiled && CompileRouteFile() != CompileResult::kCompiled) return;
  const bool has_tokens = station.Read("OUT/ROUTE.QX@").size() > RouteBinaryHeader::kSize;
  for (const char tag : {'@', 'A', 'Z'}) {
    RouteTable table;
    const bool usable = table.Open(RouteTable::Compile::kNever, tag) &&
                        table.CollectRoutePolls([](const NetAddress& /*system*/) { return true; });
    // Source that compiles must give a usable table, unless the file holds nothing beyond its
    // header. Raw tokens may be unusable, but the table is questioned even then.
    Require(usable || compiled || !has_tokens, "what compiles can be used: " + table.ErrorText());
    AskRouteTable(table);
  }
}

// The sections are the script and the words of the remote. A script may loop for ever, but Esc must end it.
void FuzzScript(const FuzzInput& input, FuzzStation& station) {
  constexpr int kOperatorPatience = 1500;
  const std::vector<std::string> sections = input.Sections(2);
  // The line break in front stands for an empty settings line; without it the remote's first line
  // would be lost as settings. The section is unescaped a second time here, so "%2541" becomes
  // "%41" and then "A". FuzzInput keeps only views, so Turns must run in the same expression that
  // joins the string.
  Remote remote(FuzzInput('\n' + sections[1]).Turns(), Remote::Start::kRings);
  station.Write("SYS/FUZZ.SCR", sections[0]);
  g_program.TerminalModeActive = input.Says("terminal");
  g_call.RemoteAkas = {{kCaller}};
  g_call.RemoteAddressText = "2:280/1";
  remote.EscapeAfter(kOperatorPatience);

  // A crossing just fails with EACCES here, so a script that tries one is no finding.
  const Fence fence(station.Path(), FuzzStation::kWorkFiles, Fence::Crossing::kRefused);
  RunDialScript({.FileName = SystemFile("FUZZ"), .SysNum = "5551", .Speed = 2400});
}

}  // namespace qx::test
