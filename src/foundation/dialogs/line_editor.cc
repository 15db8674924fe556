#include "foundation/dialogs/line_editor.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/input/key_wait.h"
#include "foundation/input/sounds.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "toolkit/command_processor.h"
#include "toolkit/glyphs.h"
#include "toolkit/screen_area.h"

namespace qx {
namespace {

constexpr Key kLiteralNext = Key::kCtrlP;
constexpr Key kDeleteWord = Key::kCtrlW;
constexpr Key kDeleteLine = Key::kCtrlY;

bool IsSeparator(char character) { return kBlankAndControls.Has(character); }

// The same key for Enter, Esc and Tab, whichever way they were typed.
Key Canonical(Key key) {
  if (key == Key::kMouseRight) return Key::kEsc;
  for (const Key usual : {Key::kEnter, Key::kEsc, Key::kTab}) {
    if (IsSameKey(key, usual)) return usual;
  }
  return key;
}

class LineEditor {
 public:
  LineEditor(const EditField& field, std::string_view text)
      : field_(field),
        width_(static_cast<size_t>(field.MaxLen)),
        initial_(text),
        text_(text),
        overwrite_(Has(EditFlag::kSingleKey)),
        replace_pending_(!text.empty() && !Has(EditFlag::kKeepText)) {
    if (!overwrite_) position_ = End();
  }

  EditResult Run() {
    const SavedCursor cursor;
    while (!exit_key_) {
      Draw(glyph::kLightShade, field_.EditAttr);
      SetCursor({std::min(field_.Column + static_cast<int>(position_), ScreenColumns()), field_.Row,
                 overwrite_ ? CursorShape::kBlock : CursorShape::kNormal});
      Handle(Canonical(WaitKey()));
    }
    if (exit_key_ == Key::kEsc) text_ = initial_;
    Draw(' ', field_.DoneAttr);
    return {text_, *exit_key_};
  }

 private:
  bool Has(EditFlag flag) const { return field_.Options.Has(flag); }
  bool FormHas(EditFlag flag) const { return Has(EditFlag::kFormField) && Has(flag); }
  size_t End() const { return std::min(text_.size(), width_); }

  // An initial text that is too long continues after the field.
  void Draw(char fill, Attribute attribute) const {
    std::string shown = Has(EditFlag::kHidden) ? std::string(text_.size(), glyph::kSquare) : text_;
    shown.resize(std::max(shown.size(), width_), fill);
    shown.resize(std::max(shown.size(), initial_.size()), ' ');
    WriteText(field_.Column, field_.Row, shown, field_.DoneAttr);
    RecolourArea(Rect::OfSize(field_.Column, field_.Row, field_.MaxLen, 1), attribute);
  }

  void Handle(Key key) {
    const char character = Has(EditFlag::kUpcase) ? UpCaseChar(KeyChar(key)) : KeyChar(key);
    const bool literal = std::exchange(literal_next_, false) && character != 0;
    if (!literal && Edit(key)) {
      replace_pending_ = false;
    } else if (IsEndKey(key) || (!literal && EndsInput(key))) {
      exit_key_ = key;
    } else if (character == 0) {
      HandleAltKey(key);
    } else if (field_.Allowed.Has(character) && (literal || !kControlChars.Has(character))) {
      Type(character, key);
    } else if (IsSameKey(key, kLiteralNext) && AllowsControlCharacters()) {
      literal_next_ = true;
      replace_pending_ = false;
    } else if (character != ascii::kCr && character != ascii::kEsc && character != ascii::kCan) {
      ErrorBeep();
    }
  }

  bool IsEndKey(Key key) const {
    return std::ranges::any_of(field_.EndKeys, [key](Key end_key) { return IsSameKey(key, end_key); });
  }

  bool EndsInput(Key key) const {
    switch (key) {
      case Key::kEnter:
        return !Has(EditFlag::kSingleKey) || (text_ == initial_ && !text_.empty());
      case Key::kEsc:
        return Has(EditFlag::kEscCancels) || !HasKeyboard();
      case Key::kTab:
      case Key::kShiftTab:
        return FormHas(EditFlag::kTabKeys);
      case Key::kUp:
      case Key::kDown:
        return FormHas(EditFlag::kArrowKeys);
      case Key::kPgUp:
      case Key::kPgDn:
        return FormHas(EditFlag::kPageKeys);
      default:
        return false;
    }
  }

