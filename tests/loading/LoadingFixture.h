/*
 * Builds a complete loading-screen environment for each test and takes it down again. SetUp copies
 * the demo's public resources into the test package, resets and installs the engine systems, adds
 * the Lua registrars, boots Lua and finally creates the UI objects. The helpers then step time,
 * send touches, instantiate templates and read pixels from a captured picture. Many of these
 * systems are shared by the whole process, so TearDown has to clear them or one test would leak
 * into the next.
 */
#pragma once
// The host's loading furniture on a fresh engine: a 360 × 640 screen, input, drawing, the
// classic UI, the tween engine, a GameMaster with Lua, a UIManager whose root canvas has the
// 720 × 1280 reference, and the built-in templates of the demo's Resources/ tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/bundle/ComponentRegistry.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/image/Texture2D.h"
#include "engine/render/RenderFixture.h"
#include "support/LogCapture.h"
#include "engine/classic_ui/Canvas.h"
#include "engine/classic_ui/ClassicLua.h"
#include "engine/classic_ui/ComponentTypes.h"
#include "engine/classic_ui/EventSystem.h"
#include "engine/classic_ui/Image.h"
#include "engine/classic_ui/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "lua/LuaFixture.h"
#include "ui/LoadingLua.h"
#include "ui/UIManager.h"

namespace test {

class LoadingTest : public LuaTest {
 protected:
  // Half the canvas reference on both axes (360/720 = 640/1280 = 0.5), so the proportions match
  // and no axis has space left over.
  static constexpr int kW = 360, kH = 640;
  void SetUp() override {
    // The base comes first because it provides the package folder that the copy below writes into.
    LuaTest::SetUp();
    std::filesystem::copy(std::string(REEL_SOURCE_DIR) + "/games/demo/Resources/public", package / "Resources/public",
                          std::filesystem::copy_options::recursive);
    // The resets come before the installs, so that nothing left by an earlier test survives and no
    // fresh installation is wiped.
    engine::Screen::Reset();
    engine::Input::Reset();
    engine::render::RenderSystem::Get().Reset();
    engine::classic::EventSystem::Reset();
    engine::classic::SortingLayers::Reset();
    engine::Input::Install();
    engine::render::RenderSystem::Get().Install();
    engine::classic::EventSystem::Install();
    engine::tween::TweenEngine::Get().Reset();
    engine::tween::TweenEngine::Get().Install();
    // Repeated for every test because TearDown clears the component registry.
    engine::classic::RegisterComponentTypes();
    engine::Screen::SetSize(kW, kH);
    // Both registrars must be in place before Boot starts Lua.
    engine::lua::Api::AddRegistrar("engine.classic", &engine::classic::RegisterClassicLua);
    engine::lua::Api::AddRegistrar("ui.loading", &RegisterLoadingLua);
    RegisterLoadingScreens();
    lua = Boot();
    // root and ui are kept across scene loads, so a test can change scenes without losing them.
    // The canvas is a child of ui and stays with it.
    engine::SceneManager::DontDestroyOnLoad(root.get());
    ui = engine::GameObject::Create("UI");
    engine::SceneManager::DontDestroyOnLoad(ui.get());
    canvas = engine::GameObject::Create("Canvas", ui.get());
    canvas->AddComponent<engine::classic::RectTransform>();
    canvas->AddComponent<engine::classic::Canvas>();
    scaler = canvas->AddComponent<engine::classic::CanvasScaler>();
    scaler->SetReferenceResolution({720, 1280});
    manager = ui->AddComponent<UIManager>();
    manager->root = engine::Ref<engine::GameObject>(canvas);
  }
  void TearDown() override {
    // The test's own references are dropped while the systems are still up, and the base is torn
    // down last. The plain pointers below must not be used from here on.
    ui.reset();
    canvas.reset();
    engine::classic::EventSystem::Reset();
    engine::render::RenderSystem::Get().Reset();
    engine::tween::TweenEngine::Get().Reset();
    engine::Input::Reset();
    engine::Screen::Reset();
    engine::ComponentRegistry::Clear();
    engine::SceneManager::Reset();
    LuaTest::TearDown();
  }
  // Adding 0.5 rounds to the nearest frame count: 0.5 s at 1/60 is 30 frames, even if the division
  // lands just below 30. A time under half a step runs no frame.
  void Seconds(double s, double dt = 1.0 / 60.0) { Frames(int(s / dt + 0.5), dt); }
  // Press and release fall in separate frames, so the UI can handle the one before the other
  // arrives.
  void Tap(float x, float y) {
    engine::Input::Touch(engine::TouchPhase::Began, x, y, 0);
    Frames(1);
    engine::Input::Touch(engine::TouchPhase::Ended, x, y, 0);
    Frames(1);
  }
  // The centre of an object's rectangle in screen pixels (y down).
  static engine::Vector2 ScreenCentre(engine::GameObject* go) {
    // Uses the middle of the rectangle and not the object's position, which need not be its
    // centre.
    auto* rt = engine::classic::RectTransform::Of(go);
    return engine::classic::RectTransform::LocalPointToScreen(go, rt->rect().center());
  }
  // A copy of a built-in template as a root object.
  static std::shared_ptr<engine::GameObject> FromTemplate(const std::string& path,
                                                          engine::GameObject* parent = nullptr) {
    // A missing template is recorded as a failure with its path, but the test goes on and gets
    // null, so callers should check. The caller owns the returned object.
    auto asset = engine::Resources::Load(path);
    EXPECT_TRUE(asset) << path;
    return asset ? engine::ObjectTemplate::Instantiate(*asset, parent) : nullptr;
  }
  // The colour of one screen pixel as 0xRRGGBB.
  // The curtain's cloth (its red or the darker folds).
  static bool IsCurtain(uint32_t rgb) { return (rgb >> 16) > 0x50 && ((rgb >> 8) & 0xFF) < 0x30; }
  static uint32_t Pixel(const engine::Texture2D& t, int x, int y) {
    const auto& p = t.pixels();
    // Four bytes a pixel, row by row: at width 360, x = 2 and y = 1 give (360 + 2) * 4 = 1448. The
    // fourth byte is ignored. Coordinates are not checked and must lie inside the picture.
    size_t i = (size_t(y) * t.width() + x) * 4;
    // The casts to uint8_t keep a byte above 127 from spreading its sign into the other channels
    // if the buffer holds signed chars.
    return uint32_t(uint8_t(p[i])) << 16 | uint32_t(uint8_t(p[i + 1])) << 8 | uint8_t(p[i + 2]);
  }
  std::shared_ptr<engine::Texture2D> Shot() { return engine::render::RenderSystem::Get().CaptureNow(); }

  LuaManager* lua = nullptr;
  // The owning references; scaler and manager point to components on these objects.
  std::shared_ptr<engine::GameObject> ui, canvas;
  engine::classic::CanvasScaler* scaler = nullptr;
  UIManager* manager = nullptr;
};

}  // namespace test
