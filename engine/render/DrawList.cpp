/*
 * Gathers 2-D shapes, images and text into shared vertex and index lists, split into commands that
 * each carry one texture and one clip. Quad and AddTriangles do the appending; the other Add calls
 * work out rectangles and texture coordinates and end in Quad. Both drop what the current clip
 * hides, then ask CommandFor for a command to extend, and report possible covers to NoteCover,
 * which remembers the latest opaque quad that fills coverArea_. Drawing order is the order of the
 * calls.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Text.h"

namespace engine::render {

// Rectangles that do not overlap give a size of 0, not a negative one: x spans 0 to 10 and 20 to
// 30 give x 20, width 0.
RectF RectF::Intersect(const RectF& o) const {
  float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  float x1 = std::min(right(), o.right()), y1 = std::min(bottom(), o.bottom());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  clips_.clear();
  covered_ = false;
}

// Looks at the last command alone, since joining an earlier one would change the drawing order.
// Clips are compared by value, so popping a clip and pushing an equal one does not split the
// batch. The reference is meant for use before the next command is added.
DrawCommand& DrawList::CommandFor(const TexturePtr& texture) {
  bool clipped = !clips_.empty();
  if (!commands_.empty()) {
    DrawCommand& last = commands_.back();
    bool sameClip =
        last.clipped == clipped && (!clipped || (last.clip.x == clips_.back().x && last.clip.y == clips_.back().y &&
                                                 last.clip.w == clips_.back().w && last.clip.h == clips_.back().h));
    if (last.texture == texture && sameClip) return last;
  }
  DrawCommand& c = commands_.emplace_back();
  c.texture = texture;
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  c.firstVertex = static_cast<uint32_t>(vertices_.size());
  c.clipped = clipped;
  if (clipped) c.clip = clips_.back();
  return c;
}

bool DrawList::ClippedAway(float x0, float y0, float x1, float y1) const {
  if (clips_.empty()) return false;
  // The renderer cuts to whole pixels: from the clip's floor, its size rounded up.
  const RectF& c = clips_.back();
  // A clip with x 10.6 and width 5.2 becomes 10 to 16, so a shape starting at 15.9 is kept
  // although the exact clip ends at 15.8.
  float cx = std::floor(c.x), cy = std::floor(c.y), cw = std::ceil(c.w), ch = std::ceil(c.h);
  return cw <= 0 || ch <= 0 || x1 <= cx || y1 <= cy || x0 >= cx + cw || y0 >= cy + ch;
}

// Must run right after the quad's six indices are counted into the last command, as coverIndex_ is
// found by stepping back six. A later cover replaces an earlier one. No texture counts as opaque.
void DrawList::NoteCover(const TexturePtr& texture, float x0, float y0, float x1, float y1, uint8_t alpha) {
  if (alpha != 255 || coverArea_.w <= 0 || coverArea_.h <= 0) return;
  const RectF& a = coverArea_;
  if (x0 > a.x || y0 > a.y || x1 < a.right() || y1 < a.bottom()) return;
  if (!clips_.empty()) {
    const RectF& c = clips_.back();
    if (c.x > a.x || c.y > a.y || c.right() < a.right() || c.bottom() < a.bottom()) return;
  }
  if (texture && !texture->opaque()) return;
  covered_ = true;
  coverCommand_ = commands_.size() - 1;
  coverIndex_ = commands_.back().indexCount - 6;
}

namespace {
// Four vertices on the four corners of their box, in two triangles that fill it (their missing
// corners opposite), all of one alpha: the box, else false.
bool FilledBox(const Vertex* v, const uint16_t* idx, float& x0, float& y0, float& x1, float& y1) {
  x0 = std::min({v[0].x, v[1].x, v[2].x, v[3].x}), x1 = std::max({v[0].x, v[1].x, v[2].x, v[3].x});
  y0 = std::min({v[0].y, v[1].y, v[2].y, v[3].y}), y1 = std::max({v[0].y, v[1].y, v[2].y, v[3].y});
  int corner[4];
  int seen = 0;
  for (int i = 0; i < 4; ++i) {
    if ((v[i].x != x0 && v[i].x != x1) || (v[i].y != y0 && v[i].y != y1) || v[i].color.a != v[0].color.a) return false;
    // Corners are numbered 0 to 3, with bit 0 for right and bit 1 for bottom; a box of no width or
    // height cannot set all four bits of seen.
    corner[i] = (v[i].x == x1 ? 1 : 0) + (v[i].y == y1 ? 2 : 0);
    seen |= 1 << corner[i];
  }
  if (seen != 15) return false;
  int missing[2];
  for (int t = 0; t < 2; ++t) {
    int sum = 0, mask = 0;
    for (int k = 0; k < 3; ++k) {
      if (idx[t * 3 + k] > 3) return false;
      int c = corner[idx[t * 3 + k]];
      sum += c;
      mask |= 1 << c;
    }
    if (mask == 0 || __builtin_popcount(mask) != 3) return false;
    // The four corner numbers sum to 6, so the rest is the missing corner. Corners 0, 1, 3 miss 2
    // and corners 0, 3, 2 miss 1; opposite corners differ in both bits, and 2 ^ 1 = 3.
    missing[t] = 6 - sum;
  }
  return (missing[0] ^ missing[1]) == 3;
}
}  // namespace

void DrawList::AddTriangles(const TexturePtr& texture, const Vertex* vertices, size_t vertexCount,
                            const uint16_t* indices, size_t indexCount) {
  if (vertexCount == 0) return;
  if (!clips_.empty()) {
    float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (size_t i = 1; i < vertexCount; ++i) {
      x0 = std::min(x0, vertices[i].x), x1 = std::max(x1, vertices[i].x);
      y0 = std::min(y0, vertices[i].y), y1 = std::max(y1, vertices[i].y);
    }
    if (ClippedAway(x0, y0, x1, y1)) return;
  }
  DrawCommand& c = CommandFor(texture);
  // Indices count from the command's own first vertex, not from the start of the list.
  int base = static_cast<int>(vertices_.size() - c.firstVertex);
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  for (size_t i = 0; i < indexCount; ++i) {
    if (indices[i] < vertexCount) indices_.push_back(base + indices[i]);
  }
  c.indexCount = static_cast<uint32_t>(indices_.size() - c.firstIndex);
  c.vertexCount = static_cast<uint32_t>(vertices_.size() - c.firstVertex);
  float x0, y0, x1, y1;
  if (vertexCount == 4 && indexCount == 6 && FilledBox(vertices, indices, x0, y0, x1, y1))
    NoteCover(texture, x0, y0, x1, y1, vertices[0].color.a);
}

void DrawList::Quad(const TexturePtr& texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                    float v1, Color col) {
  if (x1 <= x0 || y1 <= y0 || col.a == 0 || ClippedAway(x0, y0, x1, y1)) return;
  DrawCommand& c = CommandFor(texture);
  int base = static_cast<int>(vertices_.size() - c.firstVertex);
  vertices_.push_back({x0, y0, u0, v0, col});
  vertices_.push_back({x1, y0, u1, v0, col});
  vertices_.push_back({x1, y1, u1, v1, col});
  vertices_.push_back({x0, y1, u0, v1, col});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  c.indexCount += 6;
  c.vertexCount += 4;
  NoteCover(texture, x0, y0, x1, y1, col.a);
}

void DrawList::AddRect(const RectF& r, Color color) {
  Quad(nullptr, r.x, r.y, r.right(), r.bottom(), 0, 0, 1, 1, color);
}

void DrawList::AddImage(const TexturePtr& texture, const RectF& dest, Color tint, bool flipX, bool flipY) {
  if (!texture) return AddRect(dest, tint);
  AddImagePart(texture, {0, 0, float(texture->width()), float(texture->height())}, dest, tint, flipX, flipY);
}

void DrawList::AddImagePart(const TexturePtr& texture, const RectF& s, const RectF& dest, Color tint, bool flipX,
                            bool flipY) {
  if (!texture) return AddRect(dest, tint);
  float tw = float(texture->width()), th = float(texture->height());
  float u0 = s.x / tw, v0 = s.y / th, u1 = s.right() / tw, v1 = s.bottom() / th;
  // Flipping swaps texture coordinates and not positions, because Quad drops a rectangle with x1
  // <= x0.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  Quad(texture, dest.x, dest.y, dest.right(), dest.bottom(), u0, v0, u1, v1, tint);
}

void DrawList::AddNineSlice(const TexturePtr& texture, const RectF& d, Borders b, Color tint) {
  if (!texture) return AddRect(d, tint);
  float tw = float(texture->width()), th = float(texture->height());
  // The left border is clamped first so that tw - b.left cannot be negative as the upper limit for
  // the right one.
  b.left = std::clamp(b.left, 0.0f, tw);
  b.right = std::clamp(b.right, 0.0f, tw - b.left);
  b.top = std::clamp(b.top, 0.0f, th);
  b.bottom = std::clamp(b.bottom, 0.0f, th - b.top);
  // A destination smaller than the borders shrinks them in proportion.
  float sx = (b.left + b.right) > d.w && (b.left + b.right) > 0 ? d.w / (b.left + b.right) : 1.0f;
  float sy = (b.top + b.bottom) > d.h && (b.top + b.bottom) > 0 ? d.h / (b.top + b.bottom) : 1.0f;
  // Borders of 10 and 10 in a width of 10 give sx 0.5: the sides take 5 each and the middle column
  // has no width, so Quad drops it. Texture cuts use the unscaled borders.
  float xs[4] = {d.x, d.x + b.left * sx, d.right() - b.right * sx, d.right()};
  float ys[4] = {d.y, d.y + b.top * sy, d.bottom() - b.bottom * sy, d.bottom()};
  float us[4] = {0, b.left / tw, (tw - b.right) / tw, 1};
  float vs[4] = {0, b.top / th, (th - b.bottom) / th, 1};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      Quad(texture, xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row], us[col + 1], vs[row + 1], tint);
}

void DrawList::AddTiled(const TexturePtr& texture, const RectF& d, Color tint, float scale) {
  if (!texture) return AddRect(d, tint);
  float tw = float(texture->width()) * scale, th = float(texture->height()) * scale;
  if (tw <= 0 || th <= 0) return;
  // Bounded: a tile smaller than a pixel of a huge area would make millions of quads.
  if ((d.w / tw) * (d.h / th) > 65536) return AddImage(texture, d, tint);
  for (float y = d.y; y < d.bottom(); y += th) {
    float h = std::min(th, d.bottom() - y);
    for (float x = d.x; x < d.right(); x += tw) {
      // The last tile is cut, not squeezed: a 32-wide tile across 100 leaves a piece 4 wide with
      // u1 = 4 / 32 = 0.125.
      float w = std::min(tw, d.right() - x);
      Quad(texture, x, y, x + w, y + h, 0, 0, w / tw, h / th, tint);
    }
  }
}

void DrawList::AddText(const TextLayout& layout, float x, float y, Color color, float alpha) {
  for (const PlacedGlyph& g : layout.glyphs()) {
    if (!g.page) continue;
    float tw = float(g.page->width()), th = float(g.page->height());
    // A glyph with its own colour keeps it over the text colour, the outline colour overrides
    // both, and alpha scales the result.
    Color c = g.colored ? g.color : color;
    if (g.outline) c = layout.style().outlineColor;
    c = c.WithAlpha(alpha);
    if (g.page->width() == 1) {  // a solid box (no font could be opened)
      Quad(g.page, x + g.x, y + g.y, x + g.x + g.w, y + g.y + g.h, 0, 0, 1, 1, c);
      continue;
    }
    Quad(g.page, x + g.x, y + g.y, x + g.x + g.w, y + g.y + g.h, g.u / tw, g.v / th, (g.u + g.w) / tw, (g.v + g.h) / th,
         c);
  }
}

// Storing the intersection means clips_.back() alone stands for the whole stack, and a nested clip
// cannot grow past its parent.
void DrawList::PushClip(const RectF& rect) { clips_.push_back(clips_.empty() ? rect : clips_.back().Intersect(rect)); }

void DrawList::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

}  // namespace engine::render
