/*
 * Builds the editor's menus as data and turns the operator's choice into something the editor can
 * act on. Each item carries a number: below kFirstMacroId it casts straight back to a Command,
 * from there up it is an index into the keyword table, whose text is stuffed as keystrokes.
 * Drawing and running build their menus from the same function and the same read-only flag, so the
 * closed bar and the opened one agree on what is disabled.
 */
#include "nodelist_manager/editor/editor_menu.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "foundation/dialogs/dialog_profile.h"
#include "nodelist_manager/editor/editor_keys.h"
#include "toolkit/menu_bar.h"

namespace qx {
namespace {

struct Macro {
  char Letter;
  std::string_view Text;
};

// The place of a row in this table is what its id encodes: "ROUTE-TO" gets 0x100 and "SCHEDULE"
// 0x102. The keys 2 and 3 belong to the two items that MacroItems() appends, so a new row must not
// take them.
constexpr auto kMacros = std::to_array<Macro>({
    {'A', "ROUTE-TO"},   {'B', "ROUTE-FILES"}, {'C', "SCHEDULE"}, {'D', "QUALIFY"},   {'E', "DENY"},
    {'F', "HOLD"},       {'G', "UNHOLD"},      {'H', "NO-ROUTE"}, {'I', "HUB-ROUTE"}, {'J', "HOST-ROUTE"},
    {'K', "SCRIPT"},     {'L', "NO-SCRIPT"},   {'M', "DIRECT"},   {'N', "POLL"},      {'O', "EXCEPT"},
    {'P', "FORWARD-TO"}, {'Q', "FORWARD-FOR"}, {'R', "FILES-TO"}, {'S', "FILES-FOR"}, {'1', ";end of file"},
});

// The id of an item is its command; those of the macros lie above all commands.
constexpr int kFirstMacroId = 0x100;

MenuItem Item(std::string text, std::string key_text, Command command) {
  return {std::move(text), static_cast<int>(command), std::move(key_text)};
}

// The action becomes a Command first, so both kinds of item share one range of ids and
// RunEditorMenu can cast either back in the same way.
MenuItem Item(std::string text, std::string key_text, EditorAction action) {
  return Item(std::move(text), std::move(key_text), CommandOf(action));
}

// The name shown is derived from the key that is bound, so the two cannot drift apart.
MenuItem HotItem(std::string text, EditorAction action, Key key) {
  MenuItem item = Item(std::move(text), HotKeyName(key), action);
  item.HotKey = key;
  item.Options = MenuItemFlag::kHotInMenu;
  return item;
}

std::vector<MenuItem> MacroItems() {
  std::vector<MenuItem> items;
  items.reserve(kMacros.size());
  int id = kFirstMacroId;
  // Ids rise by one in table order, which RunEditorMenu relies on when it subtracts kFirstMacroId.
  for (const Macro& macro : kMacros) items.push_back({std::string(macro.Text), id++, {macro.Letter}});
  // These two carry ordinary command ids, so a choice of them is returned to the caller instead of
  // being looked up in the table.
  items.push_back(Item("<Filename>", "2", EditorAction::kTypeFileName));
  items.push_back(Item("<Date>", "3", EditorAction::kTypeDate));
  return items;
}

std::vector<Menu> EditorMenus(bool read_only) {
  // Takes the item by value and hands back the changed copy, so it can wrap an item right inside
  // the list below.
  const auto writing = [read_only](MenuItem item) {
    item.Options.Set(MenuItemFlag::kDisabled, read_only);
    return item;
  };
  const MenuItem separator{.Options = MenuItemFlag::kSeparator};
  return {
      {"File",
       2,
       Key::kAltF,
       {
           Item("New file", {}, EditorAction::kNewFile),
           Item("Open file", "F3", EditorAction::kOpenFile),
           separator,
           writing(Item("Save file", "F2", Command::kSaveText)),
           Item("Save as..", "Ctrl-F2", EditorAction::kSaveAs),
           separator,
           HotItem("OS shell", EditorAction::kOsShell, Key::kAltZ),
           Item("Exit editor", "Ctrl-S", Command::kQuit),
           HotItem("Exit program", EditorAction::kExitProgram, Key::kAltQ),
       }},
      {"Edit",
       8,
       Key::kAltE,
       {
           Item("Block begin", "F7", Command::kBlockBegin),
           Item("Block end", "F8", Command::kBlockEnd),
           Item("Block toggle", "F9", Command::kBlockToggle),
           Item("Block word", "Alt-F7", Command::kBlockWord),
           separator,
           writing(Item("Copy block", "Shift-F7", Command::kBlockCopy)),
           writing(Item("Move block", "Alt-F8", Command::kBlockMove)),
           writing(Item("Delete block", "Shift-F8", Command::kBlockDelete)),
           writing(Item("Indent block", "Shift-F9", Command::kBlockIndent)),
           writing(Item("Unindent block", "Alt-F9", Command::kBlockUnindent)),
           separator,
           Item("Write block", "Shift-F2", Command::kBlockWrite),
           writing(Item("Read block", "Ctrl-I", EditorAction::kReadBlock)),
       }},
      {"Search",
       14,
       Key::kAltS,
       {
           Item("Search", "Alt-F5", EditorAction::kSearch),
           writing(Item("Replace", "Alt-F6", EditorAction::kReplace)),
       }},
      {.Title = "Macros",
       .Column = 22,
       .OpenKey = Key::kAltM,
       .Items = MacroItems(),
       .Disabled = read_only,
       .ChooseByKeyText = true},
      {"Help", 30, Key::kAltH, {Item("Keyboard help", "F1", EditorAction::kKeyboardHelp)}},
  };
}

}  // namespace

void EditorMenuBarDraw(bool read_only) { MenuBar(EditorMenus(read_only), {}).DrawClosed(); }

Command RunEditorMenu(bool read_only, Key key) {
  MenuBar bar(EditorMenus(read_only), {});
  if (!bar.Start(key)) return Command::kNone;
  std::optional<int> id = bar.Run();
  // The key leaves the menu open, unlike the item.
  while (id && g_pick_commands.LastKey().Word == Key::kAltZ) {
    OsShellHotkey();
    // A further Alt-Z goes round again, and leaving the menu without a choice ends the loop with
    // no id.
    id = bar.Run();
  }
  if (!id) return Command::kNone;
  if (*id < kFirstMacroId) return static_cast<Command>(*id);
  // Id 0x102 gives index 2 and types "SCHEDULE" with a space, ready for its argument.
  StuffKeyText(std::string(kMacros[static_cast<size_t>(*id - kFirstMacroId)].Text) + ' ');
  return Command::kNone;
}

}  // namespace qx
