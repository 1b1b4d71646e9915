/*
 * Turns rectangles, pictures, nine-slices and laid-out text given in local units into textured
 * triangles in target pixels. The drawing methods work out local corners, texture coordinates from
 * 0 to 1 and a colour, and all end in Quad, which transforms the corners and appends to the draw
 * list. Canvas keeps no transform of its own, so the caller passes the complete matrix each time.
 * Clips take the same matrix but reach the list as upright boxes.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

using render::Color;
using render::RectF;
using render::TexturePtr;

// The right operand acts first, so its translation passes through this matrix: a scale of 2 times
// a shift of 3 gives tx = 6.
Affine Affine::operator*(const Affine& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

bool Affine::singular() const { return std::fabs(a * d - b * c) < 1e-12f; }

Affine Affine::Inverse() const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return {};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The translation is undone through the inverted linear part: scale 2 with tx 6 inverts to scale
  // 0.5 with tx -3.
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

void Canvas::Quad(const Affine& m, const TexturePtr& t, float x0, float y0, float x1, float y1, float u0, float v0,
                  float u1, float v1, Color c) {
  // Empty or reversed rectangles stop here, so callers must order their corners first.
  if (c.a == 0 || x1 <= x0 || y1 <= y0) return;
  Vector2 p0 = m.Apply({x0, y0}), p1 = m.Apply({x1, y0}), p2 = m.Apply({x1, y1}), p3 = m.Apply({x0, y1});
  render::Vertex v[4] = {
      {p0.x, p0.y, u0, v0, c}, {p1.x, p1.y, u1, v0, c}, {p2.x, p2.y, u1, v1, c}, {p3.x, p3.y, u0, v1, c}};
  static const uint16_t kIdx[6] = {0, 1, 2, 0, 2, 3};
  list_.AddTriangles(t, v, 4, kIdx, 6);
}

void Canvas::Rect(const Affine& m, const RectF& r, Color c) {
  Quad(m, nullptr, r.x, r.y, r.right(), r.bottom(), 0, 0, 1, 1, c);
}

void Canvas::Image(const Affine& m, const TexturePtr& t, const RectF& s, const RectF& dest, Color c) {
  if (!t) return Rect(m, dest, c);
  float tw = float(t->width()), th = float(t->height());
  float u0 = s.x / tw, v0 = s.y / th, u1 = s.right() / tw, v1 = s.bottom() / th;
  float x0 = dest.x, x1 = dest.right(), y0 = dest.y, y1 = dest.bottom();
  // A negative size flips the picture.
  if (x1 < x0) std::swap(x0, x1), std::swap(u0, u1);
  // Swapping the texture coordinates along with the corners keeps the mirroring: y 10 with height
  // -4 spans 6 to 10, sampled bottom up.
  if (y1 < y0) std::swap(y0, y1), std::swap(v0, v1);
  Quad(m, t, x0, y0, x1, y1, u0, v0, u1, v1, c);
}

void Canvas::NineSlice(const Affine& m, const TexturePtr& t, const RectF& dest, render::Borders b, Color c) {
  if (!t) return Rect(m, dest, c);
  float tw = float(t->width()), th = float(t->height());
  // Borders larger than the destination shrink in proportion.
  float l = b.left, r = b.right, tp = b.top, bt = b.bottom;
  if (l + r > dest.w && l + r > 0) {
    // Borders 30 and 10 in a width of 20 give k = 0.5, so 15 and 5; the middle column is then
    // empty and Quad drops it.
    float k = dest.w / (l + r);
    l *= k, r *= k;
  }
  if (tp + bt > dest.h && tp + bt > 0) {
    float k = dest.h / (tp + bt);
    tp *= k, bt *= k;
  }
  const float xs[4] = {dest.x, dest.x + l, dest.right() - r, dest.right()};
  const float ys[4] = {dest.y, dest.y + tp, dest.bottom() - bt, dest.bottom()};
  // Texture cuts use the unshrunk borders, so a shrunken corner still shows its whole picture.
  const float us[4] = {0, b.left / tw, (tw - b.right) / tw, 1};
  const float vs[4] = {0, b.top / th, (th - b.bottom) / th, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) Quad(m, t, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c);
}

void Canvas::Text(const Affine& m, const render::TextLayout& layout, float x, float y, Color color, float alpha,
                  bool uniform) {
  for (const render::PlacedGlyph& g : layout.glyphs()) {
    if (!g.page) continue;
    Color c = g.colored && !uniform ? g.color : color;
    // Outline wins over a glyph's own colour.
    if (g.outline && !uniform) c = layout.style().outlineColor;
    c = c.WithAlpha(alpha);
    float gx = x + g.x, gy = y + g.y;
    // A page one texel wide is stretched whole over the glyph box, ignoring g.u and g.v.
    if (g.page->width() == 1) {
      Quad(m, g.page, gx, gy, gx + g.w, gy + g.h, 0, 0, 1, 1, c);
      continue;
    }
    float tw = float(g.page->width()), th = float(g.page->height());
    Quad(m, g.page, gx, gy, gx + g.w, gy + g.h, g.u / tw, g.v / th, (g.u + g.w) / tw, (g.v + g.h) / th, c);
  }
}

void Canvas::PushClip(const Affine& m, const RectF& r) {
  Vector2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.right(), r.y}), m.Apply({r.right(), r.bottom()}),
                  m.Apply({r.x, r.bottom()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  // Rotation or mirroring can make any corner the extreme one, so all four count; a 10 by 10
  // square turned 45 degrees clips to about 14.1 by 14.1.
  for (const auto& q : p)
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  list_.PushClip({x0, y0, x1 - x0, y1 - y0});
}

}  // namespace engine::ui
