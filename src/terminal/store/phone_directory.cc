/*
 * Keeps the phone directory in memory as lines with a queue mark and a deletion mark, and writes
 * it back as a whole. Load comes first and also takes the queue marks from the shared
 * PhoneQueueSet, as positions tied to the file's time. Changes to the entries set dirty_, which
 * decides whether Save writes and whether the destructor hands the marks back. Queue marks alone
 * do not set it, since they are not part of the file.
 */
#include "terminal/store/phone_directory.h"

#include <algorithm>
#include <string>

#include "foundation/dialogs/message_box.h"
#include "foundation/files/file_ops.h"
#include "foundation/files/kes_file.h"
#include "foundation/files/paths.h"
#include "foundation/process/scoped.h"
#include "foundation/text/ascii.h"
#include "platform/code_page.h"
#include "startup/config/directories.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

constexpr char kRetry = 'R';
constexpr char kDiscard = 'D';

// The separator puts "abc" before "abcd", whatever their numbers.
std::string SortKey(const PhoneDirectory::Line& line) {
  const PhoneDirEntry& entry = line.Entry;
  return LowerCaseStr(entry.Name) + ascii::kSoh + (entry.Number.empty() ? entry.Script : entry.Number);
}

char AskAfterFailedSave(std::string_view path) {
  const std::string prompt =
      Highlighted("R") + "-Retry " + Highlighted("D") + "-Discard changes " + Highlighted("Esc") + "-Abort";
  return MultiLineErrorBox(path, "Unable to save phone directory", prompt, LastKesError,
                           std::string{kRetry, kDiscard, ascii::kEsc}, /*timeout_tenths=*/0);
}

bool MayWrite(std::string_view path) {
  KesFile file;
  return KesFileOpen(path, kUpdateDenyWrite, file) || LastKesError == KesErrorCode::kFileNotFound;
}

// By way of a second file, so that a full disk cannot leave half of the old directory and half of the new.
bool ReplaceContents(std::string_view path, ByteSpan contents) {
  const std::string draft_path = ForceExtension(path, "$$$");
  KesFile draft;
  if (!MayWrite(path) || !KesFileCreate(draft_path, kWriteDenyWrite | KesOpenMode::kPrivate, draft)) return false;
  // The draft is written, flushed and closed before it takes the old file's place, so a failure in
  // one of those steps comes before the old file is replaced.
  if (KesFileWriteAll(draft, contents) && KesFileFlush(draft) && KesFileClose(draft) &&
      KesReplaceFile(draft_path, path)) {
    return true;
  }
  // The cleanup below may set LastKesError itself; this puts the first error back for the message
  // to the operator.
  const ScopedValue first_error(LastKesError, LastKesError);
  KesFileAbandon(draft);
  KesDeleteFile(draft_path);
  return false;
}

}  // namespace

// With changes that were discarded the positions are not the file's, and the queue stays as it was loaded.
PhoneDirectory::~PhoneDirectory() {
  if (!dirty_) KeepQueue();
}

void PhoneDirectory::KeepQueue() {
  queue_.Positions.reset();
  // Each index must be below kMaxPhoneEntries, the size of the bitset, which is why Append needs
  // room.
  for (size_t i = 0; i < lines_.size(); ++i) queue_.Positions[i] = lines_[i].Queued;
}

bool PhoneDirectory::Load() {
  const std::string path = SystemFile(kPhoneDirectoryFileName);
  const std::optional<UnixTime> time = KesGetFileTime(path);
  // Must come before Read, which copies the positions into the lines.
  if (!time || time != queue_.FileTime) queue_ = {.Positions = {}, .FileTime = time};
  lines_.clear();
  dirty_ = false;
  if (Read(path)) return true;
  ShowMessageBox(path, LastKesError, MessageKind::kError);
  return false;
}

bool PhoneDirectory::Read(std::string_view path) {
  const std::optional<Bytes> contents = ReadWholeFile(path, kReadDenyWrite);
  if (!contents) return LastKesError == KesErrorCode::kFileNotFound;
  // An incomplete record at the end is ignored: 250 bytes give 250 / 107 = 2 entries.
  const size_t count = contents->size() / PhoneDirEntry::kSize;
  if (count > kMaxPhoneEntries) return Fail(KesErrorCode::kOutOfMemory);
  ByteReader in(*contents);
  for (size_t i = 0; i < count; ++i) lines_.push_back({PhoneDirEntry::Decode(in), queue_.Positions[i]});
  return true;
}

bool PhoneDirectory::Save() {
  if (!dirty_) return true;
  const std::string path = SystemFile(kPhoneDirectoryFileName);
  while (!Write(path)) {
    const char answer = AskAfterFailedSave(path);
    // Discarding counts as success but leaves dirty_ set, so the destructor does not keep the
    // queue.
    if (answer != kRetry) return answer == kDiscard;
  }
  std::erase_if(lines_, [](const Line& line) { return line.Deleted; });
  dirty_ = false;
  queue_.FileTime = KesGetFileTime(path);
  KeepQueue();
  return true;
}

bool PhoneDirectory::Write(std::string_view path) const {
  ByteWriter out;
  for (const Line& line : lines_) {
    if (!line.Deleted) line.Entry.Encode(out);
  }
  return ReplaceContents(path, out.View());
}

void PhoneDirectory::Sort() {
  std::ranges::stable_sort(lines_, {}, SortKey);
  dirty_ = true;
}

void PhoneDirectory::Append(const PhoneDirEntry& entry) {
  lines_.push_back({entry});
  dirty_ = true;
}

void PhoneDirectory::Replace(int index, const PhoneDirEntry& entry) {
  Line& line = LineAt(index);
  if (line.Entry != entry) dirty_ = true;
  line.Entry = entry;
  line.Deleted = false;
}

void PhoneDirectory::ToggleDeleted(int index) {
  Line& line = LineAt(index);
  line.Deleted = !line.Deleted;
  if (line.Deleted) line.Queued = false;
  dirty_ = true;
}

void PhoneDirectory::ToggleQueued(int index) {
  Line& line = LineAt(index);
  line.Queued = !line.Queued;
  if (line.Queued) line.Deleted = false;
}

void PhoneDirectory::ClearQueue() {
  for (Line& line : lines_) line.Queued = false;
}

int PhoneDirectory::NextQueued(int index) const {
  // With five lines and index 3 this looks at 4, 0, 1 and 2. An empty directory skips the loop, so
  // there is no division by zero.
  for (int step = 1; step < Count(); ++step) {
    const int next = (index + step) % Count();
    if (At(next).Queued) return next;
  }
  return index;
}

}  // namespace qx