  void HandleAltKey(Key key) {
    if (key == Key::kAltZ && g_dialog_profile.EditShellKeyEnabled) OsShellHotkey();
    // A field that cannot be left must not put Alt-Q back: it would read it again for ever.
    if (key == Key::kAltQ && (EndsInput(Key::kEsc) || IsEndKey(Key::kEsc))) {
      PushKeyWord(Key::kAltQ);
      exit_key_ = Key::kEsc;
    }
  }

  bool AllowsControlCharacters() const {
    for (char character = 0; character < ' '; ++character) {
      if (field_.Allowed.Has(character)) return true;
    }
    return false;
  }

  // Whether the key is one that moves, deletes or switches the mode.
  bool Edit(Key key) { return Move(key) || Delete(key) || SwitchMode(key); }

  bool Move(Key key) {
    switch (key) {
      case Key::kHome:
        position_ = 0;
        return true;
      case Key::kEnd:
        position_ = End();
        return true;
      case Key::kLeft:
        if (Accept(position_ > 0)) --position_;
        return true;
      case Key::kRight:
        if (Accept(position_ < End())) ++position_;
        return true;
      case Key::kCtrlLeft:
        MoveWordLeft();
        return true;
      case Key::kCtrlRight:
        MoveWordRight();
        return true;
      default:
        return false;
    }
  }

  bool Delete(Key key) {
    if (key == Key::kBackspace) {
      if (Accept(position_ > 0)) text_.erase(--position_, 1);
    } else if (key == Key::kDel) {
      if (Accept(position_ < text_.size())) text_.erase(position_, 1);
    } else if (key == Key::kCtrlEnd) {
      text_.erase(position_);
    } else if (key == Key::kCtrlHome) {
      text_.erase(0, std::exchange(position_, 0));
    } else if (key == Key::kCtrlDel || IsSameKey(key, kDeleteWord)) {
      DeleteWordRight();
    } else if (IsSameKey(key, kDeleteLine)) {
      Empty();
    } else {
      return false;
    }
    return true;
  }

  bool SwitchMode(Key key) {
    if (key != Key::kIns) return false;
    if (!Has(EditFlag::kSingleKey)) overwrite_ = !overwrite_;
    return true;
  }

  static bool Accept(bool possible) {
    if (!possible) ErrorBeep();
    return possible;
  }

  bool AfterSeparator() const { return position_ == 0 || IsSeparator(text_[position_ - 1]); }

  void MoveWordLeft() {
    while (position_ > 0 && AfterSeparator()) --position_;
    while (!AfterSeparator()) --position_;
  }

  void MoveWordRight() {
    while (position_ < End() && AfterSeparator()) ++position_;
    while (position_ < End() && !AfterSeparator()) ++position_;
    while (position_ + 1 < End() && IsSeparator(text_[position_])) ++position_;
  }

  void DeleteWordRight() {
    size_t end = position_;
    while (end < text_.size() && !IsSeparator(text_[end])) ++end;
    while (end < text_.size() && IsSeparator(text_[end])) ++end;
    text_.erase(position_, end - position_);
  }

  void Empty() {
    text_.clear();
    position_ = 0;
  }

  void Type(char character, Key key) {
    if (!Accept(!Has(EditFlag::kNoRepeat) || !Contains(text_, character))) return;
    if (std::exchange(replace_pending_, false)) Empty();
    if (Has(EditFlag::kSingleKey)) {
      text_ = character;
      exit_key_ = key;
    } else if (Accept(position_ < width_ && (overwrite_ || text_.size() < width_))) {
      text_.replace(position_++, overwrite_ ? 1 : 0, 1, character);
    }
  }

  const EditField& field_;
  size_t width_;
  std::string initial_;
  std::string text_;
  size_t position_ = 0;
  bool overwrite_;
  bool replace_pending_;
  bool literal_next_ = false;
  std::optional<Key> exit_key_;
};

}  // namespace

EditResult EditLine(const EditField& field, std::string_view text) { return LineEditor(field, text).Run(); }

}  // namespace qx
