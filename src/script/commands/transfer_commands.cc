// The commands that move files and mail over the line. A failed transfer is no failure of the script: `ifbad` asks.
#include <optional>
#include <string>
#include <vector>

#include "foundation/files/find.h"
#include "foundation/files/paths.h"
#include "foundation/files/same_path.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/process/scoped.h"
#include "foundation/status/call_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/session_window.h"
#include "foundation/status/status_line.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "line/modem/modem_state.h"
#include "mail/send/packer.h"
#include "mail/send/session_accounting.h"
#include "mail/send/session_send.h"
#include "mail/send/session_transfer.h"
#include "platform/host_path.h"
#include "script/commands/commands.h"
#include "startup/config/directories.h"
#include "transfer/xmodem/xmodem.h"
#include "transfer/zmodem/zmodem.h"

namespace qx {
namespace {

using Words = std::vector<std::string>;

constexpr char kZmodemLetter = 'Z';
// Z stands apart; the other letters are cast straight to XmodemVariant, so a letter added here
// needs an enumerator of the same value.
constexpr CharSet kProtocolLetters = "ZXST";
// Time for the remote to get back to its prompt.
constexpr int kAfterTransferTenths = 50;
constexpr int kAfterMailTenths = 10;

// Just the first letter of the first word counts, so "ZMODEM" serves as well as "Z". It must be a
// capital, which TransferArguments sees to.
bool NamesProtocol(const Words& words) { return !words.empty() && kProtocolLetters.Has(words.front().front()); }

// Macros are expanded before the split, so one macro can supply several words. Everything is
// raised to capitals, file names and paths included.
Words TransferArguments(const std::string& line) { return SplitWords(UpperCaseStr(ExpandMacros(line))); }

SessionProtocol ZmodemKind(const DialScript& script) {
  return script.LargeFrames ? SessionProtocol::kZedZap : SessionProtocol::kZmodem;
}

// The session window, above the script's for the length of a transfer.
class TransferWindow {
 public:
  explicit TransferWindow(SessionWindowMode direction) {
    OpenSessionWindow(g_modem.ModemResponseLine,
                      SessionWindowMode::kOutbound | direction | SessionWindowMode::kNoSessionTotals);
  }
  // The destructor closes the window, so a copy would close it a second time.
  TransferWindow(const TransferWindow&) = delete;
  TransferWindow& operator=(const TransferWindow&) = delete;
  ~TransferWindow() { CloseSessionWindow(); }
};

// The batch of one `upload`.
class UploadBatch {
 public:
  UploadBatch(const DialScript& script, char letter) : letter_(letter), options_{true, script.LargeFrames} {
    // `context_` has been filled by its own initializer before this body runs, so the protocol set
    // here is not overwritten.
    if (letter == kZmodemLetter) context_.Protocol = ZmodemKind(script);
  }

  // True when every matching file has been sent.
  bool Send(std::span<const std::string> masks) {
    // Each mask is searched in turn. One that matches no file leaves `all_sent_` as it was, so it
    // does not make the upload fail.
    for (const std::string& mask : masks) {
      for (const KesFindResult& file : FindFiles(mask, kFindPlainFiles)) {
        if (!SendFile(DirectoryPart(mask) + file.Name)) return false;
        // Plain Xmodem carries one file and has no end of batch, so the first file found settles
        // the result, even if it could not be opened.
        if (OneFileOnly()) return all_sent_;
      }
      // For plain Xmodem a second mask is not tried, even when the first has matched nothing.
      if (OneFileOnly()) return all_sent_;
    }
    // A broken batch has returned above, so this closing exchange happens just when the remote is
    // still following the batch.
    letter_ == kZmodemLetter ? ZmodemEndBatch(context_, receiver_, options_) : XmodemFamilyEndBatch(context_);
    return all_sent_;
  }

 private:
  XmodemVariant Variant() const { return static_cast<XmodemVariant>(letter_); }
  bool OneFileOnly() const { return Variant() == XmodemVariant::kXmodem; }

  // False when the batch is broken.
  bool SendFile(const std::string& path) {
    const SendOutcome outcome = letter_ == kZmodemLetter ? ZmodemSend(context_, receiver_, path, {}, options_)
                                                         : XmodemFamilySend(context_, path, {}, Variant());
    // The flag stays set until a file could be opened. If the first of three files cannot be
    // opened, the second one still starts the transfer.
    if (outcome != SendOutcome::kCannotOpen) options_.Initiate = false;
    // A file that was not sent spoils the result but need not stop the batch; BatchGoesOn decides
    // that. So one missing file can make the upload count as bad while the rest still go.
    if (outcome != SendOutcome::kSent) all_sent_ = false;
    if (outcome == SendOutcome::kFailed) ShowStatus(StatusMode::kSession, "? Unable to send " + HostPath(path));
    CommitLog();
    return BatchGoesOn(outcome);
  }

