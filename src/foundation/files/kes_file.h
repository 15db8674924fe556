// Open files. Nothing here throws: a failure gives false, -1 or none and leaves its number in LastKesError.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/kes_error.h"
#include "foundation/text/bytes.h"
#include "platform/file_system.h"

namespace qx {

using OpenMode = Flags<KesOpenMode>;

inline constexpr OpenMode kReadDenyNone = KesOpenMode::kReadOnly | KesOpenMode::kDenyNone;
inline constexpr OpenMode kReadDenyWrite = KesOpenMode::kReadOnly | KesOpenMode::kDenyWrite;
inline constexpr OpenMode kReadDenyAll = KesOpenMode::kReadOnly | KesOpenMode::kDenyAll;
inline constexpr OpenMode kUpdateDenyNone = KesOpenMode::kReadWrite | KesOpenMode::kDenyNone;
inline constexpr OpenMode kUpdateDenyWrite = KesOpenMode::kReadWrite | KesOpenMode::kDenyWrite;
inline constexpr OpenMode kUpdateDenyAll = KesOpenMode::kReadWrite | KesOpenMode::kDenyAll;
inline constexpr OpenMode kWriteDenyWrite = KesOpenMode::kWriteOnly | KesOpenMode::kDenyWrite;

// A file record. It closes its file when it goes, and can be moved but not copied.
struct KesFile {
  std::string Name;  // As given to the last open or create.
  HostFile Handle;

  bool IsOpen() const { return Handle.IsOpen(); }
};

// Each of these first closes what `file` holds. Another holder's share mode gives kSharingViolation.
[[nodiscard]] bool KesFileOpen(std::string_view name, OpenMode mode, KesFile& file);
[[nodiscard]] bool KesFileCreate(std::string_view name, OpenMode mode, KesFile& file);     // Truncates an existing one.
[[nodiscard]] bool KesFileCreateNew(std::string_view name, OpenMode mode, KesFile& file);  // Else kFileExists.
[[nodiscard]] bool KesFileOpenOrCreate(std::string_view name, OpenMode mode, KesFile& file);  // Never truncates.

// A new file in the directory of `name` that gets its name only from KesFilePublish; closed before, it leaves nothing
// behind. Where the file system cannot do without a name, `name` is its working name and must not exist.
[[nodiscard]] bool KesFileCreateUnnamed(std::string_view name, OpenMode mode, KesFile& file);
// Gives it `name`, which must not exist in any case (else kAccessDenied); the file stays open.
[[nodiscard]] bool KesFilePublish(KesFile& file, std::string_view name);

// KesFileOpen, tried again every 1.5 s while another task holds the file. A time-out of 0 or above 1200 counts as 600.
// In the mailer a waiting Alt-Q ends the wait and stays waiting.
[[nodiscard]] bool OpenSharedFile(std::string_view name, OpenMode mode, int timeout_tenths, KesFile& file);

// False means that written data may be lost. A closed record is ignored.
[[nodiscard]] bool KesFileClose(KesFile& file);

// For a file that was only read: its close cannot lose anything.
void KesFileCloseRead(KesFile& file);

// For a file whose written data nobody needs any more: it is deleted next, or its failure has been reported.
void KesFileAbandon(KesFile& file);

// The number of bytes moved, or -1. A short count is returned as it is and also sets an error.
[[nodiscard]] int64_t KesFileRead(KesFile& file, MutableByteSpan buffer);
[[nodiscard]] int64_t KesFileWrite(KesFile& file, ByteSpan data);

// All of it, or false.
[[nodiscard]] bool KesFileReadExact(KesFile& file, MutableByteSpan buffer);
[[nodiscard]] bool KesFileWriteAll(KesFile& file, ByteSpan data);
[[nodiscard]] bool KesFileWriteAll(KesFile& file, std::string_view text);

// The new position, or -1.
[[nodiscard]] int64_t KesFileSeek(KesFile& file, int64_t offset, SeekOrigin origin = SeekOrigin::kStart);
[[nodiscard]] int64_t KesFileSize(KesFile& file);

// Seek, then all of it; the position is left behind the data.
[[nodiscard]] bool KesFileReadAt(KesFile& file, int64_t offset, MutableByteSpan buffer);
[[nodiscard]] bool KesFileWriteAt(KesFile& file, int64_t offset, ByteSpan data);

// Cuts the file at the current position.
[[nodiscard]] bool KesFileTruncate(KesFile& file);

// Returns once the data is on disk, and with it the name of a file that was just created.
[[nodiscard]] bool KesFileFlush(KesFile& file);

// Files keep even seconds. A later write moves the time again.
[[nodiscard]] bool KesFileSetTime(KesFile& file, UnixTime time);

bool KesFileIsDevice(const KesFile& file);

[[nodiscard]] std::optional<Bytes> ReadWholeFile(std::string_view name, OpenMode mode = kReadDenyNone);

// Creates or truncates the file, writes it and closes it.
[[nodiscard]] bool WriteWholeFile(std::string_view name, ByteSpan data, OpenMode mode = kWriteDenyWrite);

}  // namespace qx
