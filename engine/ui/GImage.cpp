/*
 * Draws textured pictures and bordered rectangles from stored settings; the setters just record
 * values and the drawing reads them. The node's size sets the drawn box, not the texture's size.
 */
#include "engine/ui/GImage.h"

namespace engine::ui {

void GImage::SetTexture(render::TexturePtr t) {
  texture_ = std::move(t);
  // Drops the part chosen for the old texture, so SetSource has to come after SetTexture.
  hasSource_ = false;
  if (texture_ && width() == 0 && height() == 0) SetSize(float(texture_->width()), float(texture_->height()));
}

void GImage::DrawContent(Canvas& canvas, const Affine& m, float alpha) {
  if (!texture_) return;
  render::Color c = Tint(color_, alpha);
  render::RectF src = hasSource_ ? source_ : render::RectF{0, 0, float(texture_->width()), float(texture_->height())};
  const auto& b = borders_;
  if (b.left > 0 || b.top > 0 || b.right > 0 || b.bottom > 0) {
    canvas.NineSlice(m, texture_, {0, 0, width(), height()}, b, c);
    return;
  }
  render::RectF dest{0, 0, width(), height()};
  // A flip is a box with negative width: 100 wide becomes x 100, w -100.
  if (flipX_) dest.x = width(), dest.w = -width();
  if (flipY_) dest.y = height(), dest.h = -height();
  canvas.Image(m, texture_, src, dest, c);
}

void GGraph::DrawRect(float w, float h, float lineSize, render::Color lineColor, render::Color fillColor) {
  SetSize(w, h);
  lineSize_ = std::max(0.0f, lineSize);
  line_ = lineColor;
  fill_ = fillColor;
}

void GGraph::DrawContent(Canvas& canvas, const Affine& m, float alpha) {
  float w = width(), h = height(), l = lineSize_;
  canvas.Rect(m, {l, l, w - 2 * l, h - 2 * l}, Tint(fill_, alpha));
  if (l <= 0) return;
  render::Color c = Tint(line_, alpha);
  canvas.Rect(m, {0, 0, w, l}, c);
  canvas.Rect(m, {0, h - l, w, l}, c);
  // The sides stop short of the top and bottom lines, so translucent corners aren't painted twice.
  canvas.Rect(m, {0, l, l, h - 2 * l}, c);
  canvas.Rect(m, {w - l, l, l, h - 2 * l}, c);
}

}  // namespace engine::ui
