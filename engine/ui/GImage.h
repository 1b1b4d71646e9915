#pragma once
// Pictures and shapes: an image (a texture or a part of one, optionally nine-sliced, tinted,
// flipped) and a graph (a rectangle with a fill and a border line).
#include "engine/render/Texture.h"
#include "engine/ui/GObject.h"

namespace engine::ui {

class GImage : public GObject {
 public:
  GImage* asImage() override { return this; }
  const char* kindName() const override { return "GImage"; }

  const render::TexturePtr& texture() const { return texture_; }
  // The whole texture; the node takes its size when it has none yet.
  void SetTexture(render::TexturePtr t);
  // A part of the texture in texture pixels (a packed sprite).
  void SetSource(const render::RectF& part) { source_ = part, hasSource_ = true; }
  // Nine-slice borders in texture pixels (all 0: stretched whole).
  void SetNineSlice(render::Borders b) { borders_ = b; }
  const render::Borders& nineSlice() const { return borders_; }
  render::Color color() const { return color_; }
  void SetColor(render::Color c) { color_ = c; }
  void SetTint(render::Color c) override { color_ = c; }
  bool flipX() const { return flipX_; }
  bool flipY() const { return flipY_; }
  void SetFlip(bool x, bool y) { flipX_ = x, flipY_ = y; }

 protected:
  void DrawContent(Canvas& canvas, const Affine& m, float alpha) override;

 private:
  render::TexturePtr texture_;
  render::RectF source_;
  bool hasSource_ = false, flipX_ = false, flipY_ = false;
  render::Borders borders_;
  render::Color color_;
};

class GGraph : public GObject {
 public:
  GGraph* asGraph() override { return this; }
  const char* kindName() const override { return "GGraph"; }

  // Makes the graph a rectangle of that size with a border line (0: none) and a fill.
  void DrawRect(float width, float height, float lineSize, render::Color lineColor, render::Color fillColor);
  render::Color fillColor() const { return fill_; }
  void SetFillColor(render::Color c) { fill_ = c; }
  void SetTint(render::Color c) override { fill_ = c; }
  render::Color lineColor() const { return line_; }
  float lineSize() const { return lineSize_; }

 protected:
  void DrawContent(Canvas& canvas, const Affine& m, float alpha) override;

 private:
  float lineSize_ = 0;
  render::Color line_ = render::Color::Rgba(0, 0, 0);
  render::Color fill_;
};

}  // namespace engine::ui
