/*
 * Steps the engine frame by frame to check how queued touches, draw layers, screenshots and the
 * Lua bindings work together. An injected touch waits for the next frame, which hands it to the
 * listeners and then runs Update. Layer callbacks fill a draw list when a capture asks for a
 * picture, and the tests then read single pixels of the result. Screen, Input and RenderSystem are
 * shared by the whole process, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderFixture.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputLua.h"
#include "engine/lua/Api.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/State.h"
#include "engine/render/RenderLua.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using namespace engine;
using namespace engine::render;

class FrameTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::Reset();
    Input::Reset();
    RenderSystem::Get().Reset();
    Input::Install();
    RenderSystem::Get().Install();
  }
  // Undoes SetUp in reverse, with the base class last. Listeners and layers added by a test refer
  // to its local variables, which are gone by now, so no frame may run before these resets.
  void TearDown() override {
    RenderSystem::Get().Reset();
    Input::Reset();
    Screen::Reset();
    EngineTest::TearDown();
  }
};

// Records what it sees in Update, to show that touches arrive before it.
class TouchProbe : public Behaviour {
 public:
  // Borrowed, not owned; it must be set before the first frame, because Update uses it without a
  // null check.
  std::vector<std::string>* seen = nullptr;
  void Update() override {
    for (const TouchEvent& t : Input::touches())
      seen->push_back("update " + std::to_string(int(t.phase)) + " " + std::to_string(int(t.position.x)) + "," +
                      std::to_string(int(t.position.y)));
  }
};

TEST_F(FrameTest, InjectedTouchesArriveInOrderBeforeUpdateInDesignCoordinates) {
  Screen::SetSize(360, 640);  // half the 720 x 1280 design
  std::vector<std::string> seen;
  Input::AddTouchListener([&](const TouchEvent& e) {
    seen.push_back("listener " + std::to_string(int(e.phase)) + " id " + std::to_string(e.pointerId));
  });
  auto go = GameObject::Create("probe");
  go->AddComponent<TouchProbe>()->seen = &seen;
  // A first frame without touches lets the probe settle; clearing the list leaves just what the
  // injected touches cause.
  Frames(1);
  seen.clear();

  Input::Touch(TouchPhase::Began, 10, 20, 0);
  Input::Touch(TouchPhase::Moved, 30, 40, 0);
  Input::Touch(TouchPhase::Began, 100, 100, 1);
  EXPECT_TRUE(seen.empty());  // queued until the next frame
  Frames(1);
  // Screen pixels are doubled into design units: 10,20 becomes 20,40 and 100,100 becomes 200,200.
  // The listener lines all come before the update lines, so the whole queue is delivered before
  // the first Update.
  EXPECT_EQ(seen, (std::vector<std::string>{"listener 0 id 0", "listener 1 id 0", "listener 0 id 1", "update 0 20,40",
                                            "update 1 60,80", "update 0 200,200"}));
  // Three events but two pointers: the count follows fingers that are down, not entries in
  // touches().
  EXPECT_EQ(Input::touchCount(), 2);
  Input::Touch(TouchPhase::Ended, 30, 40, 0);
  Input::Touch(TouchPhase::Canceled, 100, 100, 1);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  Frames(1);
  EXPECT_TRUE(Input::touches().empty());  // a frame's touches are only that frame's

  // A landscape screen letterboxes the portrait design: the design's left edge is offset.
  Screen::SetSize(1280, 720);
  EXPECT_FLOAT_EQ(Screen::designScale(), 720.0f / 1280.0f);
  // The scale is the smaller of 1280/720 and 720/1280, 0.5625. The design is then 405 pixels wide
  // with 437.5 left on each side, so x is (640 - 437.5) / 0.5625 = 360 and y is 360 / 0.5625 =
  // 640.
  Vector2 d = Screen::ScreenToDesign({640, 360});
  EXPECT_NEAR(d.x, 360, 0.01);
  EXPECT_NEAR(d.y, 640, 0.01);
}

TEST_F(FrameTest, AHeadlessRunDrawsOnlyWhenAScreenshotAsks) {
  Screen::SetSize(64, 64);
  int built = 0;
  RenderSystem::Get().AddLayer(0, [&](DrawList& d) {
    ++built;
    d.AddRect({0, 0, 32, 64}, Color::Rgba(255, 0, 0));
  });
  Frames(120);
  // 120 frames passed without one call of the layer: with no capture pending, not even the draw
  // list is built.
  EXPECT_EQ(built, 0);
  EXPECT_EQ(RenderSystem::Get().framesDrawn(), 0u);

  test::TempDir dir;
  RenderSystem::Get().RequestCapture(dir / "one.png");
  Frames(1);
  EXPECT_EQ(built, 1);
  auto shot = Texture2D::LoadImage(test::ReadAll(dir / "one.png"));
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->GetPixel(10, 10), 0xFF0000FFu);
  // Pixels read as red, green, blue, alpha from the high byte down. x = 40 lies right of the
  // 32-wide rectangle, so this is the background, opaque black.
  EXPECT_EQ(shot->GetPixel(40, 10), 0x000000FFu);

  // A series every 0.5 s of game time.
  RenderSystem::Get().CaptureEvery(0.5, dir / "series");
  // The step is passed in, so 60 frames make one second of game time however fast they run.
  Frames(60, 1.0 / 60.0);
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir / "series")) files += e.path().extension() == ".png";
  EXPECT_EQ(files, 3);  // at 0, 0.5 and 1 s
}

TEST_F(FrameTest, LayersDrawInOrderAndMayRemoveThemselves) {
  Screen::SetSize(8, 8);
  std::vector<int> order;
  // Declared before the callback that captures it by reference. AddLayer fills it in on return,
  // and the callback runs later, in CaptureNow, when the id is known.
  int second = 0;
  RenderSystem::Get().AddLayer(10, [&](DrawList& d) {
    order.push_back(10);
    d.AddRect({0, 0, 8, 8}, Color::Rgba(0, 0, 255));
  });
  second = RenderSystem::Get().AddLayer(5, [&](DrawList& d) {
    order.push_back(5);
    d.AddRect({0, 0, 8, 8}, Color::Rgba(255, 0, 0));
    // Removes the layer while the layers are being walked; layer 10 must still get its turn.
    RenderSystem::Get().RemoveLayer(second);
  });
  auto p = RenderSystem::Get().CaptureNow();
  ASSERT_TRUE(p);
  // Layer 10 was added first, so the order comes from the layer number, not from the order of
  // adding.
  EXPECT_EQ(order, (std::vector<int>{5, 10}));
  EXPECT_EQ(p->GetPixel(4, 4), 0x0000FFFFu);  // the later layer on top
  EXPECT_EQ(RenderSystem::Get().layerCount(), 1u);
}

// A full-screen opaque quad hides what is under it: not drawn, and the same pixels.
TEST_F(FrameTest, WhatACoverHidesIsNotDrawnAndTheFrameIsTheSame) {
  Screen::SetSize(16, 16);
  auto picture = std::make_shared<Texture>(1, 1, std::string("\x00\xff\x00\xff", 4));
  // Captured by reference, so the same callbacks draw with or without the cover.
  bool cover = false;
  auto addLayers = [&] {
    RenderSystem::Get().AddLayer(0, [&](DrawList& d) { d.AddImage(picture, {0, 0, 16, 16}); });
    RenderSystem::Get().AddLayer(1, [&](DrawList& d) {
      d.AddRect({0, 0, 8, 8}, Color::Rgba(255, 0, 0, 128));
      // The cover sits in the middle of layer 1: it hides layer 0 and the red before it, while the
      // white after it must still be drawn.
      if (cover) d.AddRect({0, 0, 16, 16}, Color::Rgba(0, 0, 255));
      d.AddRect({4, 4, 4, 4}, Color::Rgba(255, 255, 255, 128));
    });
  };
  addLayers();
  auto plain = RenderSystem::Get().CaptureNow();
  ASSERT_TRUE(plain);
  EXPECT_EQ(RenderSystem::Get().renderer()->cachedTextures(), 1u);
  EXPECT_EQ(plain->GetPixel(12, 12), 0x00FF00FFu);

  RenderSystem::Get().Reset();  // a fresh target: nothing uploaded yet
  addLayers();
  cover = true;
  auto covered = RenderSystem::Get().CaptureNow();
  ASSERT_TRUE(covered);
  EXPECT_EQ(RenderSystem::Get().renderer()->cachedTextures(), 0u) << "the covered picture was never uploaded";
  EXPECT_EQ(covered->GetPixel(12, 12), 0x0000FFFFu);
  EXPECT_EQ(covered->GetPixel(1, 1), 0x0000FFFFu) << "the half-transparent red under the cover is gone";
  const uint32_t blended = covered->GetPixel(5, 5);
  EXPECT_NEAR(int(blended >> 24), 127, 2);  // white at half over blue
  EXPECT_NEAR(int((blended >> 8) & 0xff), 255, 1);

  // Drawing everything gives the same picture: the cover only saves work.
  DrawList all;
  all.AddImage(picture, {0, 0, 16, 16});
  all.AddRect({0, 0, 8, 8}, Color::Rgba(255, 0, 0, 128));
  all.AddRect({0, 0, 16, 16}, Color::Rgba(0, 0, 255));
  all.AddRect({4, 4, 4, 4}, Color::Rgba(255, 255, 255, 128));
  // RenderList clears to dark grey, unlike the black background of the render system. The
  // full-size blue quad hides that difference, so the pixels can be compared exactly, with no
  // tolerance.
  auto reference = test::RenderList(all, 16, 16);
  ASSERT_TRUE(reference);
  EXPECT_EQ(reference->pixels(), covered->pixels());
}

TEST_F(FrameTest, ScriptsDrawTouchAndTakeScreenshots) {
  lua::Api api;
  lua::RegisterEngineLua(api);
  RegisterRenderLua(api);
  RegisterInputLua(api);
  lua::State L;
  api.Install(L);
  test::TempDir dir;
  // Green fills the left half, and the clip limits the half-transparent blue to the upper right
  // quarter, x 40 to 80 and y 0 to 30. The touch at the end is only queued and reaches the
  // script's listener in the Frames call below.
  L.DoString(R"(
    local E = host.engine
    E.Screen.SetSize(80, 60)
    seen = {}
    E.Input.AddTouchListener(function(t) seen[#seen + 1] = t.phase .. ":" .. math.floor(t.position.x) end)
    E.Renderer.AddLayer(0, function(list)
      list:AddRect(0, 0, 40, 60, "#00FF00")
      list:PushClip(40, 0, 40, 30)
      list:AddRect(0, 0, 80, 60, "#0000FF80")
      list:PopClip()
      list:AddText("Hi", 44, 34, 16, "#FFFFFF")
    end)
    size = E.Text.Measure("Hi", 16)
    E.Input.Touch(E.TouchPhase.Began, 40, 30)
  )");
  Frames(1);
  // The path goes into a single-quoted Lua string unescaped, so it must hold no quote or
  // backslash.
  L.DoString("ok = host.engine.Screen.CaptureNow('" + (dir / "lua.png") + "')");
  EXPECT_TRUE(L.GetGlobal<bool>("ok"));
  auto shot = Texture2D::LoadImage(test::ReadAll(dir / "lua.png"));
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 80);
  EXPECT_EQ(shot->GetPixel(10, 10), 0x00FF00FFu);
  // The shift picks the blue byte: alpha 0x80 over black gives 255 * 128 / 255 = 128.
  EXPECT_NEAR(int((shot->GetPixel(60, 10) >> 8) & 0xFF), 128, 2);
  EXPECT_EQ(shot->GetPixel(60, 40) & 0xFFFFFF00u, 0u);  // below the clip, beside the text: background
  // 80 x 60 shows the 720 x 1280 design at 60/1280 scale, centred: the screen's centre is the design's.
  EXPECT_EQ(L.DoString("return seen[1]")[0].ToString(), "0:360");
  EXPECT_GT(L.DoString("return size.x")[0].As<double>(), 10);
  // Colours are given as #RRGGBB or #RRGGBBAA text here; a colour name raises a Lua error, which
  // reaches C++ as LuaError.
  EXPECT_THROW(L.DoString("host.engine.Renderer.SetClearColor('red')"), lua::LuaError);

  // A text style is the scripts' font handle: family, size, bold, colour, wrapping.
  auto lines = L.DoString(R"(
    local style = host.engine.TextStyle.New()
    style.size = 18
    style.bold = true
    style.wrapWidth = 60
    style.align = host.engine.TextAlign.Center
    local layout = host.engine.Text.Layout("cash out now", style)
    local r = layout:CharacterRect(1)
    return layout.lineCount, #r, layout.width <= 60
  )");
  EXPECT_GE(lines[0].As<int>(), 2);
  // CharacterRect hands the script a plain list of four numbers, hence the length check.
  EXPECT_EQ(lines[1].As<int>(), 4);
  EXPECT_TRUE(lines[2].As<bool>());
}

}  // namespace
