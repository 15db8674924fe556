/*
 * Ties message numbers to files, lists the folder, and writes new messages that get their final
 * name only when whole. A new message goes through CreateNextMsgFile, Write, any further
 * AppendText and then Finish, in that order. Its numbers come from g_netmail_index, which calls
 * NextFreeMsgNumber here when it does not know the next one.
 */
#include "mail/store/netmail_folder.h"

#include <algorithm>

#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/files/paths.h"
#include "foundation/process/scoped.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "mail/store/netmail_index.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

constexpr int kMaxCreateAttempts = 1000;
constexpr const char* kWorkingSuffix = ".TMP";
constexpr size_t kWriteSize = 32768;

}  // namespace

std::string MsgFilePath(uint32_t number) { return g_directories.Netmail + std::to_string(number) + ".MSG"; }

std::optional<uint32_t> ParseMsgNumber(std::string_view text) {
  if (!AllCharsInSet(text, kDigits)) return std::nullopt;
  // Text that ParseInteger rejects becomes 0 and is refused like 0 itself.
  const int32_t number = ParseInteger(text).value_or(0);
  if (number <= 0) return std::nullopt;
  return number;
}

std::vector<FolderMessage> ListNetmailFolder() {
  std::vector<FolderMessage> messages;
  // Directories are listed too, since one called 12.MSG occupies that name just as a file does.
  for (const KesFindResult& file :
       FindFiles(g_directories.Netmail + "*.MSG", kFindAllFiles | KesFileAttr::kDirectory)) {
    if (const std::optional<uint32_t> number = ParseMsgNumber(FileBaseName(file.Name))) {
      messages.push_back({*number, file.Attr.Has(KesFileAttr::kReadOnly), file.Size == 0});
    }
  }
  // 7.MSG, 7.msg and 07.MSG all lead to one file, which must not be sent three times.
  std::ranges::stable_sort(messages, {}, &FolderMessage::Number);
  const auto same_number = [](const FolderMessage& a, const FolderMessage& b) { return a.Number == b.Number; };
  // std::unique needs equal numbers side by side, which the sort provides. As the sort is stable,
  // the spelling found first stays, with its attributes.
  messages.erase(std::unique(messages.begin(), messages.end(), same_number), messages.end());
  return messages;
}

uint32_t NextFreeMsgNumber() {
  const std::vector<FolderMessage> messages = ListNetmailFolder();
  return messages.empty() ? 1 : messages.back().Number + 1;
}

std::optional<StoredMsgHeader> ReadMsgHeader(KesFile& file) {
  std::array<uint8_t, StoredMsgHeader::kSize> bytes{};
  if (!KesFileReadExact(file, bytes)) return std::nullopt;
  return StoredMsgHeader::Decode(bytes);
}

bool RewriteMsgHeader(KesFile& file, const StoredMsgHeader& header) { return KesFileWriteAt(file, 0, header.Encode()); }

bool NewMsgFile::CreateNextMsgFile() {
  for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt) {
    number_ = g_netmail_index.TakeNextMsgNumber();
    if (KesFileCreateUnnamed(Path() + kWorkingSuffix, kUpdateDenyWrite, file_)) return true;
    // Only a working name already in use is worth another number; other errors end the attempts.
    // The number is provisional until Finish.
    if (LastKesError != KesErrorCode::kFileExists) break;
  }
  return false;
}

bool NewMsgFile::Write(const StoredMsgHeader& header, std::string_view text) {
  const Bytes bytes = header.Encode();
  unwritten_.assign(AsText(bytes));
  return AppendText(text);
}

bool NewMsgFile::AppendText(std::string_view text) {
  unwritten_ += text;
  // True may mean only that the text is held in memory, so a disk error can surface in a later
  // call or in Finish. With 30000 bytes waiting, 3000 more make 33000, and all of them are written
  // at once.
  return unwritten_.size() < kWriteSize || WriteOut();
}

bool NewMsgFile::WriteOut() {
  if (unwritten_.empty()) return true;
  const bool written = KesFileWriteAll(file_, unwritten_);
  unwritten_.clear();
  return written;
}

bool NewMsgFile::Finish() {
  if (!WriteOut()) return false;
  for (int attempt = 1; !KesFilePublish(file_, Path()); ++attempt) {
    // That is the answer when another program has taken the number.
    if (LastKesError != KesErrorCode::kAccessDenied || attempt == kMaxCreateAttempts) return false;
    // If 17.MSG has appeared in the meantime, the next round tries 18.MSG, because Path follows
    // number_.
    number_ = g_netmail_index.TakeNextMsgNumber();
  }
  if (KesFileClose(file_)) return true;
  // What failed to close may not be whole.
  const ScopedValue keep_reason(LastKesError, LastKesError);
  // Deleting may change LastKesError, so the scoped value above puts the reason for the failed
  // close back.
  KesDeleteFile(Path());
  return false;
}

}  // namespace qx
