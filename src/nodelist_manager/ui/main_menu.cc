/*
 * Builds the menu bar and runs the chosen commands until the operator leaves. Each item carries an
 * id, which the bar returns and Carry turns into a call; ids from kFirstFile upwards stand for
 * text files. When the program was started to browse, keys are queued that pick the browse item,
 * and the loop ends after one command.
 */
#include "nodelist_manager/ui/main_menu.h"

#include <string>
#include <utility>
#include <vector>

#include "foundation/input/keyboard.h"
#include "nodelist_manager/compile/compile_nodelist.h"
#include "nodelist_manager/manager_state.h"
#include "nodelist_manager/ui/browse_command.h"
#include "nodelist_manager/ui/edit_command.h"
#include "nodelist_manager/ui/os_shell.h"
#include "toolkit/glyphs.h"
#include "toolkit/menu_bar.h"

namespace qx {
namespace {

// The ids of the items. An item that edits a file has `kFirstFile` plus its TextFile.
enum MenuCommand { kNoAction, kOsShell, kExit, kBrowse, kCompile, kCompileControlFile, kFirstFile };

MenuItem Item(std::string text, int id, std::string help) {
  return {.Text = std::move(text), .Id = id, .Help = std::move(help)};
}

// The fields are given by position, so their order must follow that of MenuItem. The same key
// serves as the shown name and as the hot key.
MenuItem HotItem(std::string text, Key key, int id, std::string help) {
  return {std::move(text), id, HotKeyName(key), key, MenuItemFlag::kHotInMenu, std::move(help)};
}

MenuItem FileItem(std::string text, TextFile file, std::string help) {
  // Carry subtracts kFirstFile again, so that id must stay the highest of the fixed ones.
  // kControlFile, for example, is 6 + 11 = 17.
  MenuItem item = Item(std::move(text), kFirstFile + static_cast<int>(file), std::move(help));
  // A file without a configured name cannot be chosen. "Other.." never has one and stays enabled.
  // The test is made when the menu is built, not each time it opens.
  item.Options.Set(MenuItemFlag::kDisabled, file != TextFile::kOther && EditRequestFor(file).Name.empty());
  return item;
}

MenuItem Separator() { return {.Options = MenuItemFlag::kSeparator}; }

std::vector<MenuItem> SystemItems() {
  return {
      HotItem("OS shell", Key::kAltZ, kOsShell, "Invoke temporary shell"),
      HotItem("Exit", Key::kAltQ, kExit, "Leave and return to Tolvarend, OS/2, or calling command file"),
  };
}

std::vector<MenuItem> NodelistItems() {
  return {
      Item("Edit nodelist", kNoAction, "[C] Edit entries in the nodelist database"),
      Item("Browse nodelist", kBrowse, "Browse nodelist database (read-only)"),
      Item("Export to file", kNoAction, "[C] Export nodelist database entries to ASCII file"),
      Item("Import from file", kNoAction, "[C] Import nodelist database entries from ASCII file"),
      Item("Compile nodelist", kCompile, "Create a new nodelist database from pre-configured input files"),
      Item("Compile QXNODE.CTL", kCompileControlFile,
           "Compile information stored in QXNODE.CTL such as telephone number translation"),
      Separator(),
      FileItem("Edit control file", TextFile::kControlFile, "Edit QXNODE.CTL (nodelist compiler control file)"),
  };
}

std::vector<MenuItem> EditItems() {
  // Both items with this label belong to the line above them; the corner glyph shows that, and the
  // help text tells them apart.
  const std::string secure = glyph::kBottomLeft + std::string("Secure");
  return {
      FileItem("Routing..", TextFile::kRouting, "Edit the mailer's route file (ROUTE*.QX)"),
      FileItem("Name macros", TextFile::kNameMacros, "Edit the name macro database (NAMES.QX)"),
      FileItem("Banner file", TextFile::kBanner, "Edit the interactive access banner file"),
      FileItem("No BBS", TextFile::kNoBbsBanner, R"(Edit the "interactive access not permitted" banner file)"),
      FileItem("Bad BPS", TextFile::kBadSpeedBanner,
               R"(Edit the "interactive access at current speed not permitted" banner file)"),
      FileItem("Request list", TextFile::kRequestList, "Edit list of requestable directories (ALL sessions)"),
      FileItem(secure, TextFile::kSecureRequestList, "Edit list of requestable directories (SECURE sessions)"),
      FileItem("Alias list", TextFile::kAliasList, "Edit list of file request alias definitions (ALL sessions)"),
      FileItem(secure, TextFile::kSecureAliasList, "Edit list of file request alias definitions (SECURE sessions)"),
      FileItem("Request message", TextFile::kRequestMessage, "Edit file appended to failed request messages"),
      Separator(),
      FileItem("Other..", TextFile::kOther, "Edit other ASCII file, press <F3> inside editor to load a new file"),
  };
}

// Runs one command and comes back to the menu loop. An item with kNoAction does nothing and leaves
// the menu running.
void Carry(int id) {
  switch (id) {
    case kNoAction:
      return;
    case kOsShell:
      return NodeMgrOsShell();
    case kBrowse:
      return BrowseNodelistCommand();
    case kCompile:
      return CompileNodelist(CompileMode::kFull);
    case kCompileControlFile:
      // The control file alone goes through the same compiler, in its phone-only mode.
      return CompileNodelist(CompileMode::kPhoneOnly);
    default:
      // Takes every remaining id for a file, so a new command needs a case of its own above. kExit
      // does not get here because the loop in RunMainMenu ends on it; it would give 2 - 6, which
      // is no TextFile.
      return EditFileCommand(EditRequestFor(static_cast<TextFile>(id - kFirstFile)));
  }
}

}  // namespace

void RunMainMenu() {
  // Must be read before the verb is reset below.
  const bool browse_only = g_manager.Verb == ManagerVerb::kBrowse;
  if (browse_only) {
    // Pushed in reverse order of use: Alt-N belongs to the Nodelist menu, b to "Browse nodelist",
    // and Enter picks the item.
    for (const Key key : {Key::kEnter, KeyOfChar('b'), Key::kAltN}) PushKeyWord(key);
  }
  // Whatever the program was started for, from here on an operator is at work: a compile gets its window.
  g_manager.Verb = ManagerVerb::kNone;

  MenuBar bar({{"System", 2, Key::kAltS, SystemItems()},
               {"Nodelist", 10, Key::kAltN, NodelistItems()},
               {"Edit", 20, Key::kAltE, EditItems()}},
              {.HelpRow = true});
  bar.Start(Key::kAltS);
  // Ends on the Exit item and also when the bar returns no id.
  for (std::optional<int> id = bar.Run(); id && *id != kExit; id = bar.Run()) {
    // Takes the open menu off the screen before the command draws its own windows.
    bar.HidePullDown();
    Carry(*id);
    // Leaves after the first command, so a start with the browse verb does not end in the menu.
    if (browse_only) return;
  }
}

}  // namespace qx
