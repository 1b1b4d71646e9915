/*
 * Lays out text lazily. Setters that affect the shape store their value and mark the layout dirty;
 * the work happens once, in Relayout, when the text is next measured, read or drawn. Relayout
 * turns the source into shown text and colour spans, builds the layout, fits it to the box and may
 * then resize the box.
 */
#include "engine/ui/GTextField.h"

#include "engine/ui/TextMarkup.h"

namespace engine::ui {

GTextField::GTextField() { style_.font.size = 24; }

void GTextField::SetText(const std::string& text) {
  text_ = text;
  Invalidate();
}

void GTextField::SetTemplateVars(bool on) {
  templateVars_ = on;
  Invalidate();
}

// Leaves the layout as it is, so many variables can be set for the cost of one relayout.
void GTextField::SetVar(const std::string& name, const std::string& value) {
  vars_[name] = value;
  templateVars_ = true;
}

void GTextField::ApplyVars() { Invalidate(); }
void GTextField::ClearVars() {
  vars_.clear();
  Invalidate();
}

void GTextField::SetFontSize(int size) {
  style_.font.size = std::max(1, size);
  Invalidate();
}
void GTextField::SetFont(const std::string& family) {
  style_.font.family = family.empty() ? "sans" : family;
  Invalidate();
}
void GTextField::SetBold(bool b) {
  style_.font.bold = b;
  Invalidate();
}
void GTextField::SetAlign(render::TextAlign a) {
  style_.align = a;
  Invalidate();
}
void GTextField::SetAutoSize(AutoSize a) {
  autoSize_ = a;
  Invalidate();
}
void GTextField::SetSingleLine(bool v) {
  singleLine_ = v;
  Invalidate();
}
void GTextField::SetOutline(int width, render::Color c) {
  style_.outline = std::max(0, width);
  style_.outlineColor = c;
  Invalidate();
}
void GTextField::SetLineSpacing(float v) {
  style_.lineSpacing = v;
  Invalidate();
}

// Relayout's own resizing must not mark the fresh layout dirty, or each draw would lay the text
// out again.
void GTextField::OnSizeChanged() {
  if (!sizing_) Invalidate();
}

const std::string& GTextField::shownText() {
  Relayout();
  return shown_;
}
float GTextField::textWidth() { return layout().width(); }
float GTextField::textHeight() { return layout().height(); }
const render::TextLayout& GTextField::layout() {
  Relayout();
  return layout_;
}

void GTextField::Relayout() {
  if (!dirty_) return;
  dirty_ = false;
  // Variables go in before the tags are parsed, so a tag inside a variable's value takes effect
  // too.
  std::string source = templateVars_ && markup_ ? ApplyTemplate(DisplaySource(), vars_) : std::string(DisplaySource());
  MarkedText marked = markup_ ? ParseColorTags(source) : MarkedText{source, {}};
  shown_ = std::move(marked.text);
  spans_ = std::move(marked.spans);

  render::TextStyle style = style_;
  bool wraps = !singleLine_ && autoSize_ != AutoSize::Both;
  // Zero means no wrapping, so a box without width still wraps at 1.
  style.wrapWidth = wraps ? std::max(1.0f, width()) : 0;
  if (style.wrapWidth == 0 && style.align != render::TextAlign::Left) style.wrapWidth = width();
  layout_ = render::TextLayout::Build(shown_, style, &spans_);

  if (autoSize_ == AutoSize::Shrink) {
    // Steps down by a tenth, rounded down: 24, 21, 18, 16 and so on to 6, where the text may still
    // overflow. Only the local style changes; fontSize() keeps the set size.
    while (style.font.size > 6 && (layout_.height() > height() + 0.5f || layout_.width() > width() + 0.5f)) {
      style.font.size = std::max(6, int(style.font.size * 0.9f));
      layout_ = render::TextLayout::Build(shown_, style, &spans_);
    }
  } else if (singleLine_ && autoSize_ != AutoSize::Both && layout_.width() > width() + 0.5f) {
    // Cut at the last character that leaves room for the ellipsis.
    static const std::string kEllipsis = "\xE2\x80\xA6";
    float room = width() - render::TextLayout::Build(kEllipsis, style).width();
    size_t cut = 0;
    for (const auto& ch : layout_.characters()) {
      if (ch.rect.x + ch.rect.w > room) break;
      // Moves past the whole character: a two-byte one at offset 4 gives 5, then 6. If not even
      // the first character fits, cut stays 0 and only the ellipsis shows.
      cut = ch.byteOffset + 1;
      while (cut < shown_.size() && (uint8_t(shown_[cut]) & 0xC0) == 0x80) ++cut;
    }
    shown_ = shown_.substr(0, cut) + kEllipsis;
    std::vector<render::ColorSpan> kept;
    for (auto s : spans_)
      if (s.begin < cut) kept.push_back({s.begin, std::min(s.end, cut), s.color});
    spans_ = std::move(kept);
    layout_ = render::TextLayout::Build(shown_, style, &spans_);
  }

  sizing_ = true;
  if (autoSize_ == AutoSize::Both) SetSize(layout_.width(), layout_.height());
  else if (autoSize_ == AutoSize::Height) SetSize(width(), layout_.height());
  sizing_ = false;
}

void GTextField::DrawContent(Canvas& canvas, const Affine& m, float alpha) {
  Relayout();
  Vector2 off = TextOffset();
  if (shadowColor_.a > 0)
    canvas.Text(m, layout_, off.x + shadowOffset_.x, off.y + shadowOffset_.y, shadowColor_, alpha, true);
  // The colour goes in at draw time, so SetColor needs no new layout.
  canvas.Text(m, layout_, off.x, off.y, Tint(style_.color, 1), alpha);
}

}  // namespace engine::ui
