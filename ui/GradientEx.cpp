/*
 * Recolours a mesh's vertices along one axis. ModifyMesh first finds the lowest and highest
 * coordinate, then maps each vertex into that range, samples the gradient there and combines the
 * sample with the vertex's colour.
 */
#include "ui/GradientEx.h"

#include <algorithm>

using engine::render::Color;

namespace {
Color Combine(Color vertex, Color g, Blend mode) {
  // Adds in int and clamps: 200 + 100 gives 255, where uint8_t arithmetic would wrap to 44.
  auto add = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::min(255, int(a) + int(b))); };
  switch (mode) {
    case Blend::Override: return g;
    case Blend::Add: return {add(vertex.r, g.r), add(vertex.g, g.g), add(vertex.b, g.b), add(vertex.a, g.a)};
    case Blend::Multiply: return vertex.Modulate(g);
  }
  return vertex;
}
}  // namespace

void GradientEx::ModifyMesh(engine::classic::Mesh& mesh) {
  const int n = mesh.vertexCount();
  if (n == 0) return;
  auto coord = [&](int i) {
    auto p = mesh.GetPosition(i);
    return _gradientType == TypeDir::Horizontal ? p.x : p.y;
  };
  float lo = coord(0), hi = coord(0);
  for (int i = 1; i < n; ++i) {
    lo = std::min(lo, coord(i));
    hi = std::max(hi, coord(i));
  }
  const float extent = hi - lo;
  for (int i = 0; i < n; ++i) {
    // With lo 10, hi 30 and offset 0.25, a vertex at 20 gets t = 0.5 - 0.25 = 0.25. The extent
    // test avoids dividing by zero.
    const float t = (extent > 0 ? (coord(i) - lo) / extent : 0) - _offset;
    mesh.SetColor(i, Combine(mesh.GetColor(i), _effectGradient.Evaluate(t), _blendMode));
  }
}

void GradientEx::CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const {
  auto* c = target.AddComponent<GradientEx>();
  c->_gradientType = _gradientType;
  c->_blendMode = _blendMode;
  c->_offset = _offset;
  c->_effectGradient = _effectGradient;
  map.Add(this, c);
}
