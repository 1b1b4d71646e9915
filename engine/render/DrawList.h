#pragma once
// What a UI layer wants drawn in one frame: textured, coloured triangles in order, grouped into
// commands by texture and clip rectangle. The renderer only consumes draw lists. Clear() keeps
// the buffers, so a list rebuilt every frame allocates nothing once it has grown.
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
  void Quad(const TexturePtr& texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
            Color c);

  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<DrawCommand> commands_;
  std::vector<RectF> clips_;
};

}  // namespace engine::render
