#include "session/request/request_command.h"

#include "foundation/files/paths.h"
#include "foundation/status/call_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "line/port/port.h"
#include "mail/events/event_scheduler.h"
#include "platform/host_path.h"
#include "platform/process.h"
#include "session/handshake/remote_info_file.h"

namespace qx {
namespace {

constexpr char kMacroMark = '=';

std::string OneWord(std::string_view text) { return ReplaceChar(text, ' ', '_'); }

std::string HandshakeName() {
  if (IsEmsi(g_session.Type)) return "EMSI";
  return g_session.Type == SessionType::kZedZap || g_session.Type == SessionType::kDietIfna ? "WAZOO" : "OTHER";
}

CommandMacros CallMacros() {
  const SystemIdentity& remote = g_call.Remote;
  const MinutesLeft minutes = GetMinutesToNoUsersNoReq();
  return {
      {'A', AddressToText(g_call.FirstAddress())},
      {'B', std::to_string(g_port.ComCurrentRate)},
      {'C', std::to_string(g_call.CostPerMinute)},
      {'D', g_call.WeCalled ? "OUTBOUND" : "INBOUND"},
      {'F', HostPath(RemoteInfoFileName())},
      {'G', std::to_string(minutes.Users)},
      {'H', std::to_string(minutes.Requests)},
      {'I', OneWord(g_loop.CallerIdText)},
      {'J', OneWord(remote.Phone)},
      {'K', OneWord(remote.NodelistFlags)},
      {'L', OneWord(remote.Location)},
      {'M', FileNamePart(RemoteInfoFileName())},
      {'N', OneWord(remote.SystemName)},
      {'O', OneWord(remote.Sysop)},
      {'V', ReplaceChar(OneWord(g_session.RemoteMailerText), '\xFF', '_')},
      {'W', g_session.RemoteListed ? "LISTED" : "UNLISTED"},
      {'X', g_session.SecureSession ? "SECURE" : "UNSECURE"},
      {'Y', "0"},
      {'Z', HandshakeName()},
      {'*', std::to_string(kSharedHandleInChild)},
  };
}

}  // namespace

CommandMacros ProcessorMacros(std::string_view request_list, std::string_view result_list) {
  CommandMacros macros = CallMacros();
  macros['E'] = FileNamePart(result_list);
  macros['Q'] = FileNamePart(request_list);
  macros['R'] = HostPath(request_list);
  macros['T'] = HostPath(result_list);
  return macros;
}

CommandMacros ServiceMacros(const FileRequest& request) {
  const std::optional<UpdateCondition>& update = request.Update;
  CommandMacros macros = CallMacros();
  macros[kPasswordMacro] = OneWord(request.Password);
  macros['S'] = request.Name;
  macros['U'] = update ? static_cast<char>(update->Type) + LongToHex(UnixToPacked(update->Time)) : "0";
  return macros;
}

CommandLine ExpandCommand(std::string_view configured_text, const CommandMacros& macros) {
  const std::string upper_case = UpperCaseAscii(configured_text);
  CommandLine command;
  for (size_t i = 0; i < configured_text.size(); ++i) {
    const auto macro = configured_text[i] == kMacroMark ? macros.find(upper_case[i + 1]) : macros.end();
    if (macro == macros.end()) {
      command.AddText(configured_text.substr(i, 1));
    } else {
      command.AddLiteral(macro->second);
      ++i;
    }
  }
  return command;
}

}  // namespace qx
