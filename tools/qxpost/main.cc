// qxpost stands in for a message editor: it writes one NetMail message.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "draft.h"
#include "foundation/files/paths.h"
#include "foundation/process/program.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "line/nodelist/own_address.h"
#include "mail/format/kludges.h"
#include "mail/store/netmail_folder.h"
#include "platform/host_path.h"
#include "startup/config/load_setup.h"
#include "startup/config/system_setup.h"
#include "startup/semaphores.h"
#include "transfer/support/msgid.h"

namespace qx {
namespace {

constexpr int kExitFailed = 1;
// For a command line that has to change, which includes an address that does not parse. Trouble
// with the setup or the message file gives kExitFailed.
constexpr int kExitUsage = 2;

int Complain(int exit_code, const std::string& problem) {
  std::fprintf(stderr, "qxpost: %s\n", problem.c_str());
  return exit_code;
}

std::string ReadStandardInput() {
  std::string text;
  // `c` has to be an int: in a char, the byte 0xFF could not be told from EOF.
  for (int c = std::getchar(); c != EOF; c = std::getchar()) text += static_cast<char>(c);
  return text;
}

StoredMsgHeader MakeHeader(const Draft& draft, const NetAddress& origin, const NetAddress& destination) {
  // One reading of the clock serves all three date fields, so they cannot disagree.
  const DateTimeRec now = SnapshotNow();
  StoredMsgHeader header{.DestNode = destination.Node,
                         .OrigNode = origin.Node,
                         .OrigNet = origin.Net,
                         .DestNet = destination.Net,
                         .DateWritten = PackDateStamp(now),
                         .DateArrived = PackDateStamp(now),
                         .Attribute = draft.Attribute};
  // Needs the setup to have been applied, since the fallback comes from g_system.
  header.FromUserName.Set(draft.From.empty() ? g_system.SysopName : draft.From);
  header.ToUserName.Set(draft.To);
  header.Subject.Set(draft.Subject);
  header.DateTime.Set(MakeMsgDateTime(now));
  return header;
}

// Puts the control lines first, then the FLAGS line if there are flag words, then the body, and
// ends with a NUL.
std::string MakeText(const Draft& draft, const NetAddress& origin, const NetAddress& destination) {
  std::string text = MakeIntlLine(destination, origin) + MakeFmptLine(origin) + MakeToptLine(destination) +
                     MakeMsgIdKludge(origin) + "\r";
  if (!draft.FlagWords.empty()) text += std::string(kFlagsPrefix) + draft.FlagWords + "\r";
  const std::string body = draft.Text == "-" ? ReadStandardInput() : draft.Text;
  // Lines end in a carriage return in the message. Pairs are reduced first, or "\r\n" would become
  // two returns: "a\r\nb" turns into "a\rb". NULs go because one ends the text.
  text += ReplaceChar(ReplaceAll(RemoveChar(body, '\0'), "\r\n", "\n"), '\n', '\r');
  if (!text.ends_with('\r')) text += '\r';
  return text + '\0';
}

int Post(const std::vector<std::string>& arguments) {
  // Looked for anywhere and before parsing, so it works beside arguments that are wrong, and even
  // where it stands as another option's value.
  if (std::ranges::count(arguments, "--help") > 0) {
    std::fwrite(kQxpostUsage.data(), 1, kQxpostUsage.size(), stdout);
    return 0;
  }
  const Draft draft = ReadDraft(arguments);
  if (!draft.Problem.empty()) return Complain(kExitUsage, draft.Problem + "; see --help");

  // The order matters: the environment is read before the setup, and the setup must be applied
  // before the main address and the AKA table are used below.
  ReadStartupEnvironment("QXPOST.EXE");
  const SetupReading setup = ReadSetup();
  if (!setup.File) return Complain(kExitFailed, setup.Problem);
  ApplySetup(*setup.File);

  const std::optional<NetAddress> destination = ParseAddress(draft.Address, g_system.MainAddress().Zone);
  if (!destination || destination->Zone == 0) return Complain(kExitUsage, draft.Address + " is no address");
  const NetAddress origin = g_system.AkaTable[SelectAkaForRemote(destination->Zone, destination->Net)];

  // Made before the file is created, so no unfinished message lies in the folder while standard
  // input is still being read.
  const std::string text = MakeText(draft, origin, *destination);
  NewMsgFile file;
  if (!file.CreateNextMsgFile() || !file.Write(MakeHeader(draft, origin, *destination), text) || !file.Finish()) {
    return Complain(kExitFailed, FileErrorText(file.Path()));
  }
  // Only after Finish has succeeded, so the mailer is not sent to look for a message that is not
  // complete.
  TouchRescanSemaphores();
  std::puts(HostPath(file.Path()).c_str());
  return 0;
}

}  // namespace
}  // namespace qx

// The braces build the vector from a range that starts after the program's name.
int main(int argc, char** argv) { return qx::Post({argv + 1, argv + argc}); }
