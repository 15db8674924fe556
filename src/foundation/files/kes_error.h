#pragma once

#include <string>
#include <string_view>

#include "platform/error_code.h"

namespace qx {

// Why the last failing library call failed. Success never clears it, so read it right after the failure.
inline KesErrorCode LastKesError = KesErrorCode::kNone;

// Keeps `error` and returns false.
inline bool Fail(KesErrorCode error) {
  LastKesError = error;
  return false;
}

// True for kNone; any other value is kept.
inline bool Succeeded(KesErrorCode error) { return error == KesErrorCode::kNone || Fail(error); }

// Empty for kNone.
std::string KesErrorText(KesErrorCode error);

// The usual wording of a failure: the file's name, a colon and the reason.
std::string FileErrorText(std::string_view name, KesErrorCode error = LastKesError);

}  // namespace qx
