/*
 * Moves a scrollbar smoothly to a chosen stop. A button click or the release of the pointer picks
 * mTargetValue and sets mNeedMove; Update then steps the bar each frame until it arrives, keeping
 * the speed between frames in mMoveSpeed. Pressing the pointer clears mNeedMove, so the motion
 * does not work against the user's drag.
 */
#include "ui/SliderControl.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/Time.h"

using engine::classic::PointerEventType;

// Shrinks the distance to the target by exp, a cheap approximation of e to the power -x. From 0 to
// 1 at rest, with smoothTime 0.2 and a step of 0.02, omega is 10, x is 0.2 and exp about 0.819;
// the output is about 0.017 and velocity becomes about 1.64.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  // A zero, negative or NaN step changes neither the position nor the velocity.
  if (!(deltaTime > 0)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * deltaTime;
  const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the output is above a target being approached from below, or not above one
  // approached from the other side.
  if ((target - current > 0) == (output > target)) {  // no overshoot
    output = target;
    velocity = 0;
  }
  return output;
}

void SliderControl::OnButtonClick(int value) {
  switch (value) {
    case 1: mTargetValue = 0; break;
    case 2: mTargetValue = 0.33333f; break;
    case 3: mTargetValue = 0.66666f; break;
    case 4: mTargetValue = 1.0f; break;
    default: engine::Debug::LogError("!!!!!"); break;
  }
  mNeedMove = true;
}

void SliderControl::Update() {
  if (!mNeedMove) return;
  auto* bar = m_Scrollbar.get();
  if (bar == nullptr) return;
  const float v = bar->value();
  // Damped motion only creeps towards the target, so the last 0.0001 is covered by a jump that
  // also ends the move.
  if (std::fabs(v - mTargetValue) < 0.0001f) {
    bar->SetValue(mTargetValue);
    mNeedMove = false;
    return;
  }
  bar->SetValue(SmoothDamp(v, mTargetValue, mMoveSpeed, SMOOTH_TIME, static_cast<float>(engine::Time::deltaTime())));
}

bool SliderControl::HandlesPointer(PointerEventType type) const {
  return type == PointerEventType::Down || type == PointerEventType::Up;
}

void SliderControl::OnPointerEvent(PointerEventType type, engine::PointerEventData&) {
  if (type == PointerEventType::Down) {
    mNeedMove = false;
    return;
  }
  if (type != PointerEventType::Up) return;
  const float v = m_Scrollbar ? m_Scrollbar->value() : 0;
  // The limits lie halfway between quarters and belong to the lower one: 0.3 goes to 0.25, 0.4 to
  // 0.5 and exactly 0.125 to 0.
  mTargetValue = v <= 0.125f ? 0 : v <= 0.375f ? 0.25f : v <= 0.625f ? 0.5f : v <= 0.875f ? 0.75f : 1;
  mNeedMove = true;
  // Speed left from an interrupted move would carry into this one, so it starts at rest.
  mMoveSpeed = 0;
}

void SliderControl::CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const {
  auto* c = target.AddComponent<SliderControl>();
  c->m_Scrollbar = m_Scrollbar;
  c->m_ScrollRect = m_ScrollRect;
  c->mTargetValue = mTargetValue;
  map.Add(this, c);
}

// CopyTo copies the references as they are; this passes them through the clone map afterwards.
void SliderControl::Remap(const engine::classic::CloneMap& map) {
  m_Scrollbar = map.Map(m_Scrollbar);
  m_ScrollRect = map.Map(m_ScrollRect);
}

void SliderControl::Awake() {
  UIBehaviour::Awake();
  if (!m_Scrollbar)
    m_Scrollbar = engine::Ref<engine::classic::Scrollbar>(gameObject()->GetComponent<engine::classic::Scrollbar>());
}
