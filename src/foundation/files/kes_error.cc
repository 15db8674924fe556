/*
 * Turns KesErrorCode values into text for people to read. A constant table pairs codes with fixed
 * wording; KesErrorText searches it after dealing with the one code whose text carries a live
 * count, and builds a numbered text for a code without a row. FileErrorText puts the file's name
 * in front. The count of open files and LastOsReturnCode are read when the text is built, not kept
 * with the error, so build it before making further file calls.
 */
#include "foundation/files/kes_error.h"

#include "platform/file_system.h"
#include "platform/host_path.h"

namespace qx {
namespace {

using enum KesErrorCode;

// Text views a string literal, which lives as long as the program, so the rows own nothing and the
// whole table can be constexpr.
struct ErrorText {
  KesErrorCode Error;
  std::string_view Text;
};

// Texts that begin with "(KES)" complain about the way the library was called.
constexpr ErrorText kErrorTexts[] = {
    {kNone, ""},
    {kDivisionByZero, "Division by zero"},
    {kRangeCheck, "Range check error"},
    {kStackOverflow, "Stack overflow"},
    {kHeapOverflow, "Heap overflow"},
    {kInvalidPointer, "Invalid pointer operation"},
    {kObjectNotInitialized, "Object not initialized"},
    {kAbstractMethodCall, "Call to abstract method"},
    {kAccessViolation, "Access violation"},
    {kUnhandledException, "Unhandled exception"},
    {kInvalidTypecast, "Invalid typecast"},
    {kFileNotFound, "File not found"},
    {kPathNotFound, "Path not found"},
    {kWriteError, "Write error"},
    {kReadError, "Read error"},
    {kAccessDenied, "Access denied"},
    {kOutOfMemory, "Out of memory"},
    {kSeekError, "Seek error"},
    {kInvalidParameters, "(KES) Invalid call parameters"},
    {kSharingViolation, "Sharing violation"},
    {kFileNotOpen, "(KES) Invalid file handle (not open for I/O)"},
    {kInvalidHandle, "Invalid file handle"},
    {kWildcardsNotAllowed, "(KES) Wildcards not allowed in name"},
    {kFileExists, "File exists"},
    {kRequestTooLarge, "(KES) Request too large"},
    {kWriteProtected, "Attempted write-protect violation"},
    {kLockingViolation, "Locking violation"},
    {kNonDosDisk, "Non DOS disk"},
    {kFileIsDevice, "File is device"},
    {kInvalidFormat, "Invalid format"},
    {kInvalidDrive, "Invalid drive"},
    {kDiskFull, "Disk full"},
    {kDriveLocked, "Drive locked"},
    {kNotSameDevice, "Not same device"},
    {kInsufficientDiskSpace, "Insufficient disk space"},
    {kNoMoreFiles, "No more files (search)"},
    {kInvalidEnvironment, "Invalid environment"},
    {kCodePageBufferTooSmall, "Code page list buffer too small"},
    {kDriveNotReady, "Drive not ready"},
    {kTooManyMatchingFiles, "Too many files matching specified mask"},
    {kOtherDriveLetter, "Drive should be accessed with different drive letter"},
    {kInvalidFunction, "Invalid function"},
    {kReadLocksNotSupported, "Read locks not supported"},
    {kDuplicateQueueName, "Duplicate queue name"},
    {kQueueMemory, "Insufficient memory for queue"},
    {kInvalidQueueName, "Invalid queue name"},
    {kQueueNotOwned, "Queue is not owned by current process"},
    {kNoQueueElement, "Queue element does not exist"},
    {kInvalidQueueHandle, "Invalid queue handle"},
    {kQueueEmpty, "Queue is empty"},
    {kInvalidQueueWait, "Invalid queue wait attempt"},
    {kInvalidExecSession, "Invalid exec session ID"},
    {kInvalidExecCall, "Invalid exec call"},
    {kSessionInBackground, "Session started in background"},
    {kSessionParentExists, "Session parent process already exists"},
    {kRetryExecRequest, "Retry exec request block allocation"},
    {kInvalidExecutable, "Invalid executable file format"},
    {kInvalidExecutableSignature, "Invalid executable file signature"},
    {kInvalidExecutableMark, "Invalid executable file mark"},
    {kNetworkRequestNotSupported, "Network request not supported"},
    {kNetworkNodeOffline, "Remote network node is not online"},
    {kDuplicateNetworkName, "Duplicate filename in network"},
    {kNetworkPathNotFound, "Network path not found"},
    {kNetworkBusy, "Network is busy"},
    {kNetworkDeviceMissing, "Device is not installed in network"},
    {kNetworkAccessDenied, "Access to network denied"},
    {kSessionDropped, "Session was dropped due to errors"},
    {kNoKeyboardConsole, "No console (Kbd)"},
    {kKeyboardExtendedSg, "Extended SG (Kbd)"},
    {kNoMouse, "No device (Mouse)"},
    {kMouseDetached, "Mouse detached"},
    {kNoMouseConsole, "No console (Mouse)"},
    {kInvalidMouseHandle, "Invalid handle for mouse I/O"},
    {kMouseExtendedSg, "Extended SG (Mouse)"},
    {kIndexOutOfBounds, "Parameter is out of array bounds"},
    {kUnallocatedArrayCell, "Attempted to access unallocated array cell"},
    {kPrinterError, "Printer error, check connection"},
    {kExecQueueNotSetUp, "Exec queue name has not been set-up by application!"},
};

}  // namespace

// Tries the special case, then the table, then the fallback, so a code without a row still gives a
// text; only kNone gives an empty one.
std::string KesErrorText(KesErrorCode error) {
  // This code has no row because its text is put together at run time. With 20 files open it ends
  // in "(FHC=20)", the count at this call and not at the failure.
  if (error == kTooManyOpenFiles) {
    return "Too many open files (FHC=" + std::to_string(HostFile::OpenCount()) + ")";
  }
  // The first matching row wins, so a second row for the same code would never be reached.
  for (const ErrorText& row : kErrorTexts) {
    if (row.Error == error) return std::string(row.Text);
  }
  // For a code numbered 250 without a row this gives "Unknown error (RC=250"; the bracket is
  // closed at the return, after the optional part.
  std::string text = "Unknown error (RC=" + std::to_string(static_cast<int>(error));
  // Zero adds nothing. With 5 the finished text reads "Unknown error (RC=250, OSRC=5)".
  if (LastOsReturnCode != 0) text += ", OSRC=" + std::to_string(LastOsReturnCode);
  return text + ")";
}

// The default for `error` is read from LastKesError as the call is made, and the parameter is a
// copy, so nothing done in here changes which reason is reported. With kNone nothing follows the
// colon and blank.
std::string FileErrorText(std::string_view name, KesErrorCode error) {
  return HostPath(name) + ": " + KesErrorText(error);
}

}  // namespace qx
