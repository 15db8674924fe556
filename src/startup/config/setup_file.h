#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "startup/config/mailer_setup.h"
#include "startup/config/system_setup.h"
#include "startup/config/terminal_config.h"

namespace qx {

// The directories as the operator typed them: possibly empty, with macros, without the closing backslash.
struct StoredDirectories {
  std::string System;
  std::string Netmail;
  std::string Work;
  std::string SecureInbound;
  std::string Inbound;
  std::string Outbound;
  std::string Nodelist;
  std::string Fax;
};

// The contents of SETUP.QX.
// The mailer reads the log's name and the names of the files that it sends to callers shorter than their fields;
// the nodelist manager, which only opens those files, reads the whole field.
enum class NameFields : uint8_t { kMailer, kWhole };

struct SetupFile {
  static constexpr std::string_view kName = "SETUP.QX";
  static constexpr size_t kSize = 14699;

  MailerSetup Mailer;
  SystemSetup System;
  StoredDirectories Directories;
  TerminalConfig Terminal;

  // The image with its signature, revision and checksums. A text that is too long for its field is cut.
  std::vector<uint8_t> Encode() const;

  // What is wrong with the signature, revision or checksums of an image of kSize bytes; empty when nothing is.
  static std::string_view Verify(std::span<const uint8_t> image);

  // Reads an image of kSize bytes. What older setup programs kept elsewhere is moved to its present field.
  static SetupFile Decode(std::span<const uint8_t> image, NameFields names = NameFields::kMailer);
};

}  // namespace qx
