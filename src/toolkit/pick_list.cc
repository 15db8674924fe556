#include "toolkit/pick_list.h"

#include <algorithm>

#include "platform/code_page.h"
#include "toolkit/glyphs.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

// Two arrows and a place for the slider.
constexpr int kMinScrollBarRows = 3;

bool StartsWithCapitals(std::string_view text, std::string_view capitals) {
  return std::ranges::equal(text.substr(0, capitals.size()), capitals, {}, UpCaseChar);
}

// A marked letter on the bar: the bright form of its colour, which stands out from any background.
Attribute MarkOnBar(Attribute mark, Attribute bar) {
  constexpr int kForeground = 0x0F;
  constexpr int kBright = 0x08;
  return static_cast<Attribute>((bar & ~kForeground) | (mark & kForeground) | kBright);
}

}  // namespace

PickList::PickList(const Rect& interior, int count, const PickOptions& options, const WindowStyle& style)
    : CommandWindow(interior, g_pick_commands, style),
      options_(options),
      count_(count),
      selected_(static_cast<size_t>(count)) {}

void PickList::SetCount(int count) {
  for (int item = count; item < count_; ++item) SetSelected(item, false);
  selected_.resize(static_cast<size_t>(count));
  count_ = count;
  announced_.reset();
  SetChoice(choice_);
}

void PickList::SetChoice(int item) {
  choice_ = std::max(0, std::min(item, count_ - 1));
  if (count_ > 0) {
    std::optional<int> enabled = FindEnabled(choice_, count_ - 1);
    if (!enabled) enabled = FindEnabled(choice_, 0);
    choice_ = enabled.value_or(choice_);
  }
  ScrollToChoice();
}

int PickList::LastShown() const { return std::max(0, std::min(first_ + PageSize(), count_) - 1); }

void PickList::PageStart() {
  if (count_ > 0) choice_ = FindEnabled(first_, choice_).value_or(choice_);
}

void PickList::PageEnd() {
  if (count_ > 0) choice_ = FindEnabled(LastShown(), choice_).value_or(choice_);
}

void PickList::SetSelected(int item, bool selected) {
  if (IsSelected(item) == selected) return;
  selected_[static_cast<size_t>(item)] = selected;
  selected_count_ += selected ? 1 : -1;
}

void PickList::SelectAll(bool selected) {
  selected_.assign(selected_.size(), selected);
  selected_count_ = selected ? count_ : 0;
}

int PickList::ItemWidth() const { return options_.ItemWidth > 0 ? std::min(options_.ItemWidth, Width()) : Width(); }

int PickList::Columns() const { return Width() / ItemWidth(); }

std::optional<int> PickList::FindEnabled(int from, int to) const {
  const int step = to >= from ? 1 : -1;
  for (int item = from; item != to + step; item += step) {
    if (IsEnabled(item)) return item;
  }
  return std::nullopt;
}

// --- Commands ---

std::optional<Command> PickList::Step(Command command) {
  switch (command) {
    case Command::kCharacter:
      return OnCharacter(KeyChar(Commands().LastKey().Word));
    case Command::kMouse:
      return Click(Commands().LastKey().Column, Commands().LastKey().Row);
    case Command::kSelect:
      if (count_ == 0 || !IsEnabled(choice_)) return std::nullopt;
      return command;
    case Command::kQuit:
    case Command::kError:
      return command;
    default:
      if (command >= Command::kFirstUser) return command;
      if (count_ > 0) Move(command);
      return std::nullopt;
  }
}

void PickList::Move(Command command) {
  switch (command) {
    case Command::kUp:
      MoveBy(-1);
      break;
    case Command::kDown:
      MoveBy(1);
      break;
    case Command::kLeft:
      MoveBy(Columns() > 1 ? -Height() : -1);
      break;
    case Command::kRight:
      MoveBy(Columns() > 1 ? Height() : 1);
      break;
    case Command::kPageUp:
      Page(-1);
      break;
    case Command::kPageDown:
      Page(1);
      break;
    case Command::kFirst:
      SetChoice(0);
      break;
    case Command::kLast:
      SetChoice(count_ - 1);
      break;
    default:
      return;
  }
  ClearSearch();
}

void PickList::MoveBy(int distance) {
  const int last = count_ - 1;
  const int near_end = distance > 0 ? last : 0;
  std::optional<int> target;
  if (choice_ != near_end) target = FindEnabled(std::clamp(choice_ + distance, 0, last), near_end);
  if (!target && options_.Wrap) target = FindEnabled(last - near_end, choice_);
  if (target) SetChoice(*target);
}

void PickList::Page(int direction) {
  const int target = std::clamp(choice_ + direction * PageSize(), 0, count_ - 1);
  choice_ = FindEnabled(target, choice_).value_or(choice_);
  first_ = std::max(0, first_ + direction * PageSize());
  ScrollToChoice();
}

// A list of several columns scrolls by whole columns, so that items keep their rows.
void PickList::ScrollToChoice() {
  const int unit = Columns() > 1 ? Height() : 1;
  const auto first_to_show_last = [&](int item) { return std::max(0, (item / unit + 1) * unit - PageSize()); };
  first_ = std::min({first_, choice_ / unit * unit, first_to_show_last(std::max(0, count_ - 1))});
  first_ = std::max(first_, first_to_show_last(choice_));
}

