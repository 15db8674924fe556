#include "terminal/login/iemsi_packets.h"

#include <utility>

#include "foundation/process/program.h"
#include "foundation/status/call_state.h"
#include "foundation/text/checksums.h"
#include "foundation/text/macros.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "session/handshake/emsi_packet.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"
#include "terminal/state/terminal_screen.h"
#include "terminal/state/terminal_state.h"

namespace qx {
namespace {

constexpr size_t kMaxVersionLength = 9;

constexpr std::pair<ProfileOption, std::string_view> kRequestNames[] = {
    {ProfileOption::kHotKeys, "HOT"},        {ProfileOption::kQuiet, "HUSH"},
    {ProfileOption::kScreenPausing, "MORE"}, {ProfileOption::kFullScreenEditor, "FSED"},
    {ProfileOption::kNews, "NEWS"},          {ProfileOption::kNewMail, "MAIL"},
    {ProfileOption::kNewFiles, "FILE"},      {ProfileOption::kScreenClearing, "CLR"},
};

std::string TerminalDefinition() {
  const bool avatar = g_terminal.Emulation == TerminalEmulation::kAnsi && !g_terminal.AvatarZeroOff;
  const Emulator& emulator = TerminalEmulator();
  return std::string(avatar ? "AVT0" : EmulationName(g_terminal.Emulation)) + "," + std::to_string(emulator.Rows()) +
         "," + std::to_string(emulator.Columns()) + ",0";
}

std::string Requests(Flags<ProfileOption> options) {
  std::string names;
  for (const auto& [option, name] : kRequestNames) {
    if (options.Has(option)) names += (names.empty() ? "" : ",") + std::string(name);
  }
  return names;
}

std::string ProgramOf(std::string_view identification) {
  const std::vector<std::string> words = SplitWords(identification, ", ");
  std::string program = words.empty() ? "" : words[0];
  if (words.size() > 1) program += " " + CutText(words[1], kMaxVersionLength);
  return CutText(program, SessionState::kMaxRemoteMailerText);
}

}  // namespace

std::string IemsiClientFields() {
  const TerminalProfile& profile = g_terminal.ProfileRecord;
  EmsiWriter writer;
  writer.AppendField(ExpandMacros(profile.Name));
  writer.AppendField(ExpandMacros(profile.Handle));
  writer.AppendField(TrimBlanks(ExpandMacros(g_system.Location)));
  writer.AppendField(ExpandMacros(TrimBlanks(g_system.Phone)));
  writer.AppendField("");  // voice telephone
  writer.AppendField(g_terminal.ProfilePassword.empty() ? profile.Password : g_terminal.ProfilePassword);
  writer.AppendField("");  // date of birth
  writer.AppendField(TerminalDefinition());
  writer.AppendField(g_options.EzMod ? "ZMO,SLK" : "ZAP,ZMO,SLK");
  writer.AppendField("CHT,TAB,ASCII8");
  writer.AppendField(Requests(profile.Options));
  writer.AppendField(std::string(kProductId) + "," + std::string(kProgramVersion));
  writer.AppendField("");  // translation tables
  return writer.Text();
}

void TakeIemsiServerFields(std::string_view fields) {
  EmsiReader reader(fields);
  SystemIdentity& remote = g_call.Remote;
  g_session.RemoteMailerText = ProgramOf(reader.ReadField());
  remote.SystemName = CutText(TrimBlanks(reader.ReadField()), SystemIdentity::kMaxSystemName);
  remote.Location = CutText(TrimBlanks(reader.ReadField()), SystemIdentity::kMaxLocation);
  remote.Sysop = CutText(TrimBlanks(reader.ReadField()), SystemIdentity::kMaxSysop);

  TerminalLog("+ " + remote.SystemName + ", " + remote.Location);
  TerminalLog("~ SysOp: " + remote.Sysop);
  TerminalLog("~ Using: " + g_session.RemoteMailerText);
}

std::string IemsiCrcDigits(std::string_view header, std::string_view fields) {
  return LongToHex(UpdateCrc32(Crc32Of(AsBytes(header)), AsBytes(fields)));
}

}  // namespace qx
