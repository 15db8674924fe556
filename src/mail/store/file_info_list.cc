/*
 * Keeps a text list of message numbers and attached files, and answers from it whether a file is
 * still needed. Open loads the lines into a map keyed by bare file name. IsStillAttached uses that
 * key only to narrow the search, then compares the full paths and looks up whether the other
 * message has been sent.
 */
#include "mail/store/file_info_list.h"

#include <algorithm>

#include "foundation/files/paths.h"
#include "foundation/files/same_path.h"
#include "foundation/files/text_line_reader.h"
#include "foundation/status/file_error.h"
#include "foundation/text/strings.h"
#include "mail/store/netmail_folder.h"
#include "mail/store/netmail_index.h"
#include "platform/host_path.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

std::string KeyOf(std::string_view path) { return UpperCaseStr(FileNamePart(path)); }

bool IsKnownToBeSent(uint32_t number) {
  const OutboundMsgEntry* entry = g_netmail_index.FindMsgEntry(number);
  // An entry without the sent mark does not settle the question, so the header on disk is read as
  // well.
  if (entry != nullptr && entry->Attribute.Has(MsgAttribute::kSent)) return true;

  KesFile file;
  if (OpenSharedFile(MsgFilePath(number), kReadDenyNone, kMsgOpenTenths, file)) {
    const std::optional<StoredMsgHeader> header = ReadMsgHeader(file);
    // A file too short for a header gives false. The message then counts as unsent, and its
    // attachment is kept.
    return header && header->Attribute.Has(MsgAttribute::kSent);
  }
  if (LastKesError == KesErrorCode::kAccessDenied || LastKesError == KesErrorCode::kSharingViolation) {
    ShowFileError(FileInfoListPath());
  }
  return false;
}

}  // namespace

std::string FileInfoListPath() { return g_directories.Outbound + "QXFILINF.QX$"; }

std::string MakeFileInfoLine(uint32_t message_number, std::string_view file_name) {
  // The list keeps the programs' form, whichever form a subject holds.
  return std::to_string(message_number) + " " + UpperCaseStr(ProgramPath(file_name)) + "\r\n";
}

bool AppendFileInfoLine(uint32_t message_number, std::string_view file_name) {
  KesFile file;
  if (KesFileOpenOrCreate(FileInfoListPath(), kUpdateDenyWrite | KesOpenMode::kAtEnd, file) &&
      KesFileWriteAll(file, MakeFileInfoLine(message_number, file_name)) && KesFileClose(file)) {
    return true;
  }
  return ShowFileError(FileInfoListPath());
}

bool FileInfoListReader::Open() {
  attaches_.clear();
  TextLineReader reader;
  reader.SetCommentChar(std::nullopt);
  if (reader.Open(FileInfoListPath(), kReadDenyWrite)) {
    while (!reader.AtEnd() && reader.LastError() == KesErrorCode::kNone) {
      const std::vector<std::string> words = SplitWords(reader.ReadLine(), " ");
      // A line with fewer than two words or without a valid number is skipped and does not make
      // the list incomplete.
      const std::optional<uint32_t> number = words.size() < 2 ? std::nullopt : ParseMsgNumber(words[0]);
      if (number) attaches_[KeyOf(words[1])].push_back({*number, words[1]});
    }
  }
  // One read error spoils the whole list, because a line that was missed could be the one that
  // protects a file.
  complete_ = reader.LastError() == KesErrorCode::kNone;
  if (!complete_) ShowFileError(FileInfoListPath(), reader.LastError());
  return complete_;
}

bool FileInfoListReader::IsStillAttached(std::string_view path, uint32_t excluded_number) const {
  if (!complete_) return true;
  const auto found = attaches_.find(KeyOf(path));
  return found != attaches_.end() && std::ranges::any_of(found->second, [&](const Attach& attach) {
           // The lookup that may open a message file comes last, so it is made only for another
           // message with the same path. An excluded number of 0 matches no entry, as
           // ParseMsgNumber never yields 0.
           return attach.MessageNumber != excluded_number && IsSamePath(attach.Path, path) &&
                  !IsKnownToBeSent(attach.MessageNumber);
         });
}

}  // namespace qx
