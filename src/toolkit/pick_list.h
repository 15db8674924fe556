// The list with a bar that every menu and dialog picks from, and the items it shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/command_window.h"

namespace qx {

struct PickItem {
  std::string Text;
  // Shown in the disabled colour; the bar passes over it.
  bool Disabled = false;
};

// What a typed character does in a list.
enum class TypedKeys : uint8_t {
  kIgnored,
  kTypeAhead,       // narrows a search; the bar follows
  kSelectByLetter,  // selects the next item whose search text begins with it
};

struct PickOptions {
  // Items fill columns of this width, top to bottom and then left to right; 0 gives one column. A list one row high
  // is thus a row of buttons.
  int ItemWidth = 0;
  TypedKeys Typing = TypedKeys::kIgnored;
  // In the right edge of the frame.
  bool ScrollBar = false;
  // Up on the first item leads to the last, and down on the last to the first.
  bool Wrap = false;
  // Item texts hold colour marks.
  bool MarkedItems = false;
  // A click selects an item at once; otherwise it moves the bar, and only a click on the bar selects.
  bool SelectOnClick = false;
  // Where the frame shows the type-ahead text.
  std::optional<HeaderPlace> SearchHeader = std::nullopt;
};

// A list with a bar. It holds no items: a derived class hands out the text of an item when it is to be shown, so
// a list of any length costs only its visible rows. Items are numbered from 0.
//
// `Process` returns `kSelect` (never for a disabled item or an empty list), `kQuit`, `kError`, `kMouse` for a click
// outside the items and the scroll bar, and every command from `kFirstUser` up.
class PickList : public CommandWindow {
 public:
  static constexpr size_t kMaxSearchLength = 15;

  PickList(const Rect& interior, int count, const PickOptions& options = {}, const WindowStyle& style = g_window_style);

  int Count() const { return count_; }
  // The bar stays where it is, or goes to the last item when its own is gone.
  void SetCount(int count);

  // The item under the bar; 0 in an empty list.
  int Choice() const { return choice_; }
  // Scrolls as far as needed. From a disabled item the bar goes on to the next one that is not.
  void SetChoice(int item);

  int FirstShown() const { return first_; }
  int LastShown() const;
  // To the first and the last item of the page that is not disabled.
  void PageStart();
  void PageEnd();

  // Like `Process`, with `kHome` and `kEnd` doing those two.
  Command ProcessWithPageKeys();

  // Shows the window and draws the items as they are now. `Process` does so before every key.
  void Draw();
  // Draws the list without its bar until the next `Draw`: for one that has lost the focus.
  void DrawWithoutBar();

  // Multiple selection. Selected items are drawn in the highlight colour.
  bool IsSelected(int item) const { return selected_[static_cast<size_t>(item)]; }
  void SetSelected(int item, bool selected);
  void SelectAll(bool selected);
  int SelectedCount() const { return selected_count_; }

  // The type-ahead text, in capitals. Moving the bar by key or mouse empties it.
  const std::string& SearchText() const { return search_; }
  void ClearSearch() { ChangeSearch({}); }
  // With it on, a search that begins with a digit starts at the first item.
  void SetNumericJump(bool on) { numeric_jump_ = on; }

 protected:
  virtual PickItem Item(int item) const = 0;
  // What a search compares; none for an item that is never found. By default the item's text.
  virtual std::optional<std::string> ItemSearchText(int item) const;
  // The bar stands on another item, or the list is drawn for the first time or with a new count. Not called for an
  // empty list.
  virtual void OnItemChanged() {}
  // A character without a binding was typed. By default it does what `PickOptions::Typing` says.
  virtual std::optional<Command> OnCharacter(char character);

  void Update() override { Draw(); }
  std::optional<Command> Step(Command command) override;

  void SetItemWidth(int width) { options_.ItemWidth = width; }
  void ChangeSearch(std::string text);
  // The first item from `start` on, around the end, whose search text begins with the type-ahead text.
  std::optional<int> FindMatch(int start) const;

 private:
  enum class Bar : bool { kHidden, kShown };

  int Columns() const;
  int ItemWidth() const;
  int PageSize() const { return Columns() * Height(); }
  bool IsEnabled(int item) const { return !Item(item).Disabled; }
  // The first item that is not disabled, going from `from` to `to` in either direction.
  std::optional<int> FindEnabled(int from, int to) const;
  std::optional<int> FindPrefix(const std::string& prefix, int start) const;

  void Move(Command command);
  void MoveBy(int distance);
  void Page(int direction);
  void ScrollToChoice();
  void TypeAhead(char capital);
  std::optional<Command> Click(int column, int row);
  void ClickScrollBar(int row);

  void DrawItems(Bar bar) const;
  void DrawItem(int index, Bar bar) const;
  void DrawScrollBar() const;
  bool HasScrollBar() const;

  PickOptions options_;
  int count_;
  int choice_ = 0;
  int first_ = 0;
  std::optional<int> announced_;  // the choice that `OnItemChanged` last ran for
  std::vector<bool> selected_;
  int selected_count_ = 0;
  std::string search_;
  bool numeric_jump_ = false;
};

}  // namespace qx
