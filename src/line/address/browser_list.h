// What the lists of nodes, sysops and name macros share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/dialogs/search_pick_list.h"
#include "line/address/node_information.h"
#include "line/nodelist/node_record.h"

namespace qx {

struct BrowseOptions {
  AllowSelect Select = AllowSelect::kYes;
  bool ManualEntry = false;  // F2 ends a list of names without an address.
  bool Compact = false;      // At most eleven rows.
  bool HelpInFrame = false;  // The help line is the footer, and has no row of its own.
};

// Stands for a name that cannot be read.
inline constexpr std::string_view kUnknownName = "??";

// A centred list with a help line, in which type-ahead looks for names or, from a digit on, for numbers.
class BrowserList : public SearchPickList {
 public:
  static constexpr int kWidth = 76;

  // `more_help` describes the keys that the caller acts on, and follows the others.
  BrowserList(int count, std::string_view title, const BrowseOptions& options, std::string_view more_help = {});

  // Works the list until the operator asks for something else. The result is kSelect or kF2 where the options allow
  // them, kLeftKey, kRightKey or kQuit. An Alt-Q that ends it is left waiting for the caller.
  Command Run();

 protected:
  // What type-ahead compares.
  virtual std::string SearchName(int item) const = 0;
  virtual std::string SearchNumber(int item) const = 0;
  // Tab was pressed with nothing to search for. True selects the item.
  virtual bool Inspect(int item, AllowSelect select) const = 0;

 private:
  std::optional<std::string> ItemSearchText(int item) const final;
  std::optional<Command> CarryOut(Command command);

  BrowseOptions options_;
  std::string help_;
  // The first character typed decides; a preset text of several is a name.
  mutable bool searching_numbers_ = false;
};

// "(Region)", "(Hub)", "(Pvt)", "(Hold)" or "(Down)"; empty for the other types.
std::string NodeTypeLabel(NodeType type);

}  // namespace qx
