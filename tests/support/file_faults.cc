/*
 * Judges file operations through a hook and numbers them by their place in calls_. Judge looks at
 * the fatal number first, then the failing number, then the rules in the order they were added;
 * the first that applies decides.
 */
#include "support/file_faults.h"

#include <csignal>

#include "foundation/text/strings.h"

namespace qx::test {

FileFaults::FileFaults() {
  SetFileFaultHook([this](FileOperation operation, std::string_view path) {
    const KesErrorCode error = Judge(operation, path);
    struck_ |= error != KesErrorCode::kNone;
    return error;
  });
}

FileFaults::~FileFaults() { SetFileFaultHook(nullptr); }

void FileFaults::Fail(FileOperation operation, std::string_view path_part, KesErrorCode error, int spare) {
  rules_.push_back({operation, std::string(path_part), error, spare});
}

void FileFaults::FailNumber(int number, KesErrorCode error) {
  failing_number_ = number;
  failing_error_ = error;
}

KesErrorCode FileFaults::Judge(FileOperation operation, std::string_view path) {
  // Before the push, the size is the number of the operation about to start. The default of -1
  // matches none.
  if (std::ssize(calls_) == fatal_number_) std::raise(SIGKILL);
  calls_.push_back({operation, std::string(path)});
  if (std::ssize(calls_) - 1 == failing_number_) return failing_error_;
  for (Rule& rule : rules_) {
    // Spare falls only when operation and path both match: with 2, two matches pass and the third
    // fails.
    if (rule.Operation == operation && ContainsIgnoreCase(path, rule.PathPart) && rule.Spare-- <= 0) return rule.Error;
  }
  return KesErrorCode::kNone;
}

}  // namespace qx::test
