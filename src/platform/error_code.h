#pragma once

#include <cstdint>
#include <string>

namespace qx {

// The library's error numbers, with their words in KesErrorText. Operators see them in the log: they never change.
enum class KesErrorCode : int32_t {
  kNone = 0,

  kDivisionByZero = 200,
  kRangeCheck = 201,
  kStackOverflow = 202,
  kHeapOverflow = 203,
  kInvalidPointer = 204,
  kObjectNotInitialized = 210,
  kAbstractMethodCall = 211,
  kAccessViolation = 216,
  kUnhandledException = 217,
  kInvalidTypecast = 219,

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
  kNonDosDisk = 4018,
  kFileIsDevice = 4019,
  kInvalidFormat = 4020,
  kInvalidDrive = 4021,
  kDiskFull = 4022,
  kDriveLocked = 4023,
  kNotSameDevice = 4024,
  kInsufficientDiskSpace = 4025,
  kNoMoreFiles = 4026,
  kInvalidEnvironment = 4027,
  kCodePageBufferTooSmall = 4028,
  kDriveNotReady = 4029,
  kTooManyMatchingFiles = 4030,
  kOtherDriveLetter = 4031,
  kInvalidFunction = 4032,
  kReadLocksNotSupported = 4033,

  kDuplicateQueueName = 4100,
  kQueueMemory = 4101,
  kInvalidQueueName = 4102,
  kQueueNotOwned = 4103,
  kNoQueueElement = 4104,
  kInvalidQueueHandle = 4105,
  kQueueEmpty = 4106,
  kInvalidQueueWait = 4107,
  kInvalidExecSession = 4120,
  kInvalidExecCall = 4121,
  kSessionInBackground = 4122,
  kSessionParentExists = 4123,
  kRetryExecRequest = 4124,
  kInvalidExecutable = 4125,
  kInvalidExecutableSignature = 4126,
  kInvalidExecutableMark = 4127,

  kNetworkRequestNotSupported = 5000,
  kNetworkNodeOffline = 5001,
  kDuplicateNetworkName = 5002,
  kNetworkPathNotFound = 5003,
  kNetworkBusy = 5004,
  kNetworkDeviceMissing = 5005,
  kNetworkAccessDenied = 5006,
  kSessionDropped = 5007,

  kNoKeyboardConsole = 5200,
  kKeyboardExtendedSg = 5201,
  kNoMouse = 5210,
  kMouseDetached = 5211,
  kNoMouseConsole = 5212,
  kInvalidMouseHandle = 5213,
  kMouseExtendedSg = 5214,

  kIndexOutOfBounds = 10000,
  kUnallocatedArrayCell = 10001,

  kPrinterError = 10100,

  kExecQueueNotSetUp = 10200,

  kUnknown = 0xFFFF,
};

// The last host error for which the library has no number of its own.
inline int LastOsReturnCode = 0;

// The library number of a host error (an errno value); kUnknown, with the value kept in LastOsReturnCode, otherwise.
KesErrorCode MapOsReturnCode(int os_error);

// The host's own words for an errno value, such as "Permission denied".
std::string HostErrorText(int os_error);

}  // namespace qx
