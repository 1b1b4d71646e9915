#pragma once
// The placement of a classic UI node: anchors in the parent's rectangle, a pivot, a size and an
// anchored position. Coordinates are UI units with y up; a node's local space has its pivot at
// the origin. The transform's localPosition is the pivot's place in the parent's local space and
// stays in step with the anchored position (a tween that moves localPosition moves the node;
// a parent that changes size keeps each child's anchored position).
#include "engine/classic_ui/Geometry.h"
#include "engine/classic_ui/UIBehaviour.h"

namespace engine::classic {

class Canvas;

class RectTransform : public UIBehaviour {
 public:
  RectTransform() : UIBehaviour("RectTransform") {}

  // The node's own rectangle, or null for objects without one (a bare object counts as a zero
  // rectangle at its localPosition).
  static RectTransform* Of(const GameObject* go);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition();
  Vector3 anchoredPosition3D();
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  // Changes the pivot without moving the rectangle's anchors (the node moves, like Unity's pivot field).
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetAnchoredPosition3D(Vector3 v);

  // The rectangle in local units: lower-left corner relative to the pivot, and the size
  // (never negative).
  Rect rect() const;
  float width() const { return rect().width; }
  float height() const { return rect().height; }
  // Sets the size whatever the anchors (sizeDelta takes what the anchors do not give);
  // negative or non-finite sizes are refused with a log line.
  void SetSize(float width, float height);
  void SetWidth(float width) { SetSize(width, rect().height); }
  void SetHeight(float height) { SetSize(rect().width, height); }

  // The rectangle of the parent (zero when the parent has none).
  static Rect ParentRect(const GameObject* go);
  // Where the anchors put the pivot in the parent's local space when the anchored position is 0.
  Vector2 AnchorReference() const;

  // Local → parent: translation, rotation about z, scale.
  static Affine2 LocalMatrix(const GameObject* go);
  // Local → the local space of the root canvas above (the object itself when none).
  static Affine2 ToCanvasMatrix(const GameObject* go);
  // Local → screen pixels (y down, origin top-left), through the root canvas and its scale.
  static Affine2 ToScreenMatrix(const GameObject* go);

  // A screen point (pixels, y down) in the node's local space; false when the node is degenerate
  // (a zero scale) or not under a canvas.
  static bool ScreenPointToLocalPoint(const GameObject* go, Vector2 screen, Vector2& local);
  // A local point on the screen (pixels, y down).
  static Vector2 LocalPointToScreen(const GameObject* go, Vector2 local);
  // Whether a screen point falls inside the node's rectangle.
  static bool ContainsScreenPoint(const GameObject* go, Vector2 screen);

  void CopyTo(GameObject& target, CloneMap& map) const override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;
  void ResolvePaths() override;

 private:
  std::optional<Vector2> pendingSize_, pendingPosition_;
  void Sync();
  Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  Vector2 anchored_;
  Vector3 lastLocal_;
  bool synced_ = false;
};

}  // namespace engine::classic
