// The scripts make cards from the package, show presenter entries on them, read their pages,
// and drive a page manager the host made.
#include "CardFixture.h"
#include "cashout/RedeemModelLua.h"
#include "cashout/RedeemPresenterLua.h"
#include "cashout/ui/RedeemCardLua.h"
#include "currency/CurrencyLua.h"
#include "engine/lua/Api.h"
#include "engine/lua/EngineLua.h"
#include "engine/ui/UiLua.h"
#include "framework/master/MasterLua.h"

namespace {

using nlohmann::json;
using test::Item;

// Adds the host bindings to the card world, so one Lua state runs both the scripted game and
// scripts that reach the C++ types through the global host.
class CardLuaTest : public test::CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    engine::lua::RegisterEngineLua(api);
    engine::ui::RegisterUiLua(api);
    RegisterMasterLua(api);
    currency::RegisterCurrencyLua(api);
    SRedeem::RegisterRedeemModelLua(api);
    RegisterRedeemPresenterLua(api);
    RegisterRedeemCardLua(api);
    // Goes last, once the Register calls have filled api, and into the same state the scripted
    // game runs in.
    api.Install(lua);
  }
  engine::lua::Api api;
};

TEST_F(CardLuaTest, ScriptsShowEntriesOnCards) {
  Lua("game:SetCash(0.4)");
  // Cash of 0.4 is short of item 1's target of 1.0, which is why its card must show "no" as
  // cost_item_state.
  Start(json{{"itemList", {Item(1, 1, 1.0, 1.0), Item(2, 2, 0.1, 500)}}, {"pageIdList", {1}}});
  const int verifying = AddRecord(1, State::Verifying);
  // The script below is a raw literal, so the record id reaches it as a global.
  Lua("rid = " + std::to_string(verifying));
  // The same card takes first the entry without a record, then the record's, so the second state
  // page also proves that UpdateState replaces what was shown. A controller's change mark stays
  // set until ClearChangeState.
  Lua(R"(
    local S = host.SRedeem
    local p = S.SRedeemPresenter.Instance
    local card = host.ui.UIPackage.CreateObject("SRedeem", "兑换_列表_显示项")
    card:UpdateState(p:GetShowEntry(1, 0, 0))
    assert(card:GetControllerPage("state") == "n_idle", card:GetControllerPage("state"))
    assert(card:GetControllerPage("cost_item_state") == "no")
    card:UpdateState(p:GetShowEntry(1, rid, 0))
    assert(card:GetControllerPage("state") == "n_verify")
    assert(card.showEntry.recordId == rid)
    card:ClickToRedeem()
    assert(card.clickStateEvent == 0, "a plain verifying card does not expand")
    card:ApplyControllerPage("net", "no")
    assert(card:GetControllerPage("net") == "no")

    local mini = host.ui.UIPackage.CreateObject("SRedeem", "兑换_列表_显示项_小")
    mini:UpdateState(p:GetShowEntry(2, 0, 0))
    assert(mini:GetControllerPage("state") == "n_idle")
    assert(mini.showEntry.redeemId == 2)

    local ctr = S.SItemController.New()
    ctr:Init(card)
    ctr:ApplyControllerPage("red_state", "show")
    assert(ctr:IsControllerPage("red_state", "show") and ctr:IsChange("red_state"))
    ctr:ClearChangeState("red_state")
    assert(not ctr:IsChange("red_state"))
    ctr:ApplyControllerPage("nothing", "x")  -- unknown names are silent
    local map = S.SGObjectMap.New()
    map:Init(card)
    assert(map:Get("cashText") ~= nil and map:Get("missing") == nil)
  )");

  // A page manager made by the host (the dialog's), read and refreshed from the scripts.
  struct Host : SRedeem::SRedeemPageHost {
    std::shared_ptr<engine::ui::GComponent> content = std::make_shared<engine::ui::GComponent>();
    engine::ui::GComponent* contentPane() override { return content.get(); }
    // Index 0 and id 1 must name the same page in the list given to Init, or the page read below
    // would not be the selected one.
    int selectedPageIndex() const override { return 0; }
    int selectedPageId() const override { return 1; }
    bool isResultTab() const override { return false; }
    Master::ObjKey listenerKey() const override { return "LuaTestDialog"; }
    Master::STimer& timer() override { return t; }
    int newDialogCount() const override { return 0; }
    Master::STimer t;
  } host;
  host.content->SetSize(720, 1000);
  // Declared after host, so it is destroyed first: it keeps a pointer to host and must not outlive
  // it.
  SRedeem::SRedeemPageManager manager;
  manager.Init(&host, {1}, {0});
  manager.OnStart();
  // Scripts get the address of a local, so pages must not be used once this test body ends; the
  // Lua state itself lives longer.
  lua.SetGlobal("pages", &manager);
  // Item 1 has no repeat setting, so its verifying record takes the place of its plain card: two
  // entries, not three. A page index out of range, such as 5, reads as mode 0.
  Lua(R"(
    assert(pages.pageCount == 1 and pages:GetPageMode(0) == 0 and pages:GetPageMode(5) == 0)
    local page = pages:GetPage(0)
    page:RefreshRedeemList()
    assert(page.entryCount == 2, page.entryCount)  -- the verifying record and item 2
    assert(page.isCurPageShow)
    assert(pages.firstShowItem ~= nil)
  )");
  // The player facade is static and outlives host, so listeners under the host's key are dropped
  // before host and manager go.
  Master::SPlayer::RemoveAllListener(host.listenerKey());
}

}  // namespace
