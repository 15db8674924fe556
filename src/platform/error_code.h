#pragma once

#include <cstdint>
#include <string>

namespace qx {

// The library's error numbers. Operators see them in the log, so they never change.
enum class KesErrorCode : int32_t {
  kNone = 0,

  kDivisionByZero = 200,
  kRangeCheck = 201,
  kStackOverflow = 202,
  kHeapOverflow = 203,
  kAccessViolation = 216,
  kUnhandledException = 217,

  kFileNotFound = 4001,
  kPathNotFound = 4002,
  kWriteError = 4003,
  kReadError = 4004,
  kAccessDenied = 4005,
  kTooManyOpenFiles = 4006,
  kOutOfMemory = 4007,
  kSeekError = 4008,
  kInvalidParameters = 4009,
  kSharingViolation = 4010,
  kFileNotOpen = 4011,
  kInvalidHandle = 4012,
  kWildcardsNotAllowed = 4013,
  kFileExists = 4014,
  kRequestTooLarge = 4015,
  kWriteProtected = 4016,
  kLockingViolation = 4017,
  kFileIsDevice = 4019,
  kInvalidFormat = 4020,
  kInvalidDrive = 4021,
  kDiskFull = 4022,
  kNotSameDevice = 4024,
  kInsufficientDiskSpace = 4025,
  kNoMoreFiles = 4026,
  kDriveNotReady = 4029,
  kInvalidFunction = 4032,

  kInvalidExecutable = 4125,

  kNetworkNodeOffline = 5001,

  kIndexOutOfBounds = 10000,

  kUnknown = 0xFFFF,
};

// The last host error for which the library has no number of its own.
inline int LastOsReturnCode = 0;

// The library number of a host error (an errno value); kUnknown, with the value kept in LastOsReturnCode, otherwise.
KesErrorCode MapOsReturnCode(int os_error);

// The host's own words for an errno value, such as "Permission denied".
std::string HostErrorText(int os_error);

}  // namespace qx
