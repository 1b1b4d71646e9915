#pragma once
// A scrollbar that snaps: on release to the nearest quarter, from buttons 1-4 to thirds, moving
// there with critically damped smoothing (0.2 s).
#include "engine/classic_ui/PointerEvents.h"
#include "engine/classic_ui/ScrollRect.h"
#include "engine/classic_ui/Slider.h"
#include "engine/classic_ui/UIBehaviour.h"

class SliderControl : public engine::classic::UIBehaviour, public engine::classic::PointerHandler {
 public:
  static constexpr float MOVE_SPEED = 1.0f;
  static constexpr float SMOOTH_TIME = 0.2f;
  SliderControl() : UIBehaviour("SliderControl") {}
  engine::Ref<engine::classic::Scrollbar> m_Scrollbar;
  engine::Ref<engine::classic::ScrollRect> m_ScrollRect;
  float mTargetValue = 0;
  bool mNeedMove = false;
  float mMoveSpeed = 0;

  // 1 → 0, 2 → 0.33333, 3 → 0.66666, 4 → 1; anything else logs "!!!!!" and keeps the target.
  void OnButtonClick(int value);
  void Update() override;
  void Awake() override;  // m_Scrollbar: the scrollbar on this node when unset

  bool HandlesPointer(engine::classic::PointerEventType type) const override;
  void OnPointerEvent(engine::classic::PointerEventType type, engine::PointerEventData& data) override;
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
  void Remap(const engine::classic::CloneMap& map) override;
};

// Critically damped smoothing of current towards target; velocity is kept by the caller.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
