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
#include "cashout/ui/CashoutUiWorld.h"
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

class RedeemUITest : public CashoutUiWorld {
 protected:
  using UI = SRedeem::SRedeemUIManager;

  void SetUp() override {
    PresenterTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWorld({"games/demo/ui/Main", "tests/cashout/ui/fixture/SRedeem"}, kRedeemUiScripts));
  }
  // The demo's main scene on the root; its cash-out entry.
  engine::ui::GComponent* MainScene() {
    auto scene = engine::ui::UIPackage::CreateObject("Main", "MainScene");
    root()->AddChild(scene);
    return scene->asCom();
  }
  void ExpectScreen(const std::string& name, int tolerance = 8, int badPixels = 150) {
    auto shot = engine::render::RenderSystem::Get().CaptureNow();
    ASSERT_TRUE(shot);
    test::ExpectMatchesGoldenIn(*shot, "tests/cashout/ui/golden", name, tolerance, badPixels);
  }
};

}  // namespace test
