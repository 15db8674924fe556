/*
 * Takes the operator from choosing a protocol to sending files over the port. UploadDialog runs
 * the steps in order: protocol, typed names, list of files, transfer; it ends early when a step
 * yields nothing. Xmodem carries a single file, so it has its own input field and its own way of
 * choosing, while the other protocols share the batch path. The sending then splits on whether the
 * protocol has an Xmodem variant. The text typed is kept in the Uploader between calls.
 */
#include "terminal/transfer/upload.h"

#include <vector>

#include "foundation/dialogs/file_list_window.h"
#include "foundation/dialogs/select_files.h"
#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/input/key_wait.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "line/port/port.h"
#include "mail/send/session_transfer.h"
#include "terminal/transfer/transfer_dialog.h"
#include "toolkit/marked_text.h"
#include "transfer/zmodem/zmodem.h"

namespace qx {
namespace {

using FileNames = std::vector<std::string>;

constexpr TransferDirection kDirection = TransferDirection::kSending;
constexpr int kBatchFieldLength = 64;
constexpr int kSingleFieldLength = 63;

EditResult EditBatchField(const std::string& title, const std::string& text, bool fresh) {
  PathWindow window(title, "File(s):",
                    {"Enter one or more filenames. If more than one filename is specified, they",
                     "will be processed in sequence when you press " + Highlighted("F10") + " to exit."});
  return window.Edit(text, kBatchFieldLength, kPathChars | " ", fresh);
}

EditResult EditSingleField(const std::string& title, const std::string& text, bool fresh) {
  PathWindow window(
      title, "Filename:",
      {"Enter filemask or a complete filename. You will only be allowed to choose",
       "one file because the selected protocol is not a batch protocol and thus", "cannot handle multiple files."});
  // The batch field adds the blank to its allowed characters and this one does not, so blanks in a
  // remembered text are replaced first: "my file.txt" is offered as "my_file.txt".
  return window.Edit(ReplaceChar(text, ' ', '_'), kSingleFieldLength, kPathChars, fresh);
}

FileNames ChooseBatch(const std::string& title, const std::string& typed) {
  std::string masks;
  for (const std::string& word : SplitWords(typed)) masks += NormaliseFileMask(word) + ' ';
  // Must come before SetKeyTimeout, so that what it saves is the caller's key wait and not the
  // dialog's.
  const SavedKeyWait saved;
  SetKeyTimeout(kFileDialogTenths);
  FileSelection selection;
  const bool chosen = SelectFiles(masks, title, g_terminal.Online ? g_port.ComCurrentRate : 0, selection);
  return chosen ? selection.Names() : FileNames();
}

FileNames ChooseSingleFile(const std::string& title, const std::string& typed) {
  // A name that exists needs no picker. Anything else, such as a mask, goes to the picker, and its
  // answer must exist too or the list stays empty.
  if (KesFileExists(typed)) return {ExpandPathName(typed)};
  const std::optional<std::string> picked = PickTransferFile(PickerOption::kMaskChange, title, typed);
  return picked && KesFileExists(*picked) ? FileNames{*picked} : FileNames();
}

void SendByZmodem(const FileNames& files, bool as_text) {
  const TransferContext context = PortTransferContext();
  ZmodemReceiverCapabilities receiver;
  ZmodemSendOptions options{.Initiate = true, .TextMode = as_text};
  for (const std::string& file : files) {
    // The carrier is tested anew for each file, and a lost one counts as a failed send.
    const SendOutcome outcome = ComCarrier() ? ZmodemSend(context, receiver, file, {}, options) : SendOutcome::kFailed;
    if (!BatchGoesOn(outcome)) return;
    // A file that could not be opened leaves Initiate on, so the next file still opens the
    // session. After any other outcome that lets the batch go on, it stays off.
    if (outcome != SendOutcome::kCannotOpen) options.Initiate = false;
  }
  if (ComCarrier()) ZmodemEndBatch(context, receiver, options);
}

void SendByXmodemFamily(const FileNames& files, XmodemVariant variant) {
  const TransferContext context = PortTransferContext();
  for (const std::string& file : files) {
    if (!ComCarrier() || !BatchGoesOn(XmodemFamilySend(context, file, {}, variant))) return;
  }
  // Plain Xmodem has no end of batch to send; the other variants do.
  if (ComCarrier() && variant != XmodemVariant::kXmodem) XmodemFamilyEndBatch(context);
}

}  // namespace

void Uploader::UploadDialog() {
  const std::optional<TerminalProtocol> protocol = SelectTransferProtocol(kDirection);
  const std::optional<std::string> typed = protocol ? AskForNames(*protocol) : std::nullopt;
  if (!protocol || !typed) return;

  const std::string title = TransferTitle(kDirection, *protocol);
  const FileNames files =
      protocol == TerminalProtocol::kXmodem ? ChooseSingleFile(title, *typed) : ChooseBatch(title, *typed);
  if (files.empty()) return;

  // Made only once there are files, and named so that it lives until the transfer has returned.
  const TransferSetting setting(kDirection, *protocol);
  if (const std::optional<XmodemVariant> variant = XmodemVariantOf(*protocol)) {
    SendByXmodemFamily(files, *variant);
  } else {
    SendByZmodem(files, protocol == TerminalProtocol::kZmodemText);
  }
}

std::optional<std::string> Uploader::AskForNames(TerminalProtocol protocol) {
  const bool fresh = !field_;
  const std::string offered = ExpandMacros(g_terminal_config.UploadMask);
  const std::string text = field_.value_or(OfferedPathText(offered));
  const std::string title = TransferTitle(kDirection, protocol);
  const EditResult typed =
      protocol == TerminalProtocol::kXmodem ? EditSingleField(title, text, fresh) : EditBatchField(title, text, fresh);
  // Kept even when the operator backs out, so the next dialog offers it again and is no longer
  // fresh.
  field_ = typed.Text;
  return typed.Entered() ? std::optional(ExpandMacros(AcceptedPath(offered, typed.Text))) : std::nullopt;
}

}  // namespace qx
