#pragma once
// The cash-out UI world (as in tests/cashout/ui) with the demo's "Main" and "SRedeem"
// packages, the dialogs of this folder registered with the scripts' API, second ticks of the scripts' player, injected
// taps and screenshots compared with the goldens of this folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cashout/ui/RedeemInfoDialogsLua.h"
#include "cashout/ui/RedeemUIFixture.h"
#include "engine/input/Input.h"
#include "ui/UiStage.h"
#include "engine/render/RenderFixture.h"

namespace test {

class Dialogs2Test : public PresenterTest {
 protected:
  void SetUp() override {
    PresenterTest::SetUp();
    test::StartUiStage(360, 640);
    root()->SetContentScale(720, 1280, engine::ui::ScreenMatch::Both);
    using engine::ui::UIPackage;
    ASSERT_TRUE(UIPackage::AddPackageFromFolder(std::string(REEL_SOURCE_DIR) + "/games/demo/ui/Main"));
    ASSERT_TRUE(UIPackage::AddPackageFromFolder(std::string(REEL_SOURCE_DIR) + "/games/demo/ui/SRedeem"));
    engine::lua::RegisterEngineLua(api);
    ui::RegisterTweenLua(api);
    engine::ui::RegisterUiLua(api);
    RegisterMasterLua(api);
    SRedeem::RegisterRedeemModelLua(api);
    RegisterDialogLua(api);
    RegisterRedeemUILua(api);
    RegisterRedeemInfoDialogsLua(api);
    api.Install(lua);
    lua.DoString(kRedeemUiScripts, "ui scripts");
    Master::SPlayer::sui = lua.GetGlobal<engine::lua::LuaRef>("sui");
    Master::SPlayer::LanguageConfig = lua.GetGlobal<engine::lua::LuaRef>("LanguageConfig");
    // The scripts' player also runs second ticks here.
    Lua(R"(player.seconds = {}
      function player:AddListener(key, kind, f)
        if kind == "OnUpdate" then self.updates[key] = f else self.seconds[key] = f end
      end
      function player:RemoveAllListener(key) self.updates[key] = nil; self.seconds[key] = nil end
      function player:SecondTick() for _, f in pairs(self.seconds) do f() end end)");
  }
  void TearDown() override {
    SRedeem::SRedeemUIManager::Reset();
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
  // Seconds of 0.01 s frames as the scripts run them.
  void Run(double seconds) {
    for (int i = 0, n = int(seconds * 100 + 0.5); i < n; ++i) Frame(0.01);
  }
  // A second of the scripts: the clock, the presenter's tick, the players' second listeners.
  void Tick() {
    Second();
    Lua("player:SecondTick()");
  }
  int PlayerListeners() {
    return int(
        LuaInt("(function() local n = 0 for _ in pairs(player.updates) do n = n + 1 end for _ in "
               "pairs(player.seconds) do n = n + 1 end return n end)()"));
  }
  void Touch(engine::TouchPhase phase, float x, float y) {
    auto p = root()->RootToScreen({x, y});
    engine::Input::Touch(phase, p.x, p.y, 0);
  }
  // A tap at a root position: down for one frame, up on the next.
  void Tap(float x, float y) {
    Touch(engine::TouchPhase::Began, x, y);
    Frame(0.01);
    Touch(engine::TouchPhase::Ended, x, y);
    Frame(0.01);
  }
  void TapNode(engine::ui::GObject* node) {
    ASSERT_NE(node, nullptr);
    Frame(0.01);
    auto c = node->LocalToGlobal({node->width() / 2, node->height() / 2});
    Tap(c.x, c.y);
  }
  // A record of an item kept in a given state (no network while it is added).
  int AddRecord(int redeemId, State state) {
    Lua("player.date.requestTimeOk = false");
    SRedeem::SRedeemRecordData r;
    r.redeemId = redeemId;
    r.state = state;
    r.cashApp = "PayPal";
    r.account = "pat@example.com";
    if (state == State::Processing) {
      r.queueId = 1;
      r.queueRatio = 0.5f;
      r.createTime3 = Now() - 43'200;
    }
    if (state == State::Verifying) {
      r.verifyDay = 1;
      r.createTime2 = Now();
    }
    const int id = presenter->AddRecordData(r);
    Lua("player.date.requestTimeOk = true");
    return id;
  }
  template <class T>
  T* Child(engine::ui::GComponent* c, const char* path) {
    auto* node = c ? c->GetChildByPath(path) : nullptr;
    return node ? dynamic_cast<T*>(node) : nullptr;
  }
  void ExpectShot(const std::string& name, int tolerance = 8, int badPixels = 200) {
    auto shot = engine::render::RenderSystem::Get().CaptureNow();
    ASSERT_TRUE(shot);
    test::ExpectMatchesGoldenIn(*shot, "tests/cashout/dialogs2/golden", name, tolerance, badPixels);
  }

  engine::lua::Api api;
};

}  // namespace test
