#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/pane.h"

namespace qx {

// The places for a text in the top and the bottom line of a frame.
enum class HeaderPlace : uint8_t { kTopLeft, kTopCentre, kTopRight, kBottomLeft, kBottomCentre, kBottomRight };

// A framed window. It is invisible until `Show`; hiding or destroying it brings back the cells it covered and the
// cursor it found, in whatever order windows are closed. Write into it only while it is shown and uncovered.
//
//   Window window(Rect::OfSize(20, 10, 40, 3));
//   window.SetTitle("Note");
//   window.Show();
//   window.WriteCentred(2, "Nothing to send");
class Window : public Pane {
 public:
  // The frame runs just outside `interior`.
  explicit Window(const Rect& interior, const WindowStyle& style = g_window_style);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  // Before `Show`: a frame further out, which leaves room for lines above or below the interior; or none at all,
  // and then no shadow either.
  void SetFrame(const Rect& frame) { frame_ = frame; }
  void RemoveFrame() { frame_.reset(); }

  // The frame, or the interior when there is none.
  Rect Outline() const { return frame_.value_or(Area()); }
  // Everything inside the frame.
  Pane InsideFrame() const;

  // A line joined to the frame, across a row of `InsideFrame`.
  void AddSeparator(int row);

  // Takes effect at once when the window is shown. An empty text removes the header. Colour marks are obeyed.
  void SetHeader(HeaderPlace place, std::string_view text);
  // Centred in the top and the bottom line, with a blank on each side.
  void SetTitle(std::string_view text);
  void SetFooter(std::string_view text);

  // Puts the window on top of the others: blank the first time, later with what it held when it was hidden.
  void Show();
  void Hide();
  bool IsShown() const { return covered_.has_value(); }

  // Runs `draw` on the screen below all windows: what it writes there shows as they close.
  static void DrawBehindAll(const std::function<void()>& draw) { Uncover(nullptr, draw); }

 protected:
  bool HasFrame() const { return frame_.has_value(); }

 private:
  // Saves what lies below and draws the window; and the reverse.
  void Lay();
  void Lift();
  // Runs `action` with every window above `floor` (all of them for null) taken off the screen.
  static void Uncover(const Window* floor, const std::function<void()>& action);

  void DrawFrame() const;
  void DrawHeaderLines() const;
  void DrawHeader(HeaderPlace place) const;
  void DrawSeparator(int row) const;
  void DrawShadow() const;
  bool HasShadow() const { return shadow_ && HasFrame(); }

  std::optional<Rect> frame_;
  bool shadow_;
  std::vector<int> separators_;
  std::array<std::string, 6> headers_;

  std::optional<AreaCopy> covered_;   // while shown
  std::optional<AreaCopy> contents_;  // while hidden
  Cursor cursor_found_;
  Window* below_ = nullptr;  // the next in the stack of shown windows
};

}  // namespace qx
