/*
 * Keeps the shown windows in a stack and draws each over a saved copy of the cells beneath it. Lay
 * puts a window on top and Lift takes the top one off, each saving what the other needs to bring
 * back. Since a saved copy is right only while nothing above it has changed the screen, Uncover
 * lifts the upper windows before it acts on a lower one and lays them again afterwards.
 */
#include "toolkit/window.h"

#include <algorithm>
#include <utility>

#include "toolkit/glyphs.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

// A cell is about twice as high as it is wide.
constexpr int kShadowColumns = 2;

// The head of a list linked through below_; null while no window is shown.
Window* g_top_window = nullptr;

std::string FrameLine(char left, char right, int width) {
  return left + std::string(static_cast<size_t>(std::max(0, width - 2)), glyph::kHorizontal) + right;
}

std::string WithBlanks(std::string_view text) { return text.empty() ? std::string() : ' ' + std::string(text) + ' '; }

}  // namespace

Window::Window(const Rect& interior, const WindowStyle& style)
    : Pane(interior, style.Colours), frame_(interior.Grown(1)), shadow_(style.Shadow) {}

// Also takes a window out from under others, so that no below_ keeps pointing to it.
Window::~Window() { Hide(); }

Pane Window::InsideFrame() const { return {frame_ ? frame_->Grown(-1) : Area(), Colours()}; }

void Window::AddSeparator(int row) {
  separators_.push_back(row);
  if (IsShown()) DrawSeparator(row);
}

void Window::SetHeader(HeaderPlace place, std::string_view text) {
  headers_[static_cast<size_t>(place)] = text;
  // Both lines are redrawn whole, so nothing of a longer old header remains.
  if (IsShown()) DrawHeaderLines();
}

void Window::SetTitle(std::string_view text) { SetHeader(HeaderPlace::kTopCentre, WithBlanks(text)); }

void Window::SetFooter(std::string_view text) { SetHeader(HeaderPlace::kBottomCentre, WithBlanks(text)); }

void Window::Show() {
  if (!IsShown()) Lay();
}

void Window::Hide() {
  if (IsShown()) Uncover(this, [this] { Lift(); });
}

void Window::Uncover(const Window* floor, const std::function<void()>& action) {
  std::vector<std::pair<Window*, Cursor>> lifted;
  // `floor` must be null or a shown window, or the loop would run past the bottom of the stack.
  // The cursor is noted before Lift, which sets it back to the one found earlier.
  while (g_top_window != floor) {
    lifted.emplace_back(g_top_window, GetCursor());
    g_top_window->Lift();
  }
  action();
  std::ranges::reverse(lifted);
  // From the lowest up, so that each window saves the screen as it now is below it. If A is hidden
  // under B, B now finds the cursor that A had found, and then gets its own back.
  for (const auto& [window, cursor] : lifted) {
    window->Lay();
    SetCursor(cursor);
  }
}

void Window::Lay() {
  below_ = std::exchange(g_top_window, this);
  cursor_found_ = GetCursor();
  Rect extent = Outline();
  if (HasShadow()) {
    extent.Right += kShadowColumns;
    ++extent.Bottom;
  }
  // Must come before any drawing. The area includes the shadow, so that Lift removes it as well.
  covered_.emplace(extent);
  if (contents_) {
    contents_->Restore();
    contents_.reset();
    // Headers may have been set while the window was hidden, and the saved cells still show the
    // old ones.
    DrawHeaderLines();
  } else {
    InsideFrame().Clear();
    DrawFrame();
  }
  if (HasShadow()) DrawShadow();
}

void Window::Lift() {
  // Taken before the covered cells return, and without the shadow, which Lay draws afresh on
  // whatever is then below.
  contents_.emplace(Outline());
  if (covered_) covered_->Restore();
  covered_.reset();
  SetCursor(cursor_found_);
  g_top_window = below_;
}

void Window::DrawFrame() const {
  if (!HasFrame()) return;
  const Rect frame = Outline();
  for (const int column : {frame.Left, frame.Right}) {
    FillArea({column, frame.Top, column, frame.Bottom}, glyph::kVertical, Colours().Frame);
  }
  // The sides run through the corners, so the corner pieces, and then the tees of the separators,
  // have to be drawn over them.
  DrawHeaderLines();
  for (const int row : separators_) DrawSeparator(row);
}

void Window::DrawHeaderLines() const {
  if (!HasFrame()) return;
  const Rect frame = Outline();
  WriteText(frame.Left, frame.Top, FrameLine(glyph::kTopLeft, glyph::kTopRight, frame.Width()), Colours().Frame);
  WriteText(frame.Left, frame.Bottom, FrameLine(glyph::kBottomLeft, glyph::kBottomRight, frame.Width()),
            Colours().Frame);
  for (size_t place = 0; place < headers_.size(); ++place) DrawHeader(static_cast<HeaderPlace>(place));
}

void Window::DrawHeader(HeaderPlace place) const {
  const Rect frame = Outline();
  const int row = place < HeaderPlace::kBottomLeft ? frame.Top : frame.Bottom;
  ColourSet colours = Colours();
  colours.Text = colours.Frame;
  const Pane line({frame.Left + 1, row, frame.Right - 1, row}, colours);
  const std::string& text = headers_[static_cast<size_t>(place)];
  // In a frame 42 wide the line has 40 cells; a text of 6 leaves 34, so it starts at column 1, 18
  // or 35.
  const int spare = std::max(0, line.Width() - DisplayLength(text));
  int indent = spare / 2;
  if (place == HeaderPlace::kTopLeft || place == HeaderPlace::kBottomLeft) indent = 0;
  if (place == HeaderPlace::kTopRight || place == HeaderPlace::kBottomRight) indent = spare;
  line.WriteMarked(indent + 1, 1, text);
}

void Window::DrawSeparator(int row) const {
  const Rect frame = Outline();
  WriteText(frame.Left, frame.Top + row, FrameLine(glyph::kLeftTee, glyph::kRightTee, frame.Width()), Colours().Frame);
}

void Window::DrawShadow() const {
  const Rect frame = Outline();
  // The two strips start one row down and two columns in, and meet in the lower right corner. Only
  // colours change, so the characters below stay readable.
  RecolourArea(Rect::OfSize(frame.Right + 1, frame.Top + 1, kShadowColumns, frame.Height()), Colours().Shadow);
  RecolourArea(Rect::OfSize(frame.Left + kShadowColumns, frame.Bottom + 1, frame.Width(), 1), Colours().Shadow);
}

}  // namespace qx
