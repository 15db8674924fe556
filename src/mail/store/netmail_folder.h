// The NetMail folder: one file for each message, named by its number (17.MSG).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/kes_file.h"
#include "mail/format/stored_message.h"

namespace qx {

// How long to wait for an editor or another task that holds a message file.
inline constexpr int kMsgOpenTenths = 600;

std::string MsgFilePath(uint32_t number);

// A message number as it stands in a file name, a bundle record or the file-attach list: digits only, and not 0.
std::optional<uint32_t> ParseMsgNumber(std::string_view text);

struct FolderMessage {
  uint32_t Number = 0;
  bool ReadOnly = false;
  bool Empty = false;
};

// The numbered files of the folder, in ascending order.
std::vector<FolderMessage> ListNetmailFolder();

// The highest number in the folder plus one.
uint32_t NextFreeMsgNumber();

// Reads the header at the file's position; none, with LastKesError set, when the file is too short.
std::optional<StoredMsgHeader> ReadMsgHeader(KesFile& file);

// Writes the header at the start of the file and leaves the position behind it.
[[nodiscard]] bool RewriteMsgHeader(KesFile& file, const StoredMsgHeader& header);

// A message file being written. It has no name until Finish succeeds, so that not even a kill leaves half a message
// to be read or sent. Failures leave their reason in LastKesError.
class NewMsgFile {
 public:
  NewMsgFile() = default;
  NewMsgFile(const NewMsgFile&) = delete;
  NewMsgFile& operator=(const NewMsgFile&) = delete;

  [[nodiscard]] bool CreateNextMsgFile();

  // Writes the header and the first, or only, part of the text.
  [[nodiscard]] bool Write(const StoredMsgHeader& header, std::string_view text);
  [[nodiscard]] bool AppendText(std::string_view text);
  // Gives it the next free number; an existing message is never overwritten.
  [[nodiscard]] bool Finish();

  // Of the last attempt, also when it failed.
  uint32_t Number() const { return number_; }
  std::string Path() const { return MsgFilePath(number_); }

 private:
  // Most messages are written with one call.
  [[nodiscard]] bool WriteOut();

  KesFile file_;
  uint32_t number_ = 0;
  std::string unwritten_;
};

}  // namespace qx
