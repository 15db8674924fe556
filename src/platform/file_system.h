// The host's files, by the programs' paths (platform/host_path.h). Code above the toolkit uses the wrappers in
// foundation/files, which keep the error in LastKesError.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/error_code.h"
#include "platform/flags.h"

namespace qx {

enum class KesFileAttr : uint32_t {
  kReadOnly = 0x01,  // No write permission for the owner; binding for root too.
  kHidden = 0x02,    // The name begins with a dot.
  kSystem = 0x04,    // Neither a regular file nor a directory: a device, a pipe or a socket.
  kDirectory = 0x08,
  kArchive = 0x10,     // A regular file.
  kUnfinished = 0x20,  // A received file that its transfer has not finished: the sticky bit, unused on files else.

  // In searches only: the entry must have the attribute.
  kMustBeReadOnly = 0x800000,
  kMustBeHidden = 0x1000000,
  kMustBeSystem = 0x2000000,
  kMustBeDirectory = 0x4000000,
  kMustBeArchive = 0x8000000,
};
QX_FLAGS(KesFileAttr);

enum class KesOpenMode : uint32_t {
  kReadOnly = 0x1,
  kReadWrite = 0x2,
  kWriteOnly = 0x4,
  kAtEnd = 0x8,
  kDenyNone = 0x100,
  kDenyWrite = 0x200,
  kDenyRead = 0x400,
  kDenyAll = 0x800,
  kPrivate = 0x10000,  // For passwords: a call that may create the file leaves it for its owner's eyes only.
};
QX_FLAGS(KesOpenMode);

// The largest size or position that the file formats can hold. Anything beyond fails with kRequestTooLarge.
inline constexpr int64_t kMaxFileSize = INT32_MAX;

struct FileInfo {
  std::string Name;  // Without directory, as the host spells it.
  Flags<KesFileAttr> Attr;
  int64_t Size = 0;
  UnixTime WriteTime = 0;
};

// kCreateUnnamed makes a new file in the path's directory that has no name until Publish gives it one, so that not
// even a kill leaves half a file behind. A file system without such files gets the path as a working name, which
// must not exist then and goes again when the file is closed unpublished. Nobody else can open it before Publish.
enum class OpenAction { kOpenExisting, kCreateOrTruncate, kCreateNew, kOpenOrCreate, kCreateUnnamed };
enum class SeekOrigin { kStart, kCurrent, kEnd };

// An open file. Its share mode binds every other open, in this process as well.
class HostFile {
 public:
  HostFile() = default;
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  ~HostFile();

  // Never blocks, whatever the path names. Truncation comes after the share check.
  [[nodiscard]] KesErrorCode Open(std::string_view path, Flags<KesOpenMode> mode, OpenAction action);
  KesErrorCode Close();

  bool IsOpen() const { return descriptor_ >= 0; }
  bool IsDevice() const { return device_; }

  // Reads until `buffer` is full or the file ends. `count` is valid also after a failure.
  [[nodiscard]] KesErrorCode Read(std::span<uint8_t> buffer, size_t& count);
  [[nodiscard]] KesErrorCode Write(std::span<const uint8_t> data, size_t& count);
  [[nodiscard]] KesErrorCode Seek(int64_t offset, SeekOrigin origin, int64_t& position);
  [[nodiscard]] KesErrorCode Size(int64_t& size);

  // Cuts the file at the current position.
  [[nodiscard]] KesErrorCode Truncate();

  // Names a file made by kCreateUnnamed, which stays open. It never replaces: a name that exists in any case gives
  // kAccessDenied.
  [[nodiscard]] KesErrorCode Publish(std::string_view path);

  // Returns once the data is on disk, and with it the name of a file that this object created.
  [[nodiscard]] KesErrorCode Sync();

  [[nodiscard]] KesErrorCode SetWriteTime(UnixTime time);

  // Sets the write time to now, or further when that would not show: file times go in steps of two seconds.
  [[nodiscard]] KesErrorCode Touch();

  // The number of objects that are open now.
  static int OpenCount();

 private:
  enum class Naming { kNamed, kUnnamed, kWorkingName };

  // kInvalidFunction where the file system cannot make such a file.
  KesErrorCode OpenUnnamed(std::string_view path, int permissions);
  KesErrorCode Admit(Flags<KesOpenMode> mode);

  int descriptor_ = -1;
  Naming naming_ = Naming::kNamed;
  std::string host_path_;
  std::string spelled_directory_;  // Of a file without a name, as the caller gave it.
  bool readable_ = false;
  bool writable_ = false;
  bool device_ = false;
  bool name_unsynced_ = false;
  int64_t position_ = 0;  // Kept here, so that no write has to ask for it.
  uint64_t file_system_ = 0;
  uint64_t last_change_ = 0;  // The number of this file's last change, or of its open.
};

[[nodiscard]] KesErrorCode QueryPath(std::string_view path, FileInfo& info);

// The entries that match the last name of `mask`, sorted without regard to case; never "." or "..".
[[nodiscard]] KesErrorCode ListMatches(std::string_view mask, std::vector<FileInfo>& entries);

// These refuse a file that is open anywhere (kSharingViolation) and a name that is ambiguous (kAccessDenied).
[[nodiscard]] KesErrorCode RemoveFile(std::string_view path);
[[nodiscard]] KesErrorCode RenameFile(std::string_view from, std::string_view to);   // Never replaces: kAccessDenied.
[[nodiscard]] KesErrorCode ReplaceFile(std::string_view from, std::string_view to);  // Atomic; `to` may be missing.

[[nodiscard]] KesErrorCode SetReadOnly(std::string_view path, bool read_only);
[[nodiscard]] KesErrorCode SetUnfinished(std::string_view path, bool unfinished);
[[nodiscard]] KesErrorCode CopyPermissions(std::string_view from, std::string_view to);

// Makes the directory and any missing parents.
[[nodiscard]] KesErrorCode MakeDirectories(std::string_view path);

// Returns once the names in `directory` are on disk.
[[nodiscard]] KesErrorCode SyncDirectory(std::string_view directory);

// Returns once everything written to the file system that holds `directory` is on disk.
[[nodiscard]] KesErrorCode SyncFileSystem(std::string_view directory);

// The room on the file system that holds `path`, or would hold it.
[[nodiscard]] KesErrorCode QueryFreeBytes(std::string_view path, int64_t& bytes);

// In the programs' form; empty when it cannot be read.
std::string WorkingDirectory();
[[nodiscard]] KesErrorCode SetWorkingDirectory(std::string_view path);

// The seam through which tests make a file operation fail: the hook sees each one first, with the host path, and any
// answer but kNone becomes its result.
enum class FileOperation {
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kSeek,
  kTruncate,
  kSync,
  kClose,
  kSetTime,
  kDelete,
  kRename,
  kList,
  kFreeSpace
};
using FileFaultHook = std::function<KesErrorCode(FileOperation, std::string_view host_path)>;
void SetFileFaultHook(FileFaultHook hook);

}  // namespace qx
