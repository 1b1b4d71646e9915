#pragma once
// The carousel: items on an ellipse, rotated as a whole, the front one (bottom) largest and
// drawn on top, the back ones bunched up. It turns by itself while not held and with the finger
// when dragged. CircleListController fills it from a template and a sprite list.
#include <vector>

#include "engine/classic_ui/Image.h"
#include "engine/classic_ui/PointerEvents.h"
#include "engine/classic_ui/RectTransform.h"
#include "engine/classic_ui/UIBehaviour.h"

class CircleList : public engine::classic::UIBehaviour, public engine::classic::PointerHandler {
 public:
  static constexpr float SpeedArg = 0.005f;
  CircleList() : UIBehaviour("CircleList") {}
  std::vector<engine::Ref<engine::classic::RectTransform>> mItemTransformList;         // ring order
  std::vector<engine::Ref<engine::classic::RectTransform>> mAssistmItemTransformList;  // drawing order
  float mRotateAngle = 0;                                                              // [0, 2π)
  float mDeltaAngle = 0;  // 2π / item count (0 without items)
  bool mIsDragging = false;
  float CenterX = 0, CenterY = 0;
  float RadiusX = 500, RadiusY = 500;
  float MinScale = 0.2f, MaxScale = 1;
  float Speed = 0.3f;
  float AdjustArg = 0.2f;
  float OriginalRotation = 0;
  bool IsAutoMove = true;

  void AddItem(engine::classic::RectTransform* item);
  // index 0 … count; anything else is logged and ignored.
  void InsertItem(int index, engine::classic::RectTransform* item);
  void BatchAddItem(const std::vector<engine::classic::RectTransform*>& rectTransformList);
  // Takes the item out of both lists and destroys its node.
  void RemoveItem(engine::classic::RectTransform* item);
  float AddToRotateAngle(float delt);
  // Places every item (and re-sorts the drawing order).
  void Place();

  void Start() override;
  void LateUpdate() override;
  bool HandlesPointer(engine::classic::PointerEventType type) const override;
  void OnPointerEvent(engine::classic::PointerEventType type, engine::PointerEventData& data) override;
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
  void Remap(const engine::classic::CloneMap& map) override;

 private:
  void Changed();
  bool Adopt(engine::classic::RectTransform* item);
};

// Sprites set in the scene.
class SpriteList : public engine::classic::UIBehaviour {
 public:
  SpriteList() : UIBehaviour("SpriteList") {}
  std::vector<engine::classic::SpritePtr> spriteContent;
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
};

// When started: one copy of Item per number n of sortList, its child "content" showing sprite n,
// added to the carousel and made the first child of its parent.
class CircleListController : public engine::classic::UIBehaviour {
 public:
  CircleListController() : UIBehaviour("CircleListController") {}
  engine::Ref<CircleList> CircleListInstance;
  engine::Ref<engine::GameObject> Item;
  engine::Ref<SpriteList> SpriteListInstance;
  std::vector<int> sortList;
  void Start() override;
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
  void Remap(const engine::classic::CloneMap& map) override;
};
