#pragma once
// Drawing of the node tree: an affine transform from a node's local units to target pixels,
// and the draw-list calls of the node kinds made under it (quads, nine-slices, texts, clips).
#include "engine/core/Vector.h"
#include "engine/render/DrawList.h"
#include "engine/render/Text.h"

namespace engine::ui {

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // This transform after `inner` (inner first).
  Affine operator*(const Affine& inner) const;
  // The inverse; identity when the transform is singular (a zero scale).
  Affine Inverse() const;
  bool singular() const;
};

// Draws into a draw list under a transform and an opacity.
class Canvas {
 public:
  explicit Canvas(render::DrawList& list) : list_(list) {}

  render::DrawList& list() { return list_; }

  // A rectangle of local units filled with a colour.
  void Rect(const Affine& m, const render::RectF& r, render::Color c);
  // A part of a texture (texture pixels) over a local rectangle.
  void Image(const Affine& m, const render::TexturePtr& t, const render::RectF& source, const render::RectF& dest,
             render::Color c);
  // Corners kept, edges stretched, middle both ways (borders in texture pixels).
  void NineSlice(const Affine& m, const render::TexturePtr& t, const render::RectF& dest, render::Borders borders,
                 render::Color c);
  // `uniform`: every glyph (colour-tag spans and outline too) in `c`, as for a shadow.
  void Text(const Affine& m, const render::TextLayout& layout, float x, float y, render::Color c, float alpha,
            bool uniform = false);
  // Clips to the bounding box in pixels of a local rectangle.
  void PushClip(const Affine& m, const render::RectF& r);
  void PopClip() { list_.PopClip(); }

 private:
  void Quad(const Affine& m, const render::TexturePtr& t, float x0, float y0, float x1, float y1, float u0, float v0,
            float u1, float v1, render::Color c);
  render::DrawList& list_;
};

}  // namespace engine::ui
