/*
 * Shows the choosable bits of a queue status as a list of toggles and returns the edited status.
 * The chooser works on its own copy: Enter and F10 hand it back, and leaving the list in another
 * way discards it. A table gives each item its bit and the bits it displaces, and Toggle keeps the
 * copy consistent by it. Bits outside the table pass through unchanged.
 */
#include "console/queue/status_chooser.h"

#include <array>
#include <string>
#include <string_view>

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/dialogs/file_list_window.h"
#include "foundation/dialogs/search_pick_list.h"
#include "foundation/input/key_wait.h"
#include "foundation/input/keyboard.h"
#include "foundation/text/strings.h"
#include "toolkit/glyphs.h"
#include "toolkit/marked_text.h"
#include "toolkit/pick_list.h"

namespace qx {
namespace {

using enum FileQueueStatus;
using Status = Flags<FileQueueStatus>;

// Excludes lists the bits that go off when Bit comes on. An item with an empty Bit clears its
// Excludes instead, or brings back what it cleared.
struct StatusItem {
  std::string_view Text;
  char Letter;
  Status Bit;
  Status Excludes;
};

constexpr Status kPriorities = kCrash | kImm;
constexpr Status kErasing = kKfs | kKfsNow;
// A bit added to the table belongs here too, or the last item will not clear it.
constexpr Status kAllChoices = kPriorities | kErasing | kHold | kOurCallsOnly | kLock;

// The exclusions must hold from both sides: crash clears hold, and hold clears crash. Hold and no
// pickup may stand together, and lock goes with everything.
constexpr std::array<StatusItem, 8> kItems = {{
    {"Crash (high) priority", 'C', kCrash, kImm | kHold | kOurCallsOnly},
    {"Immediate priority", 'I', kImm, kCrash | kHold | kOurCallsOnly},
    {"Hold for pickup", 'H', kHold, kPriorities},
    {"No pickup (must be delivered)", 'P', kOurCallsOnly, kPriorities},
    {"Lock", 'L', kLock, {}},
    {"Erase after sending", 'E', kKfs, kKfsNow},
    {"Erase after sending (no check)", '!', kKfsNow, kKfs},
    {"No special status (toggle)", 'N', {}, kAllChoices},
}};
constexpr int kItemCount = kItems.size();
constexpr int kTextWidth = 36;

class QueueStatusChooser : public PickList {
 public:
  // The eight rows from CentreRow() - 4 to CentreRow() + 3 match the eight items, so another item
  // needs a taller area.
  QueueStatusChooser(Status status, StatusChoices choices)
      : PickList({CentreColumn() - 20, CentreRow() - 4, CentreColumn() + 21, CentreRow() + 3}, kItemCount,
                 {.Typing = TypedKeys::kSelectByLetter, .Wrap = true, .SelectOnClick = true}),
        status_(status),
        choices_(choices) {
    Rect frame = Area().Grown(1);
    // Makes room below the items for the separator on inner row 9 and the key help on row 10.
    frame.Bottom += 2;
    SetFrame(frame);
    SetTitle("Status");
    Show();
    AddSeparator(kItemCount + 1);
    InsideFrame().WriteMarkedCentred(kItemCount + 2, Highlighted("Space") + "-Toggle  " + Highlighted("F10") + "/" +
                                                         KeyHelpLine({{"Enter", "Done"}, {"Esc", "Abort"}}));
  }

  std::optional<Status> Run() {
    while (true) {
      RestartKeyTimeout();
      const Command command = ProcessWithPageKeys();
      if (LeavesList(command)) return std::nullopt;
      switch (command) {
        case Command::kSelect:
          // A hot letter and a click select too.
          if (KeyChar(Commands().LastKey().Word) == KeyChar(Key::kEnter)) return status_;
          [[fallthrough]];
        case Command::kSpace:
          Toggle(At(Choice()));
          break;
        case Command::kF10:
          return status_;
        case Command::kOsShell:
          OsShellHotkey();
          break;
        default:
          break;
      }
    }
  }

 private:
  static const StatusItem& At(int index) { return kItems[static_cast<size_t>(index)]; }

  PickItem Item(int index) const override {
    const StatusItem& item = At(index);
    const std::string mark = {status_.Has(item.Bit) ? glyph::kSquare : ' ', ' '};
    // An item that is not offered still shows its mark, so the operator sees a bit that cannot be
    // changed here.
    return {mark + PadRight(item.Text, kTextWidth) + '(' + item.Letter + ')', !IsOffered(item)};
  }

  std::optional<std::string> ItemSearchText(int index) const override { return std::string(1, At(index).Letter); }

  bool IsOffered(const StatusItem& item) const {
    // The last item has no bit and so drops out here as well, leaving the two priorities.
    if (choices_ == StatusChoices::kPriorityOnly) return item.Bit.Has(kPriorities);
    return choices_ == StatusChoices::kAll || !item.Bit.Has(kErasing);
  }

  void Toggle(const StatusItem& item) {
    if (!item.Bit.Empty()) {
      status_.Toggle(item.Bit);
      // Exclusions apply only when a bit comes on. For example, kHold | kLock with crash toggled
      // becomes kCrash | kLock; toggling crash off again leaves kLock and does not bring kHold
      // back.
      if (status_.Has(item.Bit)) status_.Clear(item.Excludes);
    } else if (before_clearing_) {
      // The second use restores the status as it was before the first, replacing toggles made in
      // between: kHold cleared, then crash chosen, ends as kHold again.
      status_ = *before_clearing_;
      before_clearing_.reset();
    } else {
      before_clearing_ = status_;
      // Clears just the choosable bits, so that others such as kFile survive.
      status_.Clear(item.Excludes);
    }
  }

  Status status_;
  std::optional<Status> before_clearing_;
  StatusChoices choices_;
};

}  // namespace

std::optional<Status> ChooseQueueStatus(Status status, StatusChoices choices) {
  return QueueStatusChooser(status, choices).Run();
}

}  // namespace qx
