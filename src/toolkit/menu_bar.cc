#include "toolkit/menu_bar.h"

#include <algorithm>
#include <utility>

#include "platform/code_page.h"
#include "toolkit/glyphs.h"
#include "toolkit/pick_list.h"

namespace qx {
namespace {

constexpr int kBarRow = 1;
constexpr int kFirstItemRow = 3;
// Between the longest text and the key texts.
constexpr int kTextGap = 2;

// A key that opens a menu or chooses an item; the key itself tells which.
constexpr Command kMenuKey = Command::kFirstUser;

int Length(const std::string& text) { return static_cast<int>(text.size()); }

int TextWidth(const Menu& menu) {
  int width = 0;
  for (const MenuItem& item : menu.Items) width = std::max(width, Length(item.Text));
  return width + kTextGap;
}

Rect PullDownArea(const Menu& menu) {
  int key_width = 0;
  for (const MenuItem& item : menu.Items) key_width = std::max(key_width, Length(item.KeyText));
  // A blank stands on each side of an item.
  const int width = TextWidth(menu) + key_width + menu.ValueWidth + 2;
  const int left = std::min(menu.Column + 1, ScreenColumns() - width);
  const int rows = std::min(static_cast<int>(menu.Items.size()), ScreenRows() - kFirstItemRow);
  return Rect::OfSize(left, kFirstItemRow, width, rows);
}

KeyTable MenuKeys(const std::vector<Menu>& menus) {
  KeyTable keys = DefaultListKeys();
  keys.Bind({Key::kLeft, Command::kLeftKey});
  keys.Bind({Key::kRight, Command::kRightKey});
  for (const Menu& menu : menus) {
    keys.Bind({menu.OpenKey, kMenuKey});
    for (const MenuItem& item : menu.Items) {
      if (item.HotKey && item.Options.Has(MenuItemFlag::kHotInMenu)) keys.Bind({*item.HotKey, kMenuKey});
    }
  }
  return keys;
}

bool CanBeChosen(const MenuItem& item) {
  return !item.Options.Has(MenuItemFlag::kDisabled) && !item.Options.Has(MenuItemFlag::kSeparator);
}

}  // namespace

class MenuBar::PullDown : public PickList {
 public:
  PullDown(const Menu& menu, const MenuBarStyle& style)
      : PickList(PullDownArea(menu), static_cast<int>(menu.Items.size()),
                 {.Typing = TypedKeys::kTypeAhead, .Wrap = true, .SelectOnClick = true}),
        menu_(menu),
        style_(style) {}

  const MenuItem& Current() const { return At(Choice()); }

 protected:
  PickItem Item(int index) const override {
    const MenuItem& item = At(index);
    if (item.Options.Has(MenuItemFlag::kSeparator)) {
      return {std::string(static_cast<size_t>(Width()), glyph::kHorizontal), true};
    }
    std::string text = item.Text;
    text.resize(static_cast<size_t>(TextWidth(menu_)), ' ');
    return {' ' + text + item.KeyText + (item.Value ? item.Value() : std::string()), !CanBeChosen(item)};
  }

  std::optional<std::string> ItemSearchText(int index) const override {
    return At(index).SearchText.empty() ? At(index).Text : At(index).SearchText;
  }

  std::optional<Command> Step(Command command) override {
    if (command != Command::kCharacter || !menu_.ChooseByKeyText) return PickList::Step(command);
    const std::string typed(1, UpCaseChar(KeyChar(Commands().LastKey().Word)));
    const auto item = std::ranges::find(menu_.Items, typed, &MenuItem::KeyText);
    if (item == menu_.Items.end() || !CanBeChosen(*item)) return std::nullopt;
    SetChoice(static_cast<int>(item - menu_.Items.begin()));
    return Command::kSelect;
  }

  // Not only when the item changes: an action may have written over the help row.
  void Update() override {
    Draw();
    if (!style_.HelpRow) return;
    ClearArea(WholeRow(ScreenRows()), style_.Bar);
    WriteText(1, ScreenRows(), Current().Help);
  }

 private:
  const MenuItem& At(int index) const { return menu_.Items[static_cast<size_t>(index)]; }

