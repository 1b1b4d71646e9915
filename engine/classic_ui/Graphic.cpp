/*
 * Turns a graphic's geometry into triangles in the frame's draw list. Each Draw rebuilds the mesh
 * from empty: PopulateMesh fills it, the enabled mesh effects of the same object rewrite it in
 * place, and the result is moved to screen space and submitted batch by batch. BuildMesh returns a
 * reference to the graphic's own mesh, so its contents hold only until the next build. Gradient
 * stands apart from this path: it is a time-sorted key list that is never empty, sampled by linear
 * interpolation.
 */
#include "engine/classic_ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Debug.h"
#include "engine/classic_ui/RectTransform.h"
#include "engine/core/Application.h"

namespace engine::classic {

void Mesh::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
}

// Indices are 16-bit, so the total stays at 65535 vertices or fewer. With 65532 present a triangle
// still fits, but a quad does not.
bool Mesh::Room(size_t more) const { return vertices_.size() + more <= std::numeric_limits<uint16_t>::max(); }

Mesh::Batch& Mesh::BatchFor(const render::TexturePtr& texture) {
  // Only the last batch is compared, which keeps the drawing order: textures A, B, A give three
  // batches. firstIndex is read here, so callers must append their indices after this call.
  if (batches_.empty() || batches_.back().texture != texture)
    batches_.push_back({texture, uint32_t(indices_.size()), 0});
  return batches_.back();
}

void Mesh::AddQuad(const render::TexturePtr& texture, const Vector2 pos[4], const Vector2 uv[4], render::Color color) {
  // A quad that does not fit is dropped whole, before BatchFor could open a batch that stays
  // empty.
  if (!Room(4)) return;
  Batch& b = BatchFor(texture);
  auto base = uint16_t(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({pos[i], uv[i], color});
  // Indices count from the start of the mesh's vertices, not of the batch, which is why Draw can
  // pass the whole vertex array with each batch.
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(uint16_t(base + i));
  b.indexCount += 6;
}

void Mesh::AddTriangle(const render::TexturePtr& texture, const UIVertex& a, const UIVertex& b, const UIVertex& c) {
  if (!Room(3)) return;
  Batch& bt = BatchFor(texture);
  auto base = uint16_t(vertices_.size());
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
  for (int i = 0; i < 3; ++i) indices_.push_back(uint16_t(base + i));
  bt.indexCount += 3;
}

Vector2 Mesh::GetPosition(int i) const {
  if (i < 0 || i >= vertexCount()) {
    Debug::LogError("Mesh: vertex " + std::to_string(i) + " out of range; ignored");
    return {};
  }
  return vertices_[size_t(i)].position;
}

void Mesh::SetPosition(int i, Vector2 p) {
  // A non-finite position is refused because a single one would make Draw skip the whole graphic.
  if (i < 0 || i >= vertexCount() || !Finite(p)) {
    Debug::LogError("Mesh: vertex " + std::to_string(i) + " out of range or not finite; ignored");
    return;
  }
  vertices_[size_t(i)].position = p;
}

render::Color Mesh::GetColor(int i) const {
  if (i < 0 || i >= vertexCount()) {
    Debug::LogError("Mesh: vertex " + std::to_string(i) + " out of range; ignored");
    return {};
  }
  return vertices_[size_t(i)].color;
}

void Mesh::SetColor(int i, render::Color c) {
  if (i < 0 || i >= vertexCount()) {
    Debug::LogError("Mesh: vertex " + std::to_string(i) + " out of range; ignored");
    return;
  }
  vertices_[size_t(i)].color = c;
}

Rect Mesh::Bounds() const {
  if (vertices_.empty()) return {};
  float x0 = vertices_[0].position.x, x1 = x0, y0 = vertices_[0].position.y, y1 = y0;
  for (auto& v : vertices_) {
    x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

const Mesh& Graphic::BuildMesh() {
  mesh_.Clear();
  PopulateMesh(mesh_);
  if (gameObject() != nullptr)
    for (auto* effect : gameObject()->GetComponents<MeshEffect>()) {
      if (!effect->enabled()) continue;
      // A failing effect is reported and the later ones still run; whatever it had already changed
      // stays in the mesh.
      try {
        effect->ModifyMesh(mesh_);
      } catch (const std::exception& e) { Application::ReportException(e); }
    }
  return mesh_;
}

void Graphic::Draw(render::DrawList& list, const Affine2& toScreen) {
  const Mesh& mesh = BuildMesh();
  if (mesh.vertexCount() == 0) return;
  scratch_.clear();
  // Every vertex is transformed before the first batch is submitted, so the early return never
  // leaves a graphic half drawn.
  for (const UIVertex& v : mesh.vertices()) {
    Vector2 p = toScreen.Apply(v.position);
    if (!Finite(p)) return;  // never NaN on screen: a degenerate transform draws nothing
    scratch_.push_back({p.x, p.y, v.uv.x, v.uv.y, v.color});
  }
  for (const Mesh::Batch& b : mesh.batches())
    list.AddTriangles(b.texture ? b.texture : render::Texture::White(), scratch_.data(), scratch_.size(),
                      mesh.indices().data() + b.firstIndex, b.indexCount);
}

Rect Graphic::HitRect() const {
  auto* rt = RectTransform::Of(gameObject());
  return rt != nullptr ? rt->rect() : Rect{};
}

void Graphic::ReadFields(const nlohmann::json& f, const std::string& where) {
  fields::Colour(f, "color", &color_, where);
  fields::Bool(f, "raycastTarget", &raycastTarget, where);
}

void Graphic::CopyGraphic(Graphic& to) const {
  to.color_ = color_;
  to.raycastTarget = raycastTarget;
  to.SetEnabled(enabled());
}

void MeshEffectHook::ModifyMesh(Mesh& mesh) {
  if (onModify) onModify(&mesh);
}

void MeshEffectHook::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<MeshEffectHook>();
  c->onModify = onModify;
  c->SetEnabled(enabled());
  map.Add(this, c);
}

Gradient::Gradient() : keys_{{0, render::Color::Rgba(0, 0, 0)}, {1, render::Color::Rgba(255, 255, 255)}} {}

void Gradient::SetKeys(std::vector<Key> keys) {
  // Non-finite times go first: a NaN would pass through Clamp01 unchanged and break the ordering
  // that the sort relies on.
  std::erase_if(keys, [](const Key& k) { return !std::isfinite(k.time); });
  if (keys.empty()) {
    Debug::LogError("Gradient: no colour keys; the old keys are kept");
    return;
  }
  for (auto& k : keys) k.time = Clamp01(k.time);
  // The stable sort keeps keys of equal time in the order given, so two keys at 0.5 make a hard
  // step: Evaluate(0.5) returns the first one's colour, and anything just above blends from the
  // second.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  keys_ = std::move(keys);
}

render::Color Gradient::Evaluate(float t) const {
  t = std::isfinite(t) ? Clamp01(t) : 0;
  if (t <= keys_.front().time) return keys_.front().color;
  if (t >= keys_.back().time) return keys_.back().color;
  for (size_t i = 1; i < keys_.size(); ++i) {
    const Key& a = keys_[i - 1];
    const Key& b = keys_[i];
    // The first key at or after t closes the segment, and the key before it opens it.
    if (t > b.time) continue;
    float span = b.time - a.time;
    float k = span > 0 ? (t - a.time) / span : 1;
    // The difference is taken as int, so falling channels work too: 200 to 100 at k = 0.25 gives
    // 175.
    auto mix = [k](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * k)); };
    return {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)};
  }
  return keys_.back().color;
}

}  // namespace engine::classic
