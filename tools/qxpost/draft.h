/*
 * Declares the usage text and the Draft that ReadDraft makes of the command line. Problem has to
 * be looked at first: when it is not empty, the other fields hold only what was read before the
 * fault.
 */
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "mail/format/stored_message.h"

namespace qx {

inline constexpr std::string_view kQxpostUsage =
    "Usage: qxpost [OPTION]... ADDRESS\n"
    "Writes one NetMail message into the folder of the station whose SETUP.QX is in $QX (else in the current\n"
    "directory), and asks the mailer to rescan. ADDRESS is [zone:]net/node[.point].\n"
    "\n"
    "  --to NAME         the recipient (default: SysOp)\n"
    "  --from NAME       the sender (default: the sysop)\n"
    "  --subject TEXT    the subject of a message without attaches or requests\n"
    "  --text TEXT       the message text; - reads it from standard input\n"
    "  --attach FILE     send a file with the message; may be repeated\n"
    "  --request NAME    ask for a file, with a password as NAME,PASSWORD; may be repeated\n"
    "  --update FILE     ask for a file unless the local one is as new; may be repeated\n"
    "  --crash           send it with high priority\n"
    "  --hold            keep it until the other system calls\n"
    "  --kill-sent       delete the message once it is sent\n"
    "  --flags WORDS     keywords for a FLAGS line, such as \"IMM KFS\"\n"
    "  --help            show this text\n";

// The message that the command line describes.
struct Draft {
  // Kept as typed. ReadDraft checks only that there is one; Post parses it once the setup has
  // supplied a default zone.
  std::string Address;
  std::string To = "SysOp";
  // When empty, MakeHeader puts in the sysop's name.
  std::string From;
  // Free text, or the file names joined by blanks.
  std::string Subject;
  // A lone "-" makes MakeText read standard input.
  std::string Text;
  std::string FlagWords;
  Flags<MsgAttribute> Attribute = MsgAttribute::kPrivate | MsgAttribute::kLocal;

  std::string Problem;  // not empty: the command line cannot be used
};

// Expects the arguments without the program's name, which would be taken for the address.
Draft ReadDraft(std::span<const std::string> arguments);

}  // namespace qx
