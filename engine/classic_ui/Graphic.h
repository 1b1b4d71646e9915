#pragma once
// What the classic UI draws: a graphic builds a mesh in its local space (y up), mesh effects on
// the same object may read and rewrite its vertex positions and colours, and the event system
// draws the mesh through the frame's draw list and hit-tests the graphic's rectangle.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/classic_ui/Geometry.h"
#include "engine/classic_ui/UIBehaviour.h"
#include "engine/render/DrawList.h"

namespace engine::classic {

struct UIVertex {
  Vector2 position;  // local units, y up
  Vector2 uv;        // texture coordinates, v down
  render::Color color;
};

class Mesh {
 public:
  struct Batch {
    render::TexturePtr texture;
    uint32_t firstIndex = 0, indexCount = 0;
  };
  void Clear();
  // A quad: corners bottom-left, top-left, top-right, bottom-right with their texture coordinates.
  void AddQuad(const render::TexturePtr& texture, const Vector2 pos[4], const Vector2 uv[4], render::Color color);
  void AddTriangle(const render::TexturePtr& texture, const UIVertex& a, const UIVertex& b, const UIVertex& c);

  int vertexCount() const { return int(vertices_.size()); }
  // Vertex access for mesh effects; out-of-range indices are logged and ignored.
  Vector2 GetPosition(int i) const;
  void SetPosition(int i, Vector2 p);
  render::Color GetColor(int i) const;
  void SetColor(int i, render::Color c);
  // Lowest and highest corner of all vertices (zero when empty).
  Rect Bounds() const;

  std::vector<UIVertex>& vertices() { return vertices_; }
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<uint16_t>& indices() const { return indices_; }
  const std::vector<Batch>& batches() const { return batches_; }

 private:
  Batch& BatchFor(const render::TexturePtr& texture);
  bool Room(size_t more) const;
  std::vector<UIVertex> vertices_;
  std::vector<uint16_t> indices_;
  std::vector<Batch> batches_;
};

class Graphic : public UIBehaviour {
 public:
  using UIBehaviour::UIBehaviour;

  render::Color color() const { return color_; }
  void SetColor(render::Color c) { color_ = c; }
  // Whether touches can hit this graphic.
  bool raycastTarget = true;

  // The mesh as drawn: the graphic's own, then every enabled mesh effect of the object in order.
  const Mesh& BuildMesh();
  // Draws the mesh through a local → screen transform, clipped by the active clip.
  void Draw(render::DrawList& list, const Affine2& toScreen);
  // The local rectangle touches hit (its RectTransform's, zero without one).
  Rect HitRect() const;

  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 protected:
  virtual void PopulateMesh(Mesh& mesh) = 0;
  void CopyGraphic(Graphic& to) const;
  render::Color color_;

 private:
  Mesh mesh_;
  std::vector<render::Vertex> scratch_;
};

// A hook that rewrites a graphic's mesh after it is built (gradients, outlines).
class MeshEffect : public UIBehaviour {
 public:
  using UIBehaviour::UIBehaviour;
  virtual void ModifyMesh(Mesh& mesh) = 0;
};

// A mesh effect written as a function (scripts).
class MeshEffectHook : public MeshEffect {
 public:
  MeshEffectHook() : MeshEffect("MeshEffectHook") {}
  std::function<void(Mesh*)> onModify;
  void ModifyMesh(Mesh& mesh) override;
  void CopyTo(GameObject& target, CloneMap& map) const override;
};

// Colour keys over [0, 1]; the default runs from black at 0 to white at 1.
class Gradient {
 public:
  struct Key {
    float time;
    render::Color color;
  };
  Gradient();
  // Keys are sorted by time; times outside [0, 1] are clamped; an empty list keeps the old keys.
  void SetKeys(std::vector<Key> keys);
  const std::vector<Key>& keys() const { return keys_; }
  // The colour at t (clamped to [0, 1]; NaN reads as 0).
  render::Color Evaluate(float t) const;

 private:
  std::vector<Key> keys_;
};

}  // namespace engine::classic