  char letter_;
  ZmodemSendOptions options_;
  ZmodemReceiverCapabilities receiver_;
  TransferContext context_ = PortTransferContext();
  bool all_sent_ = true;
};

void Upload(DialScript& script) {
  const Words words = TransferArguments(script.Cursor.RestOfLine());
  if (words.size() < 2 || !NamesProtocol(words)) {
    return script.Error(script.Command + " requires protocol and one or more files");
  }
  {
    // The inner block closes the session window before the delay, so the script's window shows
    // again while the remote returns to its prompt.
    const TransferWindow window(SessionWindowMode::kTransmit);
    // The first word is the protocol; the rest are masks. The span points into `words`, which
    // outlives the batch.
    script.LastTransferOk = UploadBatch(script, words.front().front()).Send(std::span(words).subspan(1));
  }
  script.NoteProgress();
  DelayTenths(kAfterTransferTenths);
}

bool ReceiveInto(const std::string& directory, char letter) {
  const TransferWindow window(SessionWindowMode::kReceive);
  // No password was checked, so nothing here is secure; and the unpacker looks for the rest in one place only.
  TransferContext context = PortTransferContext();
  context.InboundDirectory = directory;
  context.ForUnpacker = IsSamePath(directory, g_directories.Inbound);
  return letter == kZmodemLetter ? ZmodemReceive(context)
                                 : XmodemFamilyReceiveBatch(context, static_cast<XmodemVariant>(letter));
}

void Download(DialScript& script) {
  const Words words = TransferArguments(script.Cursor.RestOfLine());
  if (words.size() < 2 || !NamesProtocol(words)) {
    return script.Error(script.Command + " requires protocol and path for received files");
  }
  // The path gets its closing backslash so that file names can be joined to it. Words after the
  // second are ignored.
  script.LastTransferOk = ReceiveInto(AppendBackslash(words[1]), words.front().front());
  // However the script ends: the sender has let go of this mail, and the next call starts a new list.
  if (FilesArrived()) g_pending.ReceivedMailPending = true;
  script.NoteProgress();
  DelayTenths(kAfterTransferTenths);
}

void UploadMail(DialScript& script) {
  const Words words = TransferArguments(script.Cursor.RestOfLine());
  // These cases pass in silence, and before the protocol is checked: a second `uploadmail` is no
  // error, even one without a protocol.
  if (g_program.TerminalModeActive || script.MailSent || script.MailSkipOk) return;
  if (!NamesProtocol(words)) return script.Error(script.Command + " requires protocol");

  const bool zmodem = words.front().front() == kZmodemLetter;
  // The three session values are set before the packing and hold for the sending too, as no
  // handshake has supplied them. Every letter but Z is treated as SeaLink here.
  const ScopedValue protocol(g_session.Protocol, zmodem ? ZmodemKind(script) : SessionProtocol::kSeaLink);
  const ScopedValue type(g_session.Type, zmodem ? SessionType::kEmsi : SessionType::kDietIfna);
  const ScopedValue requests(g_session.RemoteTakesRequests, true);
  // When packing fails nothing has been sent, so MailSent stays false, and the program is asked to
  // end.
  if (!PackMailForRemote(StatusMode::kLogOnly, PackScope::kExistingBundles)) {
    script.LastTransferOk = false;
    script.EndProgram = true;
    return;
  }
  const TransferWindow window(SessionWindowMode::kTransmit);
  script.LastTransferOk = SendSessionFiles(SessionBatch::kMain);
  // This is set even after a bad transfer, because some files may have got through. From here on
  // each way of ending the script must settle them; see SettleFailedSession and Finish.
  script.MailSent = true;
  script.NoteProgress();
  DelayTenths(kAfterMailTenths);
}

void UploadMailSkipOk(DialScript& script) {
  // The flag is never cleared by a command, so a second use is a mistake in the script. Once set,
  // it makes `uploadmail` do nothing and keeps SettleGoodSession from packing and marking.
  if (script.MailSkipOk) return script.Error(script.Command + " previously used");
  script.MailSkipOk = true;
  script.TraceToLog(' ', script.Command + " set");
}

// The `zmodem` commands just set flags that a transfer reads when it starts, so a script must give
// them before the `upload`, `download` or `uploadmail` that they are meant for.
constexpr ScriptCommand kCommands[] = {
    {"upload", Upload},
    {"download", Download},
    {"uploadmail", UploadMail},
    {"uploadmailskipok", UploadMailSkipOk},
    {"zmodem1k", [](DialScript& script) { script.LargeFrames = false; }},
    {"zmodem8k", [](DialScript& script) { script.LargeFrames = true; }},
    {"zmodembadesc", [](DialScript&) { g_session.ZmodemRealEscape = false; }},
    {"zmodemrealesc", [](DialScript&) { g_session.ZmodemRealEscape = true; }},
};

}  // namespace

std::span<const ScriptCommand> TransferCommands() { return kCommands; }

}  // namespace qx
