// The dialog that asks the operator for a system, and the warnings it gives about the one chosen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/text/net_address.h"
#include "line/nodelist/node_record.h"
#include "platform/flags.h"
#include "toolkit/window.h"

namespace qx {

enum class AddressOption : uint32_t {
  kAcceptBoss = 0x0001,      // An unlisted point is taken as its boss node.
  kWarnUndialable = 0x0002,  // Private, unpublished, down or on hold.
  kAskScript = 0x0004,       // Only while the system directory holds a script.
  kWarnNoCm = 0x0008,
  kWarnMailOnly = 0x0010,
  kStartWithAddress = 0x0020,  // The one given to `Run`, unless its zone is 0.
  kWarnNoRequests = 0x0040,
  kAcceptUnlisted = 0x0080,  // Its record holds nothing but the address.
  kManualEntry = 0x0100,     // The lists of names offer F2.
  kPhoneAsListed = 0x0200,   // Neither translated nor priced.
  kBrowseOnly = 0x0400,      // Nothing can be selected in the lists.
  kCompactLists = 0x0800,
  kPriceListedPhone = 0x2000,  // With `kPhoneAsListed`: priced all the same.
  kRememberText = 0x20000000,  // A run starts with the text that was entered last.
};
QX_FLAGS(AddressOption);

// Asks for a system: by a complete or partial address, an address with "?" to browse the nodelist, a sysop's name, or
// "*" and a name macro. The window is on the screen from the first `Run` until the dialog is destroyed.
class AddressDialog {
 public:
  explicit AddressDialog(std::string_view title, Flags<AddressOption> options = {});
  virtual ~AddressDialog() = default;

  // The address that was accepted, whose zone and net are never 0; none after Esc. An Alt-Q that ends it is left
  // waiting for the caller.
  std::optional<NetAddress> Run(const NetAddress& initial = {});

  // What the last run accepted; both are empty when it accepted nothing. The node's flags are in
  // g_nodelist.NodeFlagText. The script is a file name with its extension, or empty for none.
  const NodeRecord& Node() const { return node_; }
  const std::string& Script() const { return script_; }

 protected:
  // What the script field starts with.
  virtual std::string DefaultScriptName(const NetAddress& /*address*/) const { return {}; }

 private:
  std::optional<std::string> AskText(std::string_view text);
  // None when the operator gave up; an empty address for a text that is none. May complete `text`.
  std::optional<NetAddress> Resolve(std::string& text, const NetAddress& known) const;
  std::optional<NodeRecord> FindNode(const NetAddress& address) const;
  void ShowNode(const NodeRecord& node) const;
  bool PassesWarnings(const NodeRecord& node) const;
  // False after Esc.
  bool AskScript(const NetAddress& address);
  void Complain(std::string_view text) const;

  std::string title_;
  Flags<AddressOption> options_;
  Window window_;
  std::string last_text_;
  NodeRecord node_;
  std::string script_;
};

}  // namespace qx
