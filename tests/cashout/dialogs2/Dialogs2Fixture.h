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

class Dialogs2Test : public CashoutUiWorld {
 protected:
  void SetUp() override {
    PresenterTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWorld({"games/demo/ui/Main", "games/demo/ui/SRedeem"}, kRedeemUiScripts,
                                       [](engine::lua::Api& api) { RegisterRedeemInfoDialogsLua(api); }));
    // The scripts' player also runs second ticks here.
    Lua(R"(player.seconds = {}
      function player:AddListener(key, kind, f)
        if kind == "OnUpdate" then self.updates[key] = f else self.seconds[key] = f end
      end
      function player:RemoveAllListener(key) self.updates[key] = nil; self.seconds[key] = nil end
      function player:SecondTick() for _, f in pairs(self.seconds) do f() end end)");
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
};

}  // namespace test
