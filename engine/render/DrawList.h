#pragma once
// What a UI layer wants drawn in one frame: textured, coloured triangles in order, grouped into
// commands by texture and clip rectangle. The renderer only consumes draw lists. Clear() keeps
// the buffers, so a list rebuilt every frame allocates nothing once it has grown. Geometry wholly
// outside the current clip is dropped as it is added.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"

namespace engine::render {

struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  float right() const { return x + w; }
  float bottom() const { return y + h; }
  bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  RectF Intersect(const RectF& o) const;
};

struct Vertex {
  float x, y;  // pixels of the target
  float u, v;  // texture coordinates in [0, 1]
  Color color;
};

struct DrawCommand {
  TexturePtr texture;        // null: solid colour
  uint32_t firstVertex = 0;  // indices count from here
  uint32_t vertexCount = 0;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  bool clipped = false;
  RectF clip;
};

// Nine-slice borders in texture pixels.
struct Borders {
  float left = 0, top = 0, right = 0, bottom = 0;
};

class TextLayout;

class DrawList {
 public:
  void Clear();

  // Raw triangles: indices into the vertices added with this call.
  void AddTriangles(const TexturePtr& texture, const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                    size_t indexCount);
  void AddRect(const RectF& rect, Color color);
  // The texture (or its `source` part, in texture pixels) stretched over `dest`, tinted.
  void AddImage(const TexturePtr& texture, const RectF& dest, Color tint = {}, bool flipX = false, bool flipY = false);
  void AddImagePart(const TexturePtr& texture, const RectF& source, const RectF& dest, Color tint = {},
                    bool flipX = false, bool flipY = false);
  // Corners kept, edges stretched one way, the middle both ways.
  void AddNineSlice(const TexturePtr& texture, const RectF& dest, Borders borders, Color tint = {});
  // The texture repeated at its own size from the top-left corner of `dest`, cut at the edges.
  void AddTiled(const TexturePtr& texture, const RectF& dest, Color tint = {}, float scale = 1);
  // A laid-out text with its top-left corner at (x, y).
  void AddText(const TextLayout& layout, float x, float y, Color color, float alpha = 1);

  // The target's rectangle in pixels. The list then remembers the last opaque rectangle added
  // that covers it whole (solid or fully opaque texture, full alpha, not cut by a clip):
  // nothing added before it can show.
  void SetCoverArea(const RectF& area) { coverArea_ = area; }
  bool covered() const { return covered_; }
  // Where the last cover starts: its command, and its first index counted from the command's.
  size_t coverCommand() const { return coverCommand_; }
  uint32_t coverIndex() const { return coverIndex_; }

  // Everything added until the matching PopClip is cut to `rect` (intersected with the
  // enclosing clip).
  void PushClip(const RectF& rect);
  void PopClip();

  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  size_t clipDepth() const { return clips_.size(); }

 private:
  DrawCommand& CommandFor(const TexturePtr& texture);
  // Nothing of the box (target pixels) would show inside the current clip.
  bool ClippedAway(float x0, float y0, float x1, float y1) const;
  // Called after a rectangle (pixel box, all four corners `alpha`) went into the last command
  // as its last six indices.
  void NoteCover(const TexturePtr& texture, float x0, float y0, float x1, float y1, uint8_t alpha);
  void Quad(const TexturePtr& texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
            Color c);

  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<DrawCommand> commands_;
  std::vector<RectF> clips_;
  RectF coverArea_;
  bool covered_ = false;
  size_t coverCommand_ = 0;
  uint32_t coverIndex_ = 0;
};

}  // namespace engine::render
