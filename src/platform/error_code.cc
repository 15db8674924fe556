/*
 * Turns errno values into the library's own numbers by a table search, and into the host's words
 * through strerror.
 */
#include "platform/error_code.h"

#include <cerrno>
#include <cstring>

namespace qx {

KesErrorCode MapOsReturnCode(int os_error) {
  using enum KesErrorCode;
  struct Row {
    int OsError;
    KesErrorCode Code;
  };
  // Several host errors may share one number, as EACCES and EPERM do, so the mapping cannot be
  // reversed.
  static constexpr Row kRows[] = {
      {ENOENT, kFileNotFound},       {ENOTDIR, kPathNotFound},
      {ELOOP, kPathNotFound},        {EACCES, kAccessDenied},
      {EPERM, kAccessDenied},        {EISDIR, kAccessDenied},
      {EMFILE, kTooManyOpenFiles},   {ENFILE, kTooManyOpenFiles},
      {ENOMEM, kOutOfMemory},        {ESPIPE, kFileIsDevice},
      {EINVAL, kInvalidParameters},  {ENAMETOOLONG, kInvalidParameters},
      {EBUSY, kSharingViolation},    {ETXTBSY, kSharingViolation},
      {EBADF, kInvalidHandle},       {EEXIST, kFileExists},
      {EFBIG, kRequestTooLarge},     {E2BIG, kRequestTooLarge},
      {EROFS, kWriteProtected},      {ENOLCK, kLockingViolation},
      {ENOSPC, kDiskFull},           {EDQUOT, kDiskFull},
      {EXDEV, kNotSameDevice},       {ENXIO, kDriveNotReady},
      {ENODEV, kDriveNotReady},      {ENOSYS, kInvalidFunction},
      {ENOEXEC, kInvalidExecutable}, {EHOSTDOWN, kNetworkNodeOffline},
  };
  for (const Row& row : kRows) {
    if (row.OsError == os_error) return row.Code;
  }
  // Reached only without a matching row; a mapped error leaves the earlier value standing. Zero
  // has no row either and would give kUnknown, so callers must know that a call failed before they
  // ask.
  LastOsReturnCode = os_error;
  return kUnknown;
}

std::string HostErrorText(int os_error) { return std::strerror(os_error); }

}  // namespace qx
