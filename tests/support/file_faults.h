#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace qx::test {

// Makes chosen file operations fail for as long as the object lives.
class FileFaults {
 public:
  FileFaults();
  FileFaults(const FileFaults&) = delete;
  FileFaults& operator=(const FileFaults&) = delete;
  ~FileFaults();

  // Every `operation` on a path that holds `path_part` (in any case) fails, once `spare` of them have passed.
  void Fail(FileOperation operation, std::string_view path_part, KesErrorCode error, int spare = 0);

  // The operation with this number fails, whatever it is. Counting from 0 until Struck() stays false tries each in
  // turn.
  void FailNumber(int number, KesErrorCode error = KesErrorCode::kWriteError);

  // The process is killed just before the operation with this number.
  void DieAtNumber(int number) { fatal_number_ = number; }

  // Whether any operation was made to fail.
  bool Struck() const { return struck_; }

  struct Call {
    FileOperation Operation;
    std::string Path;
  };

  // Everything tried so far, in order.
  const std::vector<Call>& Calls() const { return calls_; }

 private:
  struct Rule {
    FileOperation Operation;
    std::string PathPart;
    KesErrorCode Error;
    int Spare;
  };

  KesErrorCode Judge(FileOperation operation, std::string_view path);

  std::vector<Rule> rules_;
  std::vector<Call> calls_;
  int failing_number_ = -1;
  int fatal_number_ = -1;
  KesErrorCode failing_error_ = KesErrorCode::kNone;
  bool struck_ = false;
};

}  // namespace qx::test
