#include "line/address/browser_list.h"

#include <algorithm>

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/dialogs/file_list_window.h"
#include "foundation/dialogs/search_pick_list.h"
#include "foundation/input/key_wait.h"
#include "foundation/process/program.h"
#include "foundation/text/strings.h"
#include "line/address/fact_sheet.h"

namespace qx {
namespace {

constexpr int kCompactRows = 11;
constexpr int kRowsAroundFullList = 7;
// Below the items.
constexpr int kSeparatorOffset = 1;
constexpr int kHelpOffset = 2;

Rect ListArea(int count, bool compact) {
  const int left = CentreColumn() - BrowserList::kWidth / 2;
  const int most = compact ? kCompactRows : ScreenRows() - kRowsAroundFullList;
  const int rows = std::min(count, most);
  int top = CentreRow() - rows / 2;
  if (!compact && g_program.IsMailer() && count >= most) top = 3;
  if (!compact && !g_program.IsMailer() && count > most) top = 2;
  return Rect::OfSize(left, top, BrowserList::kWidth, rows);
}

std::string HelpLine(const BrowseOptions& options) {
  constexpr KeyHint kSearch{"Tab", "Search next/Verbose"};
  constexpr KeyHint kAbort{"Esc", "Abort"};
  const std::string select = options.Select == AllowSelect::kYes ? KeyHelpLine({{"Enter", "Select"}}) + "  " : "";
  return select + (options.ManualEntry ? KeyHelpLine({kSearch, {"F2", "Manual entry"}, kAbort})
                                       : KeyHelpLine({kSearch, kAbort}));
}

}  // namespace

BrowserList::BrowserList(int count, std::string_view title, const BrowseOptions& options, std::string_view more_help)
    : SearchPickList(ListArea(count, options.Compact), count, {.ScrollBar = count > 3}),
      options_(options),
      help_(HelpLine(options) + std::string(more_help)) {
  if (options.HelpInFrame) {
    SetFooter(help_);
  } else {
    Rect frame = Area().Grown(1);
    frame.Bottom += kHelpOffset;
    SetFrame(frame);
    AddSeparator(Height() + kSeparatorOffset);
  }
  SetTitle(title);
  SetNumericJump(true);
}

Command BrowserList::Run() {
  Show();
  if (!options_.HelpInFrame) InsideFrame().WriteMarkedCentred(Height() + kHelpOffset, help_);
  while (true) {
    RestartKeyTimeout();
    if (const std::optional<Command> result = CarryOut(ProcessWithPageKeys())) return *result;
  }
}

std::optional<Command> BrowserList::CarryOut(Command command) {
  if (LeavesList(command)) return Command::kQuit;
  switch (command) {
    case Command::kBackspace:
      SearchBackspace();
      break;
    case Command::kTab:
      if (!SearchText().empty()) {
        MoveToMatch();
      } else if (Inspect(Choice(), options_.Select)) {
        return Command::kSelect;
      }
      break;
    case Command::kOsShell:
      OsShellHotkey();
      break;
    case Command::kSelect:
      if (options_.Select == AllowSelect::kYes) return command;
      break;
    case Command::kF2:
      if (options_.ManualEntry) return command;
      break;
    case Command::kLeftKey:
    case Command::kRightKey:
      return command;
    default:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> BrowserList::ItemSearchText(int item) const {
  if (SearchText().size() == 1) searching_numbers_ = kDigits.Has(SearchText().front());
  // The keys for these three have other duties in a list, so they cannot be typed.
  return searching_numbers_ ? SearchNumber(item) : RemoveChars(SearchName(item), "-+ ");
}

std::string NodeTypeLabel(NodeType type) {
  if (type == NodeType::kRegion) return "(Region)";
  if (type == NodeType::kHub) return "(Hub)";
  const std::string obstacle(ObstacleOf(type));
  return obstacle.empty() ? obstacle : '(' + obstacle + ')';
}

}  // namespace qx
