// The station's text files that the Edit menu and the verb "editfile" know.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qx {

enum class TextFile : uint8_t {
  kRouting,
  kNameMacros,
  kBanner,
  kNoBbsBanner,
  kBadSpeedBanner,
  kRequestList,
  kSecureRequestList,
  kAliasList,
  kSecureAliasList,
  kRequestMessage,
  kOther,
  kControlFile,
};

struct EditRequest {
  TextFile File = TextFile::kOther;
  std::string Name;  // Its macros are not expanded yet. Empty when none is configured.
};

EditRequest EditRequestFor(TextFile file);

// Reads the command line "editfile Keyword [Name]". When that is wrong, the exit message and the errorlevel of
// g_manager say why.
std::optional<EditRequest> ResolveEditFileName(std::span<const std::string> parameters);

// Runs the editor. The name of the route file is first offered for change.
void EditFileCommand(const EditRequest& request);

}  // namespace qx
