/*
 * Lets the person at the keyboard choose a configured user and prove it by password. UsersToList
 * collects indexes into g_system.ConfiguredUsers, PickUser runs the list over them, and
 * g_current_user changes only once ProvesToBe agrees. A position in the list is not a user index;
 * UserPicker::User translates one into the other.
 */
#include "startup/user_picker.h"

#include <algorithm>
#include <string>

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/dialogs/line_editor.h"
#include "foundation/dialogs/search_pick_list.h"
#include "foundation/input/sounds.h"
#include "foundation/process/scoped.h"
#include "foundation/text/checksums.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "startup/config/system_setup.h"

namespace qx {
namespace {

constexpr int kMaxPasswordLength = 16;
constexpr std::string_view kFooter = "Esc-Abort";

// Width, display and search all take the name from here, so they agree on its form with the macros
// expanded.
std::string NameOf(size_t user) { return ExpandMacros(g_system.ConfiguredUsers[user].Name); }

Rect PlaceFor(const std::vector<size_t>& users) {
  // Starting from the footer keeps room for it when the names are short. A longest name of 20
  // gives a width of 22, cut down if needed to two columns less than the screen has.
  size_t longest = kFooter.size();
  for (const size_t user : users) longest = std::max(longest, NameOf(user).size());
  const int width = std::min(static_cast<int>(longest) + 2, ScreenColumns() - 2);
  const int height = static_cast<int>(users.size());
  return Rect::OfSize(CentreColumn() - width / 2, CentreRow() - height / 2, width, height);
}

class UserPicker : public SearchPickList {
 public:
  explicit UserPicker(const std::vector<size_t>& users)
      : SearchPickList(PlaceFor(users), static_cast<int>(users.size())), users_(users) {
    SetTitle("Users");
    SetFooter(kFooter);
    // The list opens on the current user if that one is listed; otherwise the base class's own
    // starting choice stands.
    const auto current = std::ranges::find(users, g_current_user);
    if (current != users.end()) SetChoice(static_cast<int>(current - users.begin()));
  }

  size_t User() const { return users_[static_cast<size_t>(Choice())]; }

 protected:
  // The leading space is for display only; the search text below begins with the name itself.
  PickItem Item(int item) const override { return {' ' + NameOf(users_[static_cast<size_t>(item)])}; }
  std::optional<std::string> ItemSearchText(int item) const override {
    return NameOf(users_[static_cast<size_t>(item)]);
  }

 private:
  // Refers to the caller's vector without copying it, so the vector must outlive the picker and
  // keep its order meanwhile.
  const std::vector<size_t>& users_;
};

// A user without a password passes at once, and no password window opens.
bool ProvesToBe(size_t user) {
  return g_system.ConfiguredUsers[user].PasswordCrc == ConfiguredUser::kNoPassword || AskUserPassword(user);
}

}  // namespace

std::vector<size_t> UsersToList(ListedUsers which) {
  std::vector<size_t> users;
  for (size_t index = 0; index < g_system.ConfiguredUsers.size(); ++index) {
    const ConfiguredUser& user = g_system.ConfiguredUsers[index];
    if (!user.Name.empty() && (which == ListedUsers::kAll || user.Rights.Has(UserFlag::kSupervisor))) {
      users.push_back(index);
    }
  }
  return users;
}

bool PickUser(const std::vector<size_t>& users) {
  UserPicker picker(users);
  while (true) {
    switch (picker.ProcessWithPageKeys()) {
      case Command::kSelect:
        // This break leaves only the switch, so after an abandoned password prompt the list goes
        // on and another user can be chosen.
        if (!ProvesToBe(picker.User())) break;
        g_current_user = picker.User();
        return true;
      case Command::kAltQ:
      case Command::kQuit:
      case Command::kError:
        return false;
      default:
        break;
    }
  }
}

bool AskUserPassword(size_t user) {
  const ScopedValue no_shell(g_dialog_profile.EditShellKeyEnabled, false);
  Window window(Rect::OfSize(CentreColumn() - 14, CentreRow() - 1, 28, 3));
  window.SetFooter(kFooter);
  window.Show();
  window.Write(2, 2, "Password:");
  // The editor gets screen positions, so the window's own are converted. Sixteen characters from
  // column 12 end at column 27, which just fits the width of 28; a larger kMaxPasswordLength needs
  // a wider window.
  const EditField field{.Column = window.ColumnOnScreen(12),
                        .Row = window.RowOnScreen(2),
                        .MaxLen = kMaxPasswordLength,
                        .Options = EditFlag::kUpcase | EditFlag::kEscCancels | EditFlag::kHidden};
  while (true) {
    const EditResult typed = EditLine(field, {});
    if (!typed.Entered()) return false;
    // An empty entry asks again without a beep and is never compared.
    if (typed.Text.empty()) continue;
    // The typed text is in upper case, through kUpcase, and has its macros expanded before the CRC
    // is taken, so PasswordCrc must come from text in that same form.
    if (Crc32Of(AsBytes(ExpandMacros(typed.Text))) == g_system.ConfiguredUsers[user].PasswordCrc) return true;
    ChirpBeep();
  }
}

}  // namespace qx
