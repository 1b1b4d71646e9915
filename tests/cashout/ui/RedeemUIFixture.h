#pragma once
// The cash-out UI on the stepped clock: the presenter world of the cash-out tests, a 360 × 640
// screen showing the demo's "Main" package (games/demo/ui/Main), the collect countdown item of
// "SRedeem" (tests/cashout/ui/fixture until the package lands), the tween engine, and the
// scripts' sui (DialogManager, BigTips) and LanguageConfig tables.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cashout/RedeemModelLua.h"
#include "cashout/presenter/PresenterFixture.h"
#include "cashout/ui/RedeemUILua.h"
#include "cashout/ui/SRedeemUIManager.h"
#include "engine/image/Texture2D.h"
#include "engine/input/Input.h"
#include "engine/lua/Api.h"
#include "engine/lua/EngineLua.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/NodeTween.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/UiLua.h"
#include "framework/dialog/DialogLua.h"
#include "framework/dialog/SDialogManager.h"
#include "framework/master/LanguageMgr.h"
#include "framework/master/MasterLua.h"
#include "ui/Tw.h"
#include "ui/TweenLua.h"
#include "ui/UiStage.h"
#include "engine/render/RenderFixture.h"

namespace test {

inline constexpr const char* kRedeemUiScripts = R"(
  sui = { BigTips = { shown = {} },
          DialogManager = { dialogCount = 0, _listeners = { OnDialogOpen = {}, OnDialogClose = {} } } }
  function sui.BigTips:ShowTips(msg) table.insert(self.shown, msg) end
  local dm = sui.DialogManager
  function dm:OnOpenDialog() self.dialogCount = self.dialogCount + 1 end
  function dm:OnDialogCloseX(dialog) self.dialogCount = math.max(0, self.dialogCount - 1) end
  function dm:AddListener(key, event, action) self._listeners[event][key] = action end
  LanguageConfig = {
    S_TaskCodeTextAd = { en = "Watch [color=#2F87D1]{value}/{max}[/color] ads" },
    S_NotEnoughCash = { en = "Not enough cash" },
    S_QueueTipsText = { en = "Queue [color=#00AA00]{value}[/color] of [color=#00AA00]{max}[/color]" },
  }
)";

class RedeemUITest : public PresenterTest {
 protected:
  using UI = SRedeem::SRedeemUIManager;

  void SetUp() override {
    PresenterTest::SetUp();
    test::StartUiStage(360, 640);
    root()->SetContentScale(720, 1280, engine::ui::ScreenMatch::Both);
    using engine::ui::UIPackage;
    ASSERT_TRUE(UIPackage::AddPackageFromFolder(std::string(REEL_SOURCE_DIR) + "/games/demo/ui/Main"));
    ASSERT_TRUE(UIPackage::AddPackageFromFolder(std::string(REEL_SOURCE_DIR) + "/tests/cashout/ui/fixture/SRedeem"));
    engine::lua::RegisterEngineLua(api);
    ui::RegisterTweenLua(api);
    engine::ui::RegisterUiLua(api);
    RegisterMasterLua(api);
    SRedeem::RegisterRedeemModelLua(api);
    RegisterDialogLua(api);
    RegisterRedeemUILua(api);
    api.Install(lua);
    lua.DoString(kRedeemUiScripts, "ui scripts");
    Master::SPlayer::sui = lua.GetGlobal<engine::lua::LuaRef>("sui");
    Master::SPlayer::LanguageConfig = lua.GetGlobal<engine::lua::LuaRef>("LanguageConfig");
  }
  void TearDown() override {
    UI::Reset();
    Master::SDialogManager::instance()->Reset();
    engine::ui::GRoot::Reset();
    ui::tw::ClearAllTween();
    engine::tween::TweenEngine::Get().Reset();
    engine::ui::UIPackage::RemoveAllPackages();
    engine::ui::UIPackage::ClearExtensions();
    engine::render::RenderSystem::Get().Reset();
    engine::Input::Reset();
    engine::Screen::Reset();
    Language::LanguageMgr::curLanguageKey = "en";
    Master::SPlayer::sui = engine::lua::LuaRef();
    Master::SPlayer::LanguageConfig = engine::lua::LuaRef();
    PresenterTest::TearDown();
    lua.Close();  // before the Api installed in it goes
  }
  engine::ui::GRoot* root() { return engine::ui::GRoot::inst(); }
  // The demo's main scene on the root; its cash-out entry.
  engine::ui::GComponent* MainScene() {
    auto scene = engine::ui::UIPackage::CreateObject("Main", "MainScene");
    root()->AddChild(scene);
    return scene->asCom();
  }
  // Seconds of 0.01 s frames as the scripts run them (the presenter's timer steps each frame).
  void Run(double seconds) {
    for (int i = 0, n = int(seconds * 100 + 0.5); i < n; ++i) Frame(0.01);
  }
  void ExpectScreen(const std::string& name, int tolerance = 8, int badPixels = 150) {
    auto shot = engine::render::RenderSystem::Get().CaptureNow();
    ASSERT_TRUE(shot);
    test::ExpectMatchesGoldenIn(*shot, "tests/cashout/ui/golden", name, tolerance, badPixels);
  }

  engine::lua::Api api;
};

}  // namespace test
