#include "terminal/transfer/download.h"

#include "foundation/dialogs/file_list_window.h"
#include "foundation/dialogs/file_name_prompt.h"
#include "foundation/files/paths.h"
#include "foundation/text/macros.h"
#include "mail/send/session_transfer.h"
#include "terminal/transfer/transfer_dialog.h"
#include "toolkit/marked_text.h"
#include "transfer/zmodem/zmodem.h"

namespace qx {
namespace {

constexpr TransferDirection kDirection = TransferDirection::kReceiving;
constexpr int kMaxPathLength = 66;

}  // namespace

void Downloader::DownloadDialog() {
  const bool fresh = directory_.empty();
  ProposeDirectory();
  const std::optional<TerminalProtocol> protocol = SelectTransferProtocol(kDirection);
  if (!protocol) return;
  if (*protocol == TerminalProtocol::kXmodem ? AskForFile() : AskForDirectory(*protocol, fresh)) Receive(*protocol);
}

void Downloader::AutoDownload() {
  ProposeDirectory();
  if (!directory_.empty() || AskForDirectory(TerminalProtocol::kZmodem, true)) Receive(TerminalProtocol::kZmodem);
}

void Downloader::ProposeDirectory() {
  if (!directory_.empty()) return;
  directory_ = CapitalisedPath(AppendBackslash(ExpandMacros(g_terminal_config.DownloadDirectory)));
}

bool Downloader::AskForDirectory(TerminalProtocol protocol, bool fresh) {
  const std::string title = TransferTitle(kDirection, protocol);
  PathWindow window(title, "Path:",
                    {"Enter path where received files should be stored. Press " + Highlighted("F10") + " to access the",
                     "directory browser"});
  for (std::string path = directory_;; fresh = false) {
    const EditResult typed = window.Edit(OfferedPathText(path), kMaxPathLength, kPathChars - "*?", fresh, {Key::kF10});
    if (typed.Cancelled()) return false;
    path = AcceptedPath(path, typed.Text);
    const std::optional<std::string> chosen =
        typed.Entered() ? ExpandMacros(path) : PickTransferFile(PickerOption::kDirectories, title, path);
    if (!chosen) continue;
    directory_ = AppendBackslash(*chosen);
    return !directory_.empty();
  }
}

bool Downloader::AskForFile() {
  FileNamePrompt prompt(PromptFlag::kOutput | PromptFlag::kRefuseConsole | PromptFlag::kAcceptExisting,
                        directory_ + file_name_, TransferTitle(kDirection, TerminalProtocol::kXmodem));
  if (!prompt.Run()) return false;
  directory_ = DirectoryPart(prompt.Name());
  file_name_ = FileNamePart(prompt.Name());
  return true;
}

void Downloader::Receive(TerminalProtocol protocol) const {
  const TransferSetting setting(kDirection, protocol);
  TransferContext context = PortTransferContext();
  context.InboundDirectory = directory_;
  const std::optional<XmodemVariant> variant = XmodemVariantOf(protocol);
  if (!variant) {
    ZmodemReceive(context);
  } else if (variant == XmodemVariant::kXmodem) {
    XmodemFamilyReceive(context, {.Variant = *variant, .FileName = file_name_});
  } else {
    XmodemFamilyReceiveBatch(context, *variant);
  }
}

}  // namespace qx
