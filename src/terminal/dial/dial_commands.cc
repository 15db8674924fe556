#include "terminal/dial/dial_commands.h"

#include <optional>
#include <string>

#include "foundation/dialogs/line_editor.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/input/key_wait.h"
#include "foundation/status/call_state.h"
#include "line/address/address_dialog.h"
#include "line/nodelist/nodelist.h"
#include "line/port/port.h"
#include "startup/identity.h"
#include "terminal/dial/terminal_dialler.h"
#include "terminal/state/terminal_screen.h"
#include "terminal/state/terminal_state.h"

namespace qx {
namespace {

constexpr int kAddressTenths = 600;

std::string g_last_manual_number;

std::string AskNumber() {
  constexpr int kColumns = 41;
  constexpr int kFieldColumn = 10;
  constexpr int kNumberLength = 30;
  Window window(CentredArea(kColumns, 3));
  window.SetTitle("Manual dial");
  window.Show();
  window.Write(2, 2, "Number:");
  const EditResult typed = EditLine({.Column = window.ColumnOnScreen(kFieldColumn),
                                     .Row = window.RowOnScreen(2),
                                     .MaxLen = kNumberLength,
                                     .Options = EditFlag::kEscCancels},
                                    g_last_manual_number);
  g_last_manual_number = typed.Text;
  return typed.Entered() ? typed.Text : std::string();
}

struct Destination {
  NetAddress Address;  // as entered
  NodeRecord Node;
  std::string Script;
};

std::optional<Destination> AskDestination() {
  const SavedKeyWait saved;
  EnableKeyTimeout(true);
  SetKeyTimeout(kAddressTenths);
  Flags<AddressOption> options = AddressOption::kWarnUndialable | AddressOption::kWarnMailOnly;
  options.Set(AddressOption::kAskScript, !TerminalHas(TerminalFlag::kNoDialScripts));
  AddressDialog dialog("Dial", options);
  const std::optional<NetAddress> address = dialog.Run();
  if (!address) return std::nullopt;
  return Destination{*address, dialog.Node(), dialog.Script()};
}

TerminalCall CallTo(const Destination& destination) {
  const NodeRecord& node = destination.Node;
  const NodeTraits traits{.Speed = NodelistSpeedToBps(node.SpeedCode),
                          .FlagBits = node.FlagBits,
                          .AddressText = AddressToText(node.Address),
                          .FlagsText = g_nodelist.NodeFlagText};
  return {.Info = {.SystemName = node.SystemName,
                   .Location = node.Location,
                   .AddressText = traits.AddressText,
                   .PhoneNumber = node.Phone,
                   .FlagsText = std::to_string(traits.Speed) + traits.FlagsText},
          .Script = destination.Script,
          .Speed = traits.Speed,
          .Node = traits,
          .Retry = true};
}

// A node has no settings of its own, so those that a directory entry may have left give way to the configured ones.
void BeginCallTo(const Destination& destination) {
  g_session.RemoteMailerText.clear();
  g_call.Remote.Location = destination.Node.Location;
  g_call.Remote.Sysop = destination.Node.Sysop;
  g_call.Remote.Address = destination.Address;
  g_call.RemoteAkas = {{destination.Address}};
  g_terminal.DefaultProtocol = ProtocolOfNumber(g_terminal_config.DefaultProtocol);
  g_terminal.Translation = DefaultTranslationMode();
  BuildTranslationTables();
  if (!TerminalHas(TerminalFlag::kInteractiveEmsi)) g_terminal.ProfilePassword.clear();
}

}  // namespace

void ManualDial() {
  const std::string number = AskNumber();
  if (number.empty()) return;
  g_call.RemoteAkas.clear();
  g_call.RemoteAddressText.clear();
  const int rate = g_terminal.Line.Rate;
  DialTerminalNumber(
      {.Info = {.SystemName = "Manually", .PhoneNumber = number, .FlagsText = std::to_string(rate) + " BPS"},
       .Speed = rate,
       .Retry = true,
       .Manual = true});
}

void DialByAddress() {
  if (!g_nodelist.NodelistOpen) {
    ShowBriefMessage("Nodelist not available");
    return;
  }
  const std::optional<Destination> destination = AskDestination();
  if (!destination) return;
  if (g_terminal.Online || ComCarrier()) {
    ShowBriefMessage("You are already connected");
    return;
  }
  const TerminalCall call = CallTo(*destination);
  g_call.RemoteAkas.clear();
  g_call.RemoteAddressText = call.Info.AddressText;
  if (DialTerminalNumber(call) == CallEnd::kConnected) return BeginCallTo(*destination);
  g_call.RemoteAddressText.clear();
}

}  // namespace qx
