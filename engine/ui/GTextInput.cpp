/*
 * Edits text as UTF-8 bytes. raw_ holds the committed text, and the caret, the anchor and the
 * selection are byte offsets into it, moved to character starts. While text is being composed,
 * display_ holds a preview and raw_ stays unchanged. Typing, newlines and deletions go through
 * Insert, which cuts the selection, applies the length limit and fires onChanged; GTextField lays
 * out whichever string DisplaySource picks.
 */
#include "engine/ui/GTextInput.h"

#include <algorithm>

#include "engine/ui/GRoot.h"

namespace engine::ui {

namespace {
render::Color& Highlight() {
  static render::Color c = render::Color::Rgba(0x00, 0x66, 0xFF);
  return c;
}
// UTF-8 bytes of the form 10xxxxxx never start a character, so é (C3 A9) counts as one.
bool IsContinuation(char c) { return (uint8_t(c) & 0xC0) == 0x80; }
size_t CountChars(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}
size_t PrevChar(const std::string& s, size_t at) {
  if (at == 0) return 0;
  --at;
  while (at > 0 && IsContinuation(s[at])) --at;
  return at;
}
size_t NextChar(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  ++at;
  while (at < s.size() && IsContinuation(s[at])) ++at;
  return at;
}
}  // namespace

GTextInput::GTextInput() {
  // Typed tags stay plain text, which keeps the layout's byte offsets equal to those in raw_.
  markup_ = false;
  SetFocusable(true);
}

render::Color GTextInput::highlightColor() { return Highlight(); }
void GTextInput::SetHighlightColor(render::Color c) { Highlight() = c; }

std::string_view GTextInput::DisplaySource() const {
  if (!composition_.empty()) return display_;
  return raw_.empty() ? std::string_view(prompt_) : std::string_view(raw_);
}

void GTextInput::SetComposition(const std::string& text) {
  std::string c = text;
  if (singleLine()) c.erase(std::remove(c.begin(), c.end(), '\n'), c.end());
  if (c == composition_) return;
  composition_ = c;
  // With raw_ "abcd", bytes 1 to 3 selected and "X" composing, the preview is "aXd".
  display_ = composition_.empty() ? std::string() : raw_.substr(0, selBegin_) + composition_ + raw_.substr(selEnd_);
  Invalidate();
}

size_t GTextInput::OffsetAt(Vector2 local) {
  Relayout();
  // The layout then shows the prompt or the preview, whose offsets do not belong to raw_.
  if (raw_.empty() || !composition_.empty()) return raw_.empty() ? 0 : caret_;
  Vector2 off = TextOffset();
  Vector2 p{local.x - off.x, local.y - off.y};
  const auto& chars = layout().characters();
  if (chars.empty()) return 0;
  // The line under the point (the nearest one above or below the text), then the nearest gap.
  int line = chars.front().line;
  float best = 1e30f;
  for (const auto& ch : chars) {
    float d = p.y < ch.rect.y ? ch.rect.y - p.y : p.y > ch.rect.bottom() ? p.y - ch.rect.bottom() : 0;
    if (d < best) best = d, line = ch.line;
  }
  size_t at = raw_.size();
  bool found = false;
  for (size_t i = 0; i < chars.size(); ++i) {
    const auto& ch = chars[i];
    if (ch.line != line) continue;
    // The left half of a character means before it: one at x 10, 8 wide, takes points below 14.
    if (p.x < ch.rect.x + ch.rect.w / 2) return std::min(ch.byteOffset, raw_.size());
    found = true;
    // After the last character of the line: before the next line's first character.
    at = i + 1 < chars.size() ? chars[i + 1].byteOffset : raw_.size();
    if (i + 1 < chars.size() && chars[i + 1].line == line) continue;
    // Steps back over a newline: a click past the end of "ab" in "ab\ncd" gives 2, not 3, which
    // would be on the next line.
    if (at > 0 && at <= raw_.size() && raw_[at - 1] == '\n') --at;
  }
  return found ? std::min(at, raw_.size()) : raw_.size();
}

void GTextInput::PointerDown(Vector2 local) {
  if (!composition_.empty()) return;
  anchor_ = OffsetAt(local);
  SetCaret(anchor_);
  // SetCaret may have moved the offset to a character start, so the anchor follows it.
  anchor_ = caret_;
}

void GTextInput::PointerDrag(Vector2 local) {
  if (!composition_.empty()) return;
  size_t at = OffsetAt(local);
  if (at >= anchor_) SetSelection(anchor_, at);
  else {
    SetSelection(at, anchor_);  // the caret ends where the pointer is
    caret_ = selBegin_;
  }
}

// Fires no onChanged; that is left to Insert. An unfinished composition is dropped.
void GTextInput::SetText(const std::string& text) {
  composition_.clear();
  raw_ = text;
  if (singleLine()) raw_.erase(std::remove(raw_.begin(), raw_.end(), '\n'), raw_.end());
  if (maxLength_ > 0 && CountChars(raw_) > size_t(maxLength_)) {
    size_t at = 0;
    // Counts characters, not bytes: a limit of 2 on "aéb" keeps "aé", which is 3 bytes.
    for (int i = 0; i < maxLength_; ++i) at = NextChar(raw_, at);
    raw_.resize(at);
  }
  GTextField::SetText(raw_);
  caret_ = selBegin_ = selEnd_ = std::min(caret_, raw_.size());
  // The old offset may fall inside a character of the new text; the caret then goes to the end.
  if (caret_ < raw_.size() && IsContinuation(raw_[caret_])) caret_ = selBegin_ = selEnd_ = raw_.size();
}

void GTextInput::SetMaxLength(int n) {
  maxLength_ = std::max(0, n);
  SetText(raw_);
}

void GTextInput::SetCaret(size_t offset) {
  offset = std::min(offset, raw_.size());
  while (offset < raw_.size() && IsContinuation(raw_[offset])) ++offset;
  caret_ = selBegin_ = selEnd_ = offset;
}

void GTextInput::SetSelection(size_t begin, size_t end) {
  SetCaret(std::max(begin, end));
  // The end is rounded forward and the begin back, so 2 to 4 in "aéb" selects 1 to 4. When b
  // equals the size, the loop reads the terminating null and stops.
  size_t b = std::min(std::min(begin, end), raw_.size());
  while (b > 0 && IsContinuation(raw_[b])) --b;
  selBegin_ = b;
  selEnd_ = caret_;
}

// exists() is asked first, as inst() would create a root.
bool GTextInput::focused() const { return GRoot::exists() && GRoot::inst()->focus() == this; }

void GTextInput::RequestFocus() { GRoot::inst()->SetFocus(this); }

void GTextInput::ReleaseFocus() {
  if (focused()) GRoot::inst()->SetFocus(nullptr);
}

void GTextInput::Fire(EventListeners& e) {
  EventContext ctx;
  ctx.sender = ctx.initiator = this;
  e.Call(ctx);
}

void GTextInput::Insert(const std::string& typed) {
  if (!editable_ || IsDestroyed()) return;
  SetComposition("");
  std::string add = typed;
  if (singleLine()) add.erase(std::remove(add.begin(), add.end(), '\n'), add.end());
  std::string next = raw_.substr(0, selBegin_) + raw_.substr(selEnd_);
  if (maxLength_ > 0) {
    // Room is counted without the selected text: "hello" with two characters selected and a limit
    // of 5 takes "xy" out of "xyz".
    size_t room = size_t(maxLength_) > CountChars(next) ? size_t(maxLength_) - CountChars(next) : 0;
    size_t at = 0;
    for (size_t i = 0; i < room && at < add.size(); ++i) at = NextChar(add, at);
    add.resize(at);
  }
  // Nothing to add or remove, as with Backspace at offset 0, so onChanged stays silent.
  if (add.empty() && selBegin_ == selEnd_) return;
  size_t caret = selBegin_ + add.size();
  next.insert(selBegin_, add);
  raw_ = next;
  GTextField::SetText(raw_);
  // Set before the event, so listeners see the new text and caret together.
  caret_ = selBegin_ = selEnd_ = caret;
  Fire(onChanged);
}

void GTextInput::HandleKey(const std::string& key) {
  if (key == "Return" || key == "KP Enter") {
    if (singleLine()) Submit();
    else Insert("\n");
  } else if (key == "Backspace") {
    // Selects the character before the caret, so the empty Insert deletes it.
    if (selBegin_ == selEnd_) selBegin_ = PrevChar(raw_, caret_);
    Insert("");
  } else if (key == "Delete") {
    if (selBegin_ == selEnd_) selEnd_ = NextChar(raw_, caret_);
    Insert("");
  } else if (key == "Left") {
    SetCaret(selBegin_ != selEnd_ ? selBegin_ : PrevChar(raw_, caret_));
  } else if (key == "Right") {
    SetCaret(selBegin_ != selEnd_ ? selEnd_ : NextChar(raw_, caret_));
  } else if (key == "Home") {
    SetCaret(0);
  } else if (key == "End") {
    SetCaret(raw_.size());
  }
}

void GTextInput::Submit() { Fire(onSubmit); }

void GTextInput::OnDestroyObject() {
  composition_.clear();
  ReleaseFocus();
  GTextField::OnDestroyObject();
}

void GTextInput::DrawContent(Canvas& canvas, const Affine& m, float alpha) {
  Relayout();
  size_t caret = caret_;
  if (!composition_.empty()) {
    // The composition, underlined, in place of the selection; the caret after it.
    GTextField::DrawContent(canvas, m, alpha);
    // In the preview the composition starts at selBegin_, so its characters are found there by
    // offset.
    size_t b = selBegin_, e = selBegin_ + composition_.size();
    render::Color line = Tint(color(), 1).WithAlpha(alpha);
    for (const auto& ch : layout().characters())
      if (ch.byteOffset >= b && ch.byteOffset < e)
        canvas.Rect(m, {ch.rect.x, ch.rect.bottom() - 2, ch.rect.w, 1.5f}, line);
    caret = e;
  } else if (raw_.empty()) {
    canvas.Text(m, layout(), 0, 0, Tint(promptColor_, 1), alpha);
  } else {
    const auto& chars = layout().characters();
    if (selBegin_ != selEnd_) {
      // Drawn before the text so that it lies under it, at a third of the alpha.
      render::Color sel = Highlight().WithAlpha(alpha / 3);
      for (const auto& ch : chars)
        if (ch.byteOffset >= selBegin_ && ch.byteOffset < selEnd_) canvas.Rect(m, ch.rect, sel);
    }
    GTextField::DrawContent(canvas, m, alpha);
  }
  if (!focused()) return;
  // The caret: before the character at the caret, or after the last one.
  float x = 0, y = 0, h = layout().lineHeight() > 0 ? layout().lineHeight() : float(fontSize());
  // With only the prompt showing, the caret stays at 0, 0.
  if (!raw_.empty() || !composition_.empty()) {
    const auto& chars = layout().characters();
    for (const auto& ch : chars) {
      if (ch.byteOffset >= caret) {
        x = ch.rect.x, y = ch.rect.y;
        break;
      }
      // Overwritten by each character passed, leaving the right edge of the last one when the
      // caret is at the end.
      x = ch.rect.right(), y = ch.rect.y;
    }
  }
  canvas.Rect(m, {x, y, 2, h}, Highlight().WithAlpha(alpha));
}

}  // namespace engine::ui