std::optional<Command> PickList::Click(int column, int row) {
  if (HasScrollBar() && column == Outline().Right && row >= Area().Top && row <= Area().Bottom) {
    if (count_ > 0) ClickScrollBar(row - Area().Top);
    return std::nullopt;
  }
  if (!Area().Contains(column, row)) return Command::kMouse;

  const int slot = (column - Area().Left) / ItemWidth() * Height() + row - Area().Top;
  const int item = first_ + slot;
  if (slot >= PageSize() || item >= count_ || !IsEnabled(item)) return std::nullopt;
  const bool selects = options_.SelectOnClick || item == choice_;
  SetChoice(item);
  ClearSearch();
  return selects ? std::optional(Command::kSelect) : std::nullopt;
}

void PickList::ClickScrollBar(int row) {
  if (row == 0) {
    MoveBy(-1);
  } else if (row == Height() - 1) {
    MoveBy(1);
  } else {
    SetChoice((row - 1) * (count_ - 1) / std::max(1, Height() - kMinScrollBarRows));
  }
  ClearSearch();
}

// --- Searching ---

std::optional<std::string> PickList::ItemSearchText(int item) const { return Item(item).Text; }

std::optional<Command> PickList::OnCharacter(char character) {
  if (static_cast<unsigned char>(character) < ' ') return std::nullopt;
  const char capital = UpCaseChar(character);
  if (options_.Typing == TypedKeys::kTypeAhead) TypeAhead(capital);
  if (options_.Typing != TypedKeys::kSelectByLetter) return std::nullopt;

  const std::optional<int> match = FindPrefix({capital}, choice_);
  if (!match) return std::nullopt;
  SetChoice(*match);
  return Command::kSelect;
}

void PickList::TypeAhead(char capital) {
  if (search_.size() >= kMaxSearchLength) {
    ClearSearch();
    return;
  }
  const bool from_top = numeric_jump_ && capital >= '0' && capital <= '9';
  ChangeSearch(search_ + capital);
  std::optional<int> match = FindMatch(from_top && search_.size() == 1 ? 0 : choice_);
  if (!match && search_.size() > 1) {
    // Starting over from the next item lets one letter, typed again and again, step through its items.
    ChangeSearch({capital});
    match = FindMatch(from_top ? 0 : choice_ + 1);
  }
  if (match) SetChoice(*match);
}

void PickList::ChangeSearch(std::string text) {
  if (text == search_) return;
  search_ = std::move(text);
  if (options_.SearchHeader) SetHeader(*options_.SearchHeader, search_);
}

std::optional<int> PickList::FindMatch(int start) const { return FindPrefix(search_, start); }

std::optional<int> PickList::FindPrefix(const std::string& prefix, int start) const {
  for (int offset = 0; offset < count_; ++offset) {
    const int item = (start + offset) % count_;
    const std::optional<std::string> text = ItemSearchText(item);
    if (text && StartsWithCapitals(*text, prefix) && IsEnabled(item)) return item;
  }
  return std::nullopt;
}

// --- Drawing ---

Command PickList::ProcessWithPageKeys() {
  while (true) {
    const Command command = Process();
    if (command != Command::kHome && command != Command::kEnd) return command;
    command == Command::kHome ? PageStart() : PageEnd();
  }
}

void PickList::Draw() {
  Show();
  SetCursorShape(CursorShape::kHidden);
  // The item under the bar may have become disabled.
  SetChoice(choice_);
  DrawItems(Bar::kShown);
  if (count_ == 0 || announced_ == choice_) return;
  announced_ = choice_;
  OnItemChanged();
}

void PickList::DrawWithoutBar() {
  Show();
  DrawItems(Bar::kHidden);
}

void PickList::DrawItems(Bar bar) const {
  Clear();
  for (int item = first_; item < std::min(first_ + PageSize(), count_); ++item) DrawItem(item, bar);
  if (HasScrollBar()) DrawScrollBar();
}

void PickList::DrawItem(int index, Bar bar) const {
  const PickItem item = Item(index);
  ColourSet colours = Colours();
  if (item.Disabled) {
    colours.Text = colours.Disabled;
    colours.Marks.fill(colours.Disabled);
  } else if (index == choice_ && bar == Bar::kShown) {
    colours.Text = IsSelected(index) ? MarkOnBar(colours.Highlight(), colours.Selected) : colours.Selected;
    for (Attribute& mark : colours.Marks) mark = MarkOnBar(mark, colours.Selected);
  } else if (IsSelected(index)) {
    colours.Text = colours.Highlight();
  }

  const int slot = index - first_;
  const Pane place(
      Rect::OfSize(Area().Left + slot / Height() * ItemWidth(), Area().Top + slot % Height(), ItemWidth(), 1), colours);
  place.Clear();
  if (options_.MarkedItems) {
    place.WriteMarked(1, 1, item.Text);
  } else {
    place.Write(1, 1, item.Text);
  }
}

bool PickList::HasScrollBar() const { return options_.ScrollBar && HasFrame() && Height() >= kMinScrollBarRows; }

void PickList::DrawScrollBar() const {
  const int column = Outline().Right;
  FillArea({column, Area().Top, column, Area().Bottom}, glyph::kMediumShade, Colours().Frame);
  PutCell(column, Area().Top, {glyph::kUpArrow, Colours().Frame});
  PutCell(column, Area().Bottom, {glyph::kDownArrow, Colours().Frame});
  const int last = std::max(1, count_ - 1);
  const int slider = (choice_ * (Height() - kMinScrollBarRows) + last / 2) / last;
  PutCell(column, Area().Top + 1 + slider, {glyph::kFullBlock, Colours().Text});
}

}  // namespace qx
