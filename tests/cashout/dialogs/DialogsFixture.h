/*
 * Builds the world that the cash-out dialog tests run in and gives them ways to act on it and read
 * it. SetUp starts the presenter and the Lua side, then installs the card classes; a test calls
 * Start with its items before it opens a dialog. Taps and keys are injected as engine input, and
 * each is followed by a short Frame, so every action also moves the stepped clock a little.
 * Results are read back from the node tree through Child and Page, from Lua globals, or from a
 * screenshot.
 */
#pragma once
// The cash-out dialogs on the stepped clock: the presenter world of the cash-out tests, a
// 360 × 640 screen showing the demo's "SRedeem" package, the tween engine, the scripts' sui
// (DialogManager with listener removal, BigTips, TweenTool) and language table, injected
// touches and typing; screenshots compared through the render fixture.
#include "cashout/RedeemModelLua.h"
#include "cashout/presenter/PresenterFixture.h"
#include "cashout/ui/RedeemCardLua.h"
#include "cashout/ui/RedeemDialogLua.h"
#include "cashout/ui/RedeemUILua.h"
#include "cashout/ui/SRedeemCardHooks.h"
#include "cashout/ui/SRedeemDialog.h"
#include "cashout/ui/SRedeemInputDialog.h"
#include "cashout/ui/SRedeemPage.h"
#include "cashout/ui/SRedeemSubmitDialog.h"
#include "cashout/ui/SRedeemUIManager.h"
#include "engine/input/Input.h"
#include "engine/lua/Api.h"
#include "engine/lua/EngineLua.h"
#include "engine/render/RenderFixture.h"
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

namespace test {

// Tips and cash flights are only recorded here, so tests read them back from shown and flights.
// Listeners are keyed: adding the same key again replaces the old function, and RemoveListener
// clears that key from both events. In LanguageConfig, {0} takes the pay app's name, so
// S_EnterPayAppCount reads "Your PayPal Account" for PayPal.
inline constexpr const char* kDialogScripts = R"(
  sui = { BigTips = { shown = {} }, TweenTool = { flights = {} },
          DialogManager = { dialogCount = 0, _listeners = { OnDialogOpen = {}, OnDialogClose = {} } } }
  function sui.BigTips:ShowTips(msg) table.insert(self.shown, msg) end
  function sui.TweenTool:ShowFlyCash(icon, start, target)
    table.insert(self.flights, { icon = icon, x = start.x, y = start.y, target = target })
  end
  local dm = sui.DialogManager
  local function run(kind, arg) for _, f in pairs(dm._listeners[kind]) do f(arg) end end
  function dm:OnOpenDialog() self.dialogCount = self.dialogCount + 1; run("OnDialogOpen") end
  function dm:OnDialogCloseX(dialog) self.dialogCount = math.max(0, self.dialogCount - 1); run("OnDialogClose", dialog) end
  function dm:AddListener(key, event, action) self._listeners[event][key] = action end
  function dm:RemoveListener(key) self._listeners.OnDialogOpen[key] = nil; self._listeners.OnDialogClose[key] = nil end
  function dm:ListenerCount()
    local n = 0
    for _, t in pairs(self._listeners) do for _ in pairs(t) do n = n + 1 end end
    return n
  end
  LanguageConfig = {
    S_EnterPayAppCount = { en = "Your {0} Account" },
    ["S_Your Telephone"] = { en = "Your phone number" },
    ["S_Card number"] = { en = "Your card number" },
    S_NetworkError = { en = "No network" },
  }
)";

class DialogsTest : public CashoutUiWorld {
 protected:
  using Dialog = SRedeem::SRedeemDialog;
  using Input = SRedeem::SRedeemInputDialog;
  using Submit = SRedeem::SRedeemSubmitDialog;

  void SetUp() override {
    PresenterTest::SetUp();
    // The assertion macro returns from SetUp when StartWorld fails, so the card classes are not
    // installed into a half-built world.
    ASSERT_NO_FATAL_FAILURE(StartWorld({"games/demo/ui/SRedeem"}, kDialogScripts, [](engine::lua::Api& api) {
      RegisterRedeemCardLua(api);
      RegisterRedeemDialogLua(api);
    }));
    SRedeem::SRedeemPageManager::InstallCardClasses("ui://SRedeem/兑换_列表_显示项",
                                                    "ui://SRedeem/兑换_列表_显示项_小");
    // The hooks are static, so they are reset for each test; otherwise one test's hooks could
    // reach the next.
    SRedeem::SRedeemCardHooks::Reset();
  }
  // Press and release fall in separate frames. One tap therefore advances the clock by 0.02 s,
  // which tests with tight waits have to count.
  void Tap(float x, float y) {
    Touch(engine::TouchPhase::Began, x, y);
    Frame(0.01);
    Touch(engine::TouchPhase::Ended, x, y);
    Frame(0.01);
  }
  // A null node fails the test and returns from this helper only; the calling test goes on.
  void TapNode(engine::ui::GObject* node) {
    ASSERT_NE(node, nullptr);
    Frame(0.01);
    for (auto* p = node->parent(); p != nullptr; p = p->parent())  // lists lay out when drawn or hit
      if (p->asList() != nullptr) p->asList()->Layout();
    // The centre of the node goes from local to global to root coordinates, because Tap takes root
    // positions. A 100 × 40 node is hit at its local point (50, 20).
    auto c = root()->GlobalToLocal(node->LocalToGlobal({node->width() / 2, node->height() / 2}));
    Tap(c.x, c.y);
  }
  // Types into the focused field, a keystroke a frame.
  void Type(const std::string& text) {
    // The loop sends single bytes, so only ASCII text arrives as whole characters; a UTF-8 letter
    // of several bytes would be split over several keystrokes.
    for (char c : text) {
      engine::Input::Type(std::string(1, c));
      Frame(0.01);
    }
  }
  void Key(const std::string& key) {
    engine::Input::Key(key);
    Frame(0.01);
  }
  static engine::ui::GObject* Child(engine::ui::GComponent* c, const std::string& path) {
    return c != nullptr ? c->GetChildByPath(path) : nullptr;
  }
  static std::string Page(engine::ui::GObject* node, const std::string& controller) {
    if (node == nullptr || node->asCom() == nullptr) return "<none>";
    auto* c = node->asCom()->GetController(controller);
    return c != nullptr ? c->selectedPage() : "<none>";
  }
  // The screen against the golden "cashout_<name>" (tests/engine/render/golden).
  void ExpectScreen(const std::string& name, int tolerance = 8, int badPixels = 150) {
    // The capture is checked before it is dereferenced; without a picture the helper returns and
    // nothing is compared.
    auto shot = engine::render::RenderSystem::Get().CaptureNow();
    ASSERT_TRUE(shot);
    test::ExpectMatchesGolden(*shot, "cashout_" + name, tolerance, badPixels);
  }
};

}  // namespace test
