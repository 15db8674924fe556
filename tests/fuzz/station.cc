/*
 * Keeps one mail station in a temporary folder and puts it back to a known state for the next
 * input. The constructor does what is needed once: hooks, configuration, files on request and the
 * nodelist. The files in SYS/ come only from Reset, so Reset has to run before the first input
 * too. PrepareMail then turns the NetMail folder into a send list, and RequireSendsOnlyFrom checks
 * that list, which is global, against the directories a target allows.
 */
#include "fuzz/station.h"

#include <algorithm>
#include <array>

#include "foundation/files/file_ops.h"
#include "foundation/input/key_wait.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/status/call_state.h"
#include "foundation/status/call_statistics.h"
#include "foundation/status/event_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/main_screen.h"
#include "foundation/status/session_window.h"
#include "fuzz/input.h"
#include "line/port/port.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/call_list.h"
#include "mail/outbound/outbound_state.h"
#include "mail/outbound/preparation.h"
#include "mail/queue/file_queue.h"
#include "mail/send/send_list.h"
#include "mail/store/netmail_index.h"
#include "platform/host_path.h"
#include "session/handshake/fts1_identification.h"
#include "session/handshake/password_record.h"
#include "session/handshake/security_manager.h"
#include "session/request/request_password_record.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"
#include "support/test_nodelist.h"
#include "transfer/support/transfer_state.h"

namespace qx::test {
namespace {

constexpr int kRate = 33600;
constexpr int kIndexSize = 100;

// The buffer starts as zeros, so a byte that Encode leaves alone is the same in each run.
template <typename Record>
std::string Encoded(const Record& record) {
  std::array<uint8_t, Record::kSize> bytes{};
  record.Encode(bytes);
  return std::string(AsText(bytes));
}

// g_system, g_mailer and g_events are not touched: the constructor fills them once, and nothing in
// Reset would fill them again.
void ResetProgramState() {
  g_call = {};
  g_session = {};
  g_transfer = {};
  g_transfer_totals = {};
  g_statistics = {};
  g_pending = {};
  g_loop = {};
  g_options = {};
  g_port = {.ComLockedRate = kRate, .ComCurrentRate = kRate, .ComRateLocked = true, .ErrorCorrection = true};
  g_program.TerminalModeActive = false;
  g_directories.CurrentInbound = g_directories.Inbound;
  g_netmail_index.Reset(kIndexSize);
}

}  // namespace

// PUB and NODES are not in the list, so a change there is not expected. Reset has its own list of
// the same directories: one that is added here must be added there too.
const std::vector<std::string> FuzzStation::kWorkFiles = {"IN/", "SECURE/", "MSG/", "OUT/", "SYS/", "MAIL.LOG"};

FuzzStation::FuzzStation() {
  g_port_data_waiting_hook.Wire(ComCharReady);
  g_refresh_flag_words.Wire([] {});
  g_identify_caller_hook.Wire(IdentifyRemoteFromPacket);

  g_system.SystemName = "Harbour";
  g_system.SysopName = "Gina Gray";
  g_mailer.HandshakeSeconds = 20;
  g_mailer.Options = MailerOption::kHangUpByDtrOnly | MailerOption::kMailOnly;
  g_mailer.ServerPassword = ServerPasswordCheck::Of("NEVER GUESSED");
  g_events.Record.EventFlags = EventFlag::kAllowPickup | EventFlag::kAllowRequests | EventFlag::kPickupRequests;

  for (const char* name : {"PUB/A.ZIP", "PUB/readme", "PUB/CLUB.ZIP"}) Write(name, std::string(3000, 'x'));
  g_mailer.Requests.DirListFile = Write("dirs", Path("PUB"));
  // Of the three files in PUB, the pattern behind NEW fits only A.ZIP.
  g_mailer.Requests.AliasFile = Write("aliases", "FILES :" + Path("PUB/readme") + "\nNEW +" + Path("PUB/A.*"));
  g_mailer.Requests.MaxRequestFiles = 20;

  OpenTestNodelist(MakeDir("NODES"));
  Require(ChangeDirectory(Path("SYS")), "the system directory exists");
  // Must follow the change of directory, as it is SYS that is to be saved.
  SaveCurrentDirectory();
}

// The closing calls come first, while the state that the last input left is still there;
// ResetProgramState then overwrites it. The log is closed before MAIL.LOG is removed and opened
// after that, so each input starts a new one.
void FuzzStation::Reset() {
  CloseSessionWindow();
  CloseSecurityManager();
  ResetCallOutcome();
  DisposeSendList();
  DisposeFileQueue();
  g_bundles.ResetBundleTable();
  CloseLog();
  ResetProgramState();

  for (const std::string directory : {"IN/", "SECURE/", "MSG/", "OUT/", "SYS/"}) {
    for (const std::string& name : List(directory)) Remove(directory + name);
  }
  Remove("MAIL.LOG");
  // Must follow the loop above, which has just emptied SYS/.
  WriteSystemFiles();
  OpenLog(/*write_header=*/false);
  BufferLogWrites();
}

// The two password files are written with the program's own record types, so they follow a change
// of the format.
void FuzzStation::WriteSystemFiles() const {
  Write("SYS/SECRET", "secret");
  Write("SYS/ROUTE.QX", "QUALIFY * FORWARD-TO * FILES-TO * DIRECT * DENY 2:280/6");
  Write("SYS/PASSWORD.QX", Encoded(SessionPasswordRecord{{2, 280, 2, 0}, "BRAVO", PasswordFlag::kActive}));
  Write("SYS/REQUEST.QX", Encoded(RequestPasswordEntry{"CLUB.ZIP", "SESAME", true}));
}

void FuzzStation::PrepareMail() {
  ControlOutboundState(OutboundAction::kRescan);
  PrepareOutboundMail();
}

void FuzzStation::RequireSendsOnlyFrom(const std::vector<std::string>& directories) const {
  // Comes before the early return, so the secret is checked even when there is no send list.
  Require(Read("SYS/SECRET") == "secret", "the secret is unharmed");
  if (!g_send_list) return;
  const std::vector<SendListEntry> entries = g_send_list->Collect(SendCategory::kAll).value();
  for (const SendListEntry& entry : entries) {
    if (entry.Flags.Has(SendFlag::kRequestMarker | SendFlag::kPollMarker)) continue;
    // Both sides go through RealHostPath, so that two spellings of one place compare as equal.
    const std::string path = RealHostPath(entry.FileName);
    Require(std::ranges::any_of(directories,
                                [&](const std::string& name) { return path.starts_with(RealHostPath(Path(name))); }),
            "only what is meant for the remote is sent, but here is " + path);
  }
}

}  // namespace qx::test
