#include "foundation/files/kes_error.h"

#include "platform/file_system.h"
#include "platform/host_path.h"

namespace qx {
namespace {

struct ErrorText {
  int Number;
  std::string_view Text;
};

// Texts that begin with "(KES)" complain about the way the library was called.
constexpr ErrorText kErrorTexts[] = {
    {0, ""},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow"},
    {203, "Heap overflow"},
    {204, "Invalid pointer operation"},
    {210, "Object not initialized"},
    {211, "Call to abstract method"},
    {216, "Access violation"},
    {217, "Unhandled exception"},
    {219, "Invalid typecast"},
    {4001, "File not found"},
    {4002, "Path not found"},
    {4003, "Write error"},
    {4004, "Read error"},
    {4005, "Access denied"},
    {4007, "Out of memory"},
    {4008, "Seek error"},
    {4009, "(KES) Invalid call parameters"},
    {4010, "Sharing violation"},
    {4011, "(KES) Invalid file handle (not open for I/O)"},
    {4012, "Invalid file handle"},
    {4013, "(KES) Wildcards not allowed in name"},
    {4014, "File exists"},
    {4015, "(KES) Request too large"},
    {4016, "Attempted write-protect violation"},
    {4017, "Locking violation"},
    {4018, "Non DOS disk"},
    {4019, "File is device"},
    {4020, "Invalid format"},
    {4021, "Invalid drive"},
    {4022, "Disk full"},
    {4023, "Drive locked"},
    {4024, "Not same device"},
    {4025, "Insufficient disk space"},
    {4026, "No more files (search)"},
    {4027, "Invalid environment"},
    {4028, "Code page list buffer too small"},
    {4029, "Drive not ready"},
    {4030, "Too many files matching specified mask"},
    {4031, "Drive should be accessed with different drive letter"},
    {4032, "Invalid function"},
    {4033, "Read locks not supported"},
    {4100, "Duplicate queue name"},
    {4101, "Insufficient memory for queue"},
    {4102, "Invalid queue name"},
    {4103, "Queue is not owned by current process"},
    {4104, "Queue element does not exist"},
    {4105, "Invalid queue handle"},
    {4106, "Queue is empty"},
    {4107, "Invalid queue wait attempt"},
    {4120, "Invalid exec session ID"},
    {4121, "Invalid exec call"},
    {4122, "Session started in background"},
    {4123, "Session parent process already exists"},
    {4124, "Retry exec request block allocation"},
    {4125, "Invalid executable file format"},
    {4126, "Invalid executable file signature"},
    {4127, "Invalid executable file mark"},
    {5000, "Network request not supported"},
    {5001, "Remote network node is not online"},
    {5002, "Duplicate filename in network"},
    {5003, "Network path not found"},
    {5004, "Network is busy"},
    {5005, "Device is not installed in network"},
    {5006, "Access to network denied"},
    {5007, "Session was dropped due to errors"},
    {5200, "No console (Kbd)"},
    {5201, "Extended SG (Kbd)"},
    {5210, "No device (Mouse)"},
    {5211, "Mouse detached"},
    {5212, "No console (Mouse)"},
    {5213, "Invalid handle for mouse I/O"},
    {5214, "Extended SG (Mouse)"},
    {10000, "Parameter is out of array bounds"},
    {10001, "Attempted to access unallocated array cell"},
    {10100, "Printer error, check connection"},
    {10200, "Exec queue name has not been set-up by application!"},
};

}  // namespace

std::string KesErrorText(KesErrorCode error) {
  if (error == KesErrorCode::kTooManyOpenFiles) {
    return "Too many open files (FHC=" + std::to_string(HostFile::OpenCount()) + ")";
  }
  const int number = static_cast<int>(error);
  for (const ErrorText& row : kErrorTexts) {
    if (row.Number == number) return std::string(row.Text);
  }
  std::string text = "Unknown error (RC=" + std::to_string(number);
  if (LastOsReturnCode != 0) text += ", OSRC=" + std::to_string(LastOsReturnCode);
  return text + ")";
}

std::string FileErrorText(std::string_view name, KesErrorCode error) {
  return HostPath(name) + ": " + KesErrorText(error);
}

}  // namespace qx
