// The menu bar and its pull-down menus.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/flags.h"
#include "platform/keys.h"
#include "toolkit/screen_area.h"

namespace qx {

enum class MenuItemFlag : uint32_t {
  kSeparator = 0x01,
  kDisabled = 0x02,
  // The hot key also works while a menu is open.
  kHotInMenu = 0x04,
};
QX_FLAGS(MenuItemFlag);

struct MenuItem {
  std::string Text;
  // What `MenuBar::Run` returns for the item.
  int Id = 0;
  // Shown right of the text.
  std::string KeyText = {};
  // Chooses the item without opening a menu.
  std::optional<Key> HotKey = std::nullopt;
  Flags<MenuItemFlag> Options = {};
  std::string Help = {};
  // What type-ahead compares, when that is not the text.
  std::string SearchText = {};
  // A setting's present value, shown after the key text; asked for at every redraw.
  std::function<std::string()> Value = {};
};

struct Menu {
  std::string Title;
  int Column = 1;
  Key OpenKey{};
  std::vector<MenuItem> Items;
  // Room for the items' values.
  int ValueWidth = 0;
  // A disabled menu keeps its title but never opens.
  bool Disabled = false;
  // Typing an item's key text, which is one character, chooses it at once.
  bool ChooseByKeyText = false;
};

struct MenuBarStyle {
  Attribute Bar = 0x07;
  Attribute Letter = 0x0E;  // the first letter of a title
  Attribute OpenTitle = 0x70;
  Attribute OpenLetter = 0x71;
  // The bar is blanked up to this column and only recoloured beyond, where a clock may stand; 0 blanks all of it.
  int BlankedColumns = 0;
  // Shown at the right end of the bar.
  std::string RightText = {};
  // The last screen row shows the help text of the current item in the bar's colour.
  bool HelpRow = false;
};

// A menu bar on the first screen row with its pull-down menus. The menu keys are in force only inside `Run`, so an
// item's action may open any dialog.
//
//   MenuBar bar(menus, style);
//   if (!bar.Start(key)) return;
//   while (std::optional<int> id = bar.Run()) { ... }
class MenuBar {
 public:
  MenuBar(std::vector<Menu> menus, MenuBarStyle style);
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;
  ~MenuBar();

  // Whether `key` opens a menu or is the hot key of an item. Draws nothing.
  bool Start(Key key);

  // The `Id` of the item chosen; none after Esc or a key time-out. An item that `Start` found comes back at once,
  // with nothing drawn; otherwise the menu stays on the screen, and the next `Run` goes on where this one ended.
  std::optional<int> Run();

  // Opens the menu that holds the item, with the bar on it.
  void ShowItem(int id);

  bool IsOpen() const { return top_row_.has_value(); }
  // The index of the menu that is open or opens next.
  int CurrentMenu() const { return current_; }

  // Draws the titles of a bar that stays on the screen while no menu is open.
  void DrawClosed() const { DrawTitles(std::nullopt); }
  // Draws the open menu's values again: for an idle hook.
  void Redraw();
  // Takes the pull-down off the screen and leaves the bar, with no title highlighted, until the next `Run`.
  void HidePullDown();
  // Gives the screen back.
  void Close();

 private:
  class PullDown;

  int MenuCount() const { return static_cast<int>(menus_.size()); }
  const Menu& MenuAt(int index) const { return menus_[static_cast<size_t>(index)]; }

  void OpenCurrentMenu();
  void DrawTitles(std::optional<int> open_menu) const;
  void SwitchTo(int menu);
  void SwitchBy(int step);
  void SwitchToTitleAt(int column);
  std::optional<int> MenuOfKey(Key key) const;
  const MenuItem* ItemOfKey(Key key) const;

  std::vector<Menu> menus_;
  MenuBarStyle style_;
  int current_ = 0;
  std::optional<int> pending_;
  std::optional<AreaCopy> top_row_;
  std::optional<AreaCopy> help_row_;
  std::unique_ptr<PullDown> pull_down_;
};

}  // namespace qx