  const Menu& menu_;
  const MenuBarStyle& style_;
};

MenuBar::MenuBar(std::vector<Menu> menus, MenuBarStyle style) : menus_(std::move(menus)), style_(std::move(style)) {}

MenuBar::~MenuBar() { Close(); }

bool MenuBar::Start(Key key) {
  if (const std::optional<int> menu = MenuOfKey(key)) {
    SwitchTo(*menu);
    return true;
  }
  const MenuItem* item = ItemOfKey(key);
  if (item != nullptr) pending_ = item->Id;
  return item != nullptr;
}

std::optional<int> MenuBar::Run() {
  const ScopedKeys keys(g_pick_commands, MenuKeys(menus_));
  while (!pending_) {
    OpenCurrentMenu();
    switch (pull_down_->Process()) {
      case Command::kSelect:
        pull_down_->ClearSearch();
        return pull_down_->Current().Id;
      case Command::kLeftKey:
        SwitchBy(-1);
        break;
      case Command::kRightKey:
        SwitchBy(1);
        break;
      case Command::kMouse:
        if (g_pick_commands.LastKey().Row == kBarRow) SwitchToTitleAt(g_pick_commands.LastKey().Column);
        break;
      case kMenuKey:
        Start(g_pick_commands.LastKey().Word);
        break;
      default:
        return std::nullopt;
    }
  }
  return std::exchange(pending_, std::nullopt);
}

void MenuBar::ShowItem(int id) {
  for (int index = 0; index < MenuCount(); ++index) {
    const std::vector<MenuItem>& items = MenuAt(index).Items;
    const auto item = std::ranges::find(items, id, &MenuItem::Id);
    if (item == items.end()) continue;
    if (index != current_) SwitchTo(index);
    OpenCurrentMenu();
    return pull_down_->SetChoice(static_cast<int>(item - items.begin()));
  }
}

void MenuBar::Redraw() {
  if (pull_down_ && pull_down_->IsShown()) pull_down_->Draw();
}

void MenuBar::HidePullDown() {
  if (pull_down_) pull_down_->Hide();
  if (IsOpen()) DrawTitles(std::nullopt);
}

void MenuBar::Close() {
  pull_down_.reset();
  for (std::optional<AreaCopy>* row : {&top_row_, &help_row_}) {
    if (*row) (*row)->Restore();
    row->reset();
  }
}

void MenuBar::OpenCurrentMenu() {
  if (!IsOpen()) {
    top_row_.emplace(WholeRow(kBarRow));
    if (style_.HelpRow) help_row_.emplace(WholeRow(ScreenRows()));
  }
  DrawTitles(current_);
  if (!pull_down_) pull_down_ = std::make_unique<PullDown>(MenuAt(current_), style_);
}

void MenuBar::DrawTitles(std::optional<int> open_menu) const {
  Rect bar = WholeRow(kBarRow);
  RecolourArea(bar, style_.Bar);
  if (style_.BlankedColumns > 0) bar.Right = style_.BlankedColumns;
  ClearArea(bar, style_.Bar);
  WriteText(ScreenColumns() - Length(style_.RightText) + 1, kBarRow, style_.RightText);

  for (int index = 0; index < MenuCount(); ++index) {
    const Menu& menu = MenuAt(index);
    const bool open = index == open_menu;
    WriteText(menu.Column, kBarRow, menu.Title, open ? style_.OpenTitle : style_.Bar);
    if (menu.Disabled) continue;
    RecolourArea(Rect::OfSize(menu.Column, kBarRow, 1, 1), open ? style_.OpenLetter : style_.Letter);
  }
}

void MenuBar::SwitchTo(int menu) {
  current_ = menu;
  pull_down_.reset();
}

void MenuBar::SwitchBy(int step) {
  int menu = current_;
  do {
    menu = (menu + step + MenuCount()) % MenuCount();
  } while (MenuAt(menu).Disabled && menu != current_);
  SwitchTo(menu);
}

void MenuBar::SwitchToTitleAt(int column) {
  for (int index = 0; index < MenuCount(); ++index) {
    const Menu& menu = MenuAt(index);
    if (index == current_ || menu.Disabled) continue;
    if (column >= menu.Column && column <= menu.Column + Length(menu.Title)) {
      SwitchTo(index);
      return;
    }
  }
}

std::optional<int> MenuBar::MenuOfKey(Key key) const {
  for (int index = 0; index < MenuCount(); ++index) {
    if (!MenuAt(index).Disabled && IsSameKey(MenuAt(index).OpenKey, key)) return index;
  }
  return std::nullopt;
}

const MenuItem* MenuBar::ItemOfKey(Key key) const {
  for (const Menu& menu : menus_) {
    for (const MenuItem& item : menu.Items) {
      if (!menu.Disabled && CanBeChosen(item) && item.HotKey && IsSameKey(*item.HotKey, key)) return &item;
    }
  }
  return nullptr;
}

}  // namespace qx
