#pragma once
// The cash-out UI world on the stepped clock that the UI, card and dialog fixtures share: the
// presenter world of the cash-out tests, a 360 × 640 screen scaled from 720 × 1280, UI packages
// from the source tree, the scripts' API (engine, tween, toolkit, master, model, dialog and
// cash-out UI registrars plus a fixture's own), the scripts' sui and LanguageConfig tables, and
// a teardown that leaves nothing of it behind.
#include <functional>
#include <initializer_list>
#include <string>

#include "cashout/RedeemModelLua.h"
#include "cashout/presenter/PresenterFixture.h"
#include "cashout/ui/RedeemUILua.h"
#include "cashout/ui/SRedeemCardHooks.h"
#include "cashout/ui/SRedeemUIManager.h"
#include "engine/input/Input.h"
#include "engine/lua/Api.h"
#include "engine/lua/EngineLua.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/UiLua.h"
#include "framework/dialog/DialogLua.h"
#include "framework/dialog/SDialogManager.h"
#include "framework/master/LanguageMgr.h"
#include "framework/master/MasterLua.h"
#include "ui/Tw.h"
#include "ui/TweenLua.h"
#include "ui/UiStage.h"

namespace test {

class CashoutUiWorld : public PresenterTest {
 protected:
  // `packages` are folders under the source tree; `scripts` set up sui and LanguageConfig;
  // `registerMore` adds a fixture's own registrars before the API is installed.
  void StartWorld(std::initializer_list<const char*> packages, const char* scripts,
                  const std::function<void(engine::lua::Api&)>& registerMore = {}) {
    test::StartUiStage(360, 640);
    root()->SetContentScale(720, 1280, engine::ui::ScreenMatch::Both);
    for (const char* folder : packages)
      ASSERT_TRUE(engine::ui::UIPackage::AddPackageFromFolder(std::string(REEL_SOURCE_DIR) + "/" + folder)) << folder;
    engine::lua::RegisterEngineLua(api);
    ui::RegisterTweenLua(api);
    engine::ui::RegisterUiLua(api);
    RegisterMasterLua(api);
    SRedeem::RegisterRedeemModelLua(api);
    RegisterDialogLua(api);
    RegisterRedeemUILua(api);
    if (registerMore) registerMore(api);
    api.Install(lua);
    lua.DoString(scripts, "ui scripts");
    Master::SPlayer::sui = lua.GetGlobal<engine::lua::LuaRef>("sui");
    Master::SPlayer::LanguageConfig = lua.GetGlobal<engine::lua::LuaRef>("LanguageConfig");
  }
  void TearDown() override {
    SRedeem::SRedeemUIManager::Reset();
    SRedeem::SRedeemCardHooks::Reset();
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
  // Seconds of 0.01 s frames as the scripts run them (the presenter's timer steps each frame).
  void Run(double seconds) {
    for (int i = 0, n = int(seconds * 100 + 0.5); i < n; ++i) Frame(0.01);
  }
  // A touch at a root position.
  void Touch(engine::TouchPhase phase, float x, float y) {
    auto p = root()->RootToScreen({x, y});
    engine::Input::Touch(phase, p.x, p.y, 0);
  }

  engine::lua::Api api;
};

}  // namespace test
