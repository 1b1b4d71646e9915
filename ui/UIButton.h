#pragma once
// A button that swaps its image's sprite: normal, pressed (also when dragged out and back in
// while held) and disabled, with four lists of callbacks (enter, exit, down, click). A list is
// called through a copy, so a callback may register more.
#include <functional>
#include <vector>

#include "engine/classic_ui/Image.h"
#include "engine/classic_ui/PointerEvents.h"
#include "engine/classic_ui/UIBehaviour.h"

class UIButton : public engine::classic::UIBehaviour, public engine::classic::PointerHandler {
 public:
  using voiddelegate = std::function<void()>;
  UIButton() : UIBehaviour("UIButton") {}
  engine::Ref<engine::classic::EventTrigger> EventTrigger;  // not read
  engine::Ref<engine::classic::Image> Target;
  engine::classic::SpritePtr NormaleSprite, PressedSprite, DisabledSprite;
  bool Interactable = true;
  bool Isclick = false;
  std::vector<voiddelegate> TouchEnter, TouchExit, TouchDown, TouchClick;

  bool interactable() const { return Interactable; }
  // Stores the flag and shows the normal (true) or disabled (false) sprite.
  void SetInteractable(bool on);
  void Awake() override;  // Target: the image on this node when unset
  // Adds one callback to each list; an empty one adds nothing.
  void RegistBtnEvent(voiddelegate Enter, voiddelegate Exit, voiddelegate Down, voiddelegate Click);

  bool HandlesPointer(engine::classic::PointerEventType type) const override;
  void OnPointerEvent(engine::classic::PointerEventType type, engine::PointerEventData& data) override;
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
  void Remap(const engine::classic::CloneMap& map) override;

 private:
  void Show(const engine::classic::SpritePtr& sprite);
  void Call(const std::vector<voiddelegate>& list, const char* which);
};
