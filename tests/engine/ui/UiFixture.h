/*
 * Gives each UI test freshly reset engine singletons, plus helpers to send touches and build
 * nodes. SetUp resets and installs the subsystems on top of EngineTest, and TearDown resets them
 * again. Touch queues input that a later Frames call delivers, while Tap runs those frames itself.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/GRoot.h"
#include "engine/tween/Tween.h"
#include "engine/ui/NodeTween.h"
#include "support/EngineFixture.h"

namespace test {

// A fresh engine with a 720 × 1280 screen, the input and the renderer installed, and no root.
class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::ui::GRoot::Reset();
    engine::Screen::Reset();
    engine::Input::Reset();
    engine::render::RenderSystem::Get().Reset();
    engine::Input::Install();
    engine::render::RenderSystem::Get().Install();
    engine::Screen::SetSize(720, 1280);
    engine::tween::TweenEngine::Get().Reset();
    engine::tween::TweenEngine::Get().Install();
    engine::ui::TweenDriver::Set(nullptr);
  }
  // The root goes first and the base fixture last, so the other subsystems are still up while the
  // root is reset.
  void TearDown() override {
    engine::ui::GRoot::Reset();
    engine::ui::TweenDriver::Set(nullptr);
    engine::tween::TweenEngine::Get().Reset();
    engine::render::RenderSystem::Get().Reset();
    engine::Input::Reset();
    engine::Screen::Reset();
    EngineTest::TearDown();
  }
  engine::ui::GRoot* root() { return engine::ui::GRoot::inst(); }
  // A touch in root units, delivered with the next frame.
  void Touch(engine::TouchPhase phase, float x, float y, int id = 0) {
    // With a 360 × 640 screen, half the design size, root point (650, 1230) becomes pixel (325,
    // 615).
    auto p = root()->RootToScreen({x, y});
    engine::Input::Touch(phase, p.x, p.y, id);
  }
  void Tap(float x, float y) {
    Touch(engine::TouchPhase::Began, x, y);
    Frames(1);
    Touch(engine::TouchPhase::Ended, x, y);
    Frames(1);
  }
};

template <class T>
std::shared_ptr<T> Node(const char* name, float x, float y, float w, float h) {
  // The node has no parent yet; it takes part in drawing and touches once the caller adds it under
  // the root.
  auto n = std::make_shared<T>();
  n->SetName(name);
  n->SetPosition(x, y);
  n->SetSize(w, h);
  return n;
}

}  // namespace test
