#pragma once
#include <gtest/gtest.h>

#include "engine/bundle/ComponentRegistry.h"
#include "engine/classic_ui/Canvas.h"
#include "engine/classic_ui/ComponentTypes.h"
#include "engine/classic_ui/EventSystem.h"
#include "engine/classic_ui/Image.h"
#include "engine/classic_ui/RectTransform.h"
#include "engine/classic_ui/Text.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "support/EngineFixture.h"

namespace test {

// A fresh engine with a screen of kW × kH pixels, the input, the renderer and the classic UI
// installed, and a root canvas whose scaler has a reference resolution of twice the screen
// (so one UI unit is half a pixel).
class ClassicTest : public EngineTest {
 protected:
  static constexpr int kW = 240, kH = 320;
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::Reset();
    engine::Input::Reset();
    engine::render::RenderSystem::Get().Reset();
    engine::classic::EventSystem::Reset();
    engine::classic::SortingLayers::Reset();
    engine::Input::Install();
    engine::render::RenderSystem::Get().Install();
    engine::classic::EventSystem::Install();
    engine::classic::RegisterComponentTypes();
    engine::Screen::SetSize(kW, kH);
    canvasObject = engine::GameObject::Create("Canvas");
    canvas = canvasObject->AddComponent<engine::classic::Canvas>();
    canvasObject->AddComponent<engine::classic::RectTransform>();
    scaler = canvasObject->AddComponent<engine::classic::CanvasScaler>();
    scaler->SetReferenceResolution({kW * 2, kH * 2});
  }
  void TearDown() override {
    canvasObject.reset();
    engine::classic::EventSystem::Reset();
    engine::render::RenderSystem::Get().Reset();
    engine::Input::Reset();
    engine::Screen::Reset();
    engine::ComponentRegistry::Clear();
    EngineTest::TearDown();
  }

  // A child with a rectangle transform: anchors and pivot at the centre, the given size and
  // anchored position (UI units, y up).
  engine::GameObject* Node(const char* name, engine::GameObject* parent, float w, float h, float x = 0, float y = 0) {
    auto go = engine::GameObject::Create(name, parent ? parent : canvasObject.get());
    auto* rt = go->AddComponent<engine::classic::RectTransform>();
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return go.get();
  }
  engine::classic::Image* Box(const char* name, engine::GameObject* parent, float w, float h, float x, float y,
                              engine::render::Color c) {
    auto* img = Node(name, parent, w, h, x, y)->AddComponent<engine::classic::Image>();
    img->SetColor(c);
    return img;
  }
  static engine::classic::RectTransform* RT(engine::GameObject* go) { return engine::classic::RectTransform::Of(go); }

  // Touches in screen pixels, delivered with the next frame.
  void Touch(engine::TouchPhase phase, float x, float y, int id = 0) {
    engine::Input::Touch(phase, x, y, id);
    Frames(1);
  }
  void Tap(float x, float y) {
    Touch(engine::TouchPhase::Began, x, y);
    Touch(engine::TouchPhase::Ended, x, y);
  }
  // Press, move in `steps` frames to (x1, y1), lift.
  void Drag(float x0, float y0, float x1, float y1, int steps = 6) {
    Touch(engine::TouchPhase::Began, x0, y0);
    for (int i = 1; i <= steps; ++i)
      Touch(engine::TouchPhase::Moved, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    Touch(engine::TouchPhase::Ended, x1, y1);
  }
  std::shared_ptr<engine::Texture2D> Shot() { return engine::render::RenderSystem::Get().CaptureNow(); }

  std::shared_ptr<engine::GameObject> canvasObject;
  engine::classic::Canvas* canvas = nullptr;
  engine::classic::CanvasScaler* scaler = nullptr;
};

}  // namespace test
