/*
 * Runs dialogs under test control: a test opens them, advances the clock by fixed frames, sends
 * touches and reads back both C++ state and counters kept in Lua. SetUp builds the stage and loads
 * the package, then fills the Lua API, installs it in the state, runs the script tables and hands
 * two of them to SPlayer, where the C++ side finds them. TearDown resets the singletons involved,
 * since their state would otherwise reach the next test.
 */
#pragma once
// Dialog tests: a 360 × 640 screen with the UI root, input and renderer, the tween engine, the
// "DialogTest" package (tests/dialog/fixture), and a Lua state holding the scripts' player and
// sui.DialogManager tables (the demo game's contract in small).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/image/Texture2D.h"
#include "engine/input/Input.h"
#include "engine/lua/Api.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/State.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/NodeTween.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/UiLua.h"
#include "framework/dialog/DialogLua.h"
#include "framework/dialog/SDialogManager.h"
#include "framework/master/MasterLua.h"
#include "framework/master/SPlayer.h"
#include "support/EngineFixture.h"
#include "ui/TweenLua.h"
#include "ui/Tw.h"
#include "ui/UiStage.h"
#include "engine/render/RenderFixture.h"

namespace test {

// The tables keep counts that tests read afterwards. opened only rises, while dialogCount goes
// down on close but not below 0; closed collects each dialogKey in order. The player's listeners
// are held per key, so removing a key drops all its functions, and ListenerKeys() shows whether a
// dialog left any behind.
inline constexpr const char* kScriptTables = R"(
  player = { time = 1767225600, _listeners = {} }
  function player:AddListener(key, kind, f)
    self._listeners[key] = self._listeners[key] or {}
    table.insert(self._listeners[key], f)
  end
  function player:RemoveAllListener(key) self._listeners[key] = nil end
  function player:ListenerKeys() local n = 0 for _ in pairs(self._listeners) do n = n + 1 end return n end
  sui = { BigTips = { shown = {} },
          DialogManager = { dialogCount = 0, opened = 0, closed = {}, _listeners = { OnDialogOpen = {}, OnDialogClose = {} } } }
  function sui.BigTips:ShowTips(msg) table.insert(self.shown, msg) end
  local dm = sui.DialogManager
  function dm:OnOpenDialog()
    self.dialogCount = self.dialogCount + 1
    self.opened = self.opened + 1
    for _, f in pairs(self._listeners.OnDialogOpen) do f() end
  end
  function dm:OnDialogCloseX(dialog)
    self.dialogCount = math.max(0, self.dialogCount - 1)
    table.insert(self.closed, dialog.dialogKey)
    for _, f in pairs(self._listeners.OnDialogClose) do f(dialog) end
  end
  function dm:AddListener(key, event, action) self._listeners[event][key] = action end
  function dm:ListenerCount()
    local n = 0
    for _, l in pairs(self._listeners) do for _ in pairs(l) do n = n + 1 end end
    return n
  end
)";

class DialogTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    test::StartUiStage(360, 640);
    root()->SetContentScale(360, 640, engine::ui::ScreenMatch::Both);
    ASSERT_TRUE(
        engine::ui::UIPackage::AddPackageFromFolder(std::string(REEL_SOURCE_DIR) + "/tests/dialog/fixture/DialogTest"));
    engine::lua::RegisterEngineLua(api_);
    ui::RegisterTweenLua(api_);
    engine::ui::RegisterUiLua(api_);
    RegisterMasterLua(api_);
    RegisterDialogLua(api_);
    // Installed after the five Register calls, so that the state receives everything they put into
    // api_.
    api_.Install(L_);
    L_.DoString(kScriptTables);
    // The globals exist only once the script above has run.
    Master::SPlayer::player = L_.GetGlobal<engine::lua::LuaRef>("player");
    Master::SPlayer::sui = L_.GetGlobal<engine::lua::LuaRef>("sui");
  }
  void TearDown() override {
    // Dialogs go first, while the script tables, the UI root and the tween engine they use are
    // still there.
    Master::SDialogManager::instance()->Reset();
    // Comes before L_.Close(), as SPlayer's static fields refer to tables in that state.
    Master::SPlayer::Reset();
    engine::ui::UIPackage::RemoveAllPackages();
    engine::ui::UIPackage::ClearExtensions();
    engine::ui::GRoot::Reset();
    ui::tw::ClearAllTween();
    engine::tween::TweenEngine::Get().Reset();
    L_.Close();
    engine::render::RenderSystem::Get().Reset();
    engine::Input::Reset();
    engine::Screen::Reset();
    EngineTest::TearDown();
  }
  engine::ui::GRoot* root() { return engine::ui::GRoot::inst(); }
  // Seconds of frames at 100 per second.
  void Run(double seconds) { Frames(int(seconds * 100 + 0.5), 0.01); }
  void Touch(engine::TouchPhase phase, float x, float y) {
    // Positions are given in root units, while Input takes screen coordinates.
    auto p = root()->RootToScreen({x, y});
    engine::Input::Touch(phase, p.x, p.y, 0);
  }
  // A tap taking two frames (0.02 s).
  void Tap(float x, float y) {
    // Each phase gets a frame of its own, so the press is handled before the release arrives.
    Touch(engine::TouchPhase::Began, x, y);
    Frames(1, 0.01);
    Touch(engine::TouchPhase::Ended, x, y);
    Frames(1, 0.01);
  }
  // expr has to be a Lua expression, since it is put after "return ".
  int ScriptInt(const std::string& expr) { return L_.DoString("return " + expr)[0].As<int>(); }
  // The screen as drawn now, compared with tests/dialog/golden/<name>.png (REEL_UPDATE_GOLDENS=1
  // rewrites it; a mismatch is written to <build>/render-diff/<name>.png).
  void ExpectScreen(const std::string& name, int tolerance = 8, int badPixels = 150) {
    // On a failed capture ASSERT_TRUE ends only this helper; the calling test runs on.
    auto shot = engine::render::RenderSystem::Get().CaptureNow();
    ASSERT_TRUE(shot);
    test::ExpectMatchesGoldenIn(*shot, "tests/dialog/golden", name, tolerance, badPixels);
  }

  engine::lua::Api api_;
  engine::lua::State L_;
};

}  // namespace test
