#pragma once
// A fresh stage for UI tests: the toolkit's root, the screen at w × h, input, the render system
// and the tween engine reset and installed, no tweens of the facade left.
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/NodeTween.h"
#include "ui/Tw.h"

namespace test {

inline void StartUiStage(int w, int h) {
  engine::ui::GRoot::Reset();
  engine::Screen::Reset();
  engine::Input::Reset();
  engine::render::RenderSystem::Get().Reset();
  engine::Input::Install();
  engine::render::RenderSystem::Get().Install();
  engine::Screen::SetSize(w, h);
  engine::ui::TweenDriver::Set(nullptr);
  ui::tw::ClearAllTween();
  engine::tween::TweenEngine::Get().Reset();
  engine::tween::TweenEngine::Get().Install();
}

}  // namespace test
