#include "mail/unpack/received_list_reader.h"

#include <algorithm>
#include <array>
#include <utility>

#include "foundation/text/strings.h"
#include "mail/outbound/work_files.h"
#include "transfer/naming/work_names.h"
#include "transfer/support/received_list.h"

namespace qx {
namespace {

// A record is done when a NUL stands in the place of the first character of its stored name.
constexpr size_t kStoredNameOffset = 2;
constexpr std::array<uint8_t, 1> kDoneMark = {0};

template <typename Predicate>
const ReceivedFile* FindUntaken(const std::vector<ReceivedFile>& files, Predicate wanted) {
  const auto found = std::ranges::find_if(files, [&](const ReceivedFile& file) { return !file.Taken && wanted(file); });
  return found == files.end() ? nullptr : &*found;
}

}  // namespace

bool ReceivedListReader::Open() {
  if (!KesFileOpen(ReceivedListPath(), kUpdateDenyWrite, file_)) return false;
  const int64_t size = KesFileSize(file_);
  if (size < 0) return false;
  // A writer that was killed has left an empty file or half a record. It had not yet acknowledged that file.
  if (size == 0) return true;
  Bytes bytes(size);
  if (!KesFileReadExact(file_, bytes)) return false;

  ByteReader in(bytes);
  const char mark = static_cast<char>(in.U8());
  if (mark != kSecureSessionMark && mark != kUnsecureSessionMark) return Fail(KesErrorCode::kInvalidFormat);
  secure_ = mark == kSecureSessionMark;
  while (in.Remaining() > 0) {
    const size_t offset = in.Position();
    const uint8_t stored_length = in.U8();
    const uint8_t sent_length = in.U8();
    ReceivedFile file{in.Asciiz(stored_length), std::string(AsText(in.Raw(sent_length))), offset};
    if (!in.Ok()) break;
    if (!file.StoredName.empty()) files_.push_back(std::move(file));
  }
  return true;
}

// Nothing else would ever look at a file under the temporary extension, whatever the remote called it.
const ReceivedFile* ReceivedListReader::FindNextPacket() const {
  return FindUntaken(files_, [](const ReceivedFile& file) {
    return IsPacketName(file.SentName) || file.StoredName.ends_with(kTransferTempExtension);
  });
}

const ReceivedFile* ReceivedListReader::FindBySentName(std::string_view name) const {
  return FindUntaken(files_, [name](const ReceivedFile& file) { return EqualsIgnoreCase(file.SentName, name); });
}

void ReceivedListReader::Take(const ReceivedFile& file) {
  files_[&file - files_.data()].Taken = true;
  unmarked_.push_back(file.Offset);
}

void ReceivedListReader::PutBack(const ReceivedFile& file) {
  files_[&file - files_.data()].Taken = false;
  std::erase(unmarked_, file.Offset);
}

bool ReceivedListReader::MarkTakenDone() {
  return std::ranges::all_of(std::exchange(unmarked_, {}), [this](size_t offset) {
    return KesFileWriteAt(file_, static_cast<int64_t>(offset + kStoredNameOffset), kDoneMark);
  });
}

bool IsPacketName(std::string_view name) {
  return name.size() > kPacketExtension.size() && EndsWithIgnoreCase(name, kPacketExtension);
}

}  // namespace qx
