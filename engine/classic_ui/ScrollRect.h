#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging, horizontally and/or
// vertically, kept inside the viewport (clamped), with inertia after a fling, a normalised
// position (0 left/bottom, 1 right/top) and scrollbars that follow it and move it.
#include "engine/classic_ui/Listeners.h"
#include "engine/classic_ui/PointerEvents.h"
#include "engine/classic_ui/RectTransform.h"
#include "engine/classic_ui/Slider.h"

namespace engine::classic {

enum class MovementType { Unrestricted = 0, Clamped = 1 };

class ScrollRect : public UIBehaviour, public PointerHandler {
 public:
  ScrollRect() : UIBehaviour("ScrollRect") {}
  ~ScrollRect() override;

  RectTransform* content() const { return content_.get(); }
  void SetContent(RectTransform* rt);
  // The viewport; its own object when none is set.
  RectTransform* viewport() const;
  void SetViewport(RectTransform* rt);
  bool horizontal = true, vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  // Share of the velocity left after one second.
  float decelerationRate = 0.135f;
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v);
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  // 0 when the content's left/bottom edge is at the viewport's, 1 at the right/top; content no
  // larger than the viewport reads 0.
  Vector2 normalizedPosition();
  float horizontalNormalizedPosition();
  float verticalNormalizedPosition();
  void SetNormalizedPosition(Vector2 p);
  void SetHorizontalNormalizedPosition(float v);
  void SetVerticalNormalizedPosition(float v);

  Scrollbar* horizontalScrollbar() const { return hbar_.get(); }
  Scrollbar* verticalScrollbar() const { return vbar_.get(); }
  void SetHorizontalScrollbar(Scrollbar* s);
  void SetVerticalScrollbar(Scrollbar* s);

  Vector2Event onValueChanged;
  // Drags as the scroll view takes them (page views snap at the end).
  Listeners<PointerEventData*> onBeginDrag, onEndDrag;

  // Content and viewport bounds in the viewport's local space.
  Rect viewBounds() const;
  Rect contentBounds() const;

  bool HandlesPointer(PointerEventType type) const override;
  void OnPointerEvent(PointerEventType type, PointerEventData& data) override;
  void LateUpdate() override;
  void CopyTo(GameObject& target, CloneMap& map) const override;
  void Remap(const CloneMap& map) override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;
  void ResolvePaths() override;

 private:
  void SetAxis(int axis, float value);
  float Axis(int axis);
  // How far the content must move to stay inside the viewport after moving by delta.
  Vector2 ClampOffset(Vector2 delta) const;
  void MoveContent(Vector2 anchored);
  void SyncScrollbars();
  void Link(PathRef<Scrollbar>& bar, int& handle, int axis);
  void Unlink(PathRef<Scrollbar>& bar, int& handle);
  PathRef<RectTransform> content_, viewport_;
  PathRef<Scrollbar> hbar_, vbar_;
  int hbarHandle_ = 0, vbarHandle_ = 0;
  Vector2 velocity_, pointerStart_, contentStart_, prevPosition_;
  Vector2 lastNormalized_{-1, -1};
  bool dragging_ = false, updatingBars_ = false, hasPrev_ = false;
};

}  // namespace engine::classic
