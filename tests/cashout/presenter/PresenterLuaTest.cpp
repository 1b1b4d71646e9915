// The scripts drive the presenter: create it, call its hooks, listen, cash out, read cards.
#include <gtest/gtest.h>

#include "cashout/RedeemModelLua.h"
#include "cashout/RedeemPayoutLua.h"
#include "cashout/RedeemPresenterLua.h"
#include "cashout/SRedeemPresenter.h"
#include "cashout/support/CashoutWorld.h"
#include "currency/Currency.h"
#include "currency/CurrencyLua.h"
#include "engine/lua/Lua.h"
#include "framework/master/MasterLua.h"
#include "framework/master/SDataManager.h"
#include "framework/master/SPlayer.h"
#include "lua/LuaFixture.h"
#include "sdk/SdkFixture.h"
#include "support/LogCapture.h"

namespace {

class PresenterLuaTest : public test::LuaTest {
 protected:
  void SetUp() override {
    // The registrars are added before Boot, so the scripts it starts can reach the host types used
    // below.
    engine::lua::Api::AddRegistrar("master", &RegisterMasterLua);
    engine::lua::Api::AddRegistrar("currency", &currency::RegisterCurrencyLua);
    engine::lua::Api::AddRegistrar("cashout_model", &SRedeem::RegisterRedeemModelLua);
    engine::lua::Api::AddRegistrar("cashout_payout", &RegisterRedeemPayoutLua);
    engine::lua::Api::AddRegistrar("cashout_presenter", &RegisterRedeemPresenterLua);
    LuaTest::SetUp();
    test::ResetSdk();
    test::ResetCashoutState();
    lm = Boot();
  }
  void TearDown() override {
    test::ResetCashoutState();
    // SPlayer holds the Lua player table in a static, so it is let go before the base fixture is
    // torn down and does not carry over into the next test.
    Master::SPlayer::Reset();
    test::ResetSdk();
    LuaTest::TearDown();
  }
  LuaManager* lm = nullptr;
  // Built with the fixture, before SetUp, so the check for "Lua API:" also covers what is logged
  // while booting.
  test::LogCapture log;
};

TEST_F(PresenterLuaTest, ScriptsCashOutThroughThePresenter) {
  // CostValue ignores the name and takes every cost from dollar, refusing when the balance is
  // below the target. With 3 dollars, item 1 (target 2) can be paid and item 2 (target 9) cannot.
  lm->DoString(R"(
    game = { dollar = 3, coin = 0, chip = 0, cashAtom = 30000, spinCount = 0 }
    function game:CostValue(name, target, _, way)
      if self.dollar < target then return false end
      self.dollar = self.dollar - target
      return true
    end
    function game:ToDollarString(v) return string.format("$%.2f", v) end
    function game:AddListener() end
    player = { time = 1767225600, date = { requestTimeOk = true }, openMoney = true, game = game,
               coreConfig = { redeemJsonStr = [[{"redeem":{"itemList":[
                 {"id":1,"costType":1,"cashValue":1,"target":2,"pageId":1},
                 {"id":2,"costType":1,"cashValue":5,"target":9,"pageId":1}]}}]] } }
    function player:AddListener() end
    function player:RemoveAllListener() end
  )",
               "game");
  // The presenter takes its item list from this player's coreConfig, so this must come before the
  // script below initialises it.
  Master::SPlayer::player = lm->DoString("return player", "get")[0];
  // Listeners are added after the three entry hooks and before DoRedeem; the events it causes are
  // raised by the Update that follows. The results are globals so that later chunks can read them.
  lm->DoString(R"(
    local S = host.SRedeem
    local p = S.SRedeemPresenter.Instance
    p:OnInit(); p:OnEnter(); p:OnEnterMainScene()
    events = {}
    p.listener:OnCashOutSuccess("ui", function() events[#events + 1] = "ok:" .. p.eventState.recordId end)
    p.listener:OnStateChange("ui", function() events[#events + 1] = "state" end)
    valid = p.isValid
    short = p:AllowRedeem(2)
    code = p:DoRedeem(1, 0, 0, "a@b.c", host.currency.PayApp.PayPal)
    p:Update(0.02)
    local r = p:GetRecordData(1)
    state = r.state
    cards = {}
    p:ForeachItemList(function(item, record, bonus) cards[#cards + 1] = item.id end)
    card = p:GetShowEntry(2, 0, 0)
    listRed, resultRed = p:HasRecordDataRedState(-1)
    fired = 0
    p.timer:SetTimer(0.5, function() fired = fired + 1 end, "t", 1)
    tag = p.logTag
  )",
               "drive");
  // The steps add up to 0.3, 0.6 and 0.9, so the 0.5 second timer is due on the second one, and
  // the total stays short of a second period.
  for (int i = 0; i < 3; ++i) {  // the timer steps by the engine's frame time
    Frames(1, 0.3);
    lm->DoString("host.SRedeem.SRedeemPresenter.Instance:Update(0.3)", "frame");
  }
  EXPECT_EQ(Eval(lm, "return fired"), "1");
  EXPECT_EQ(Eval(lm, "return valid"), "true");
  EXPECT_EQ(Eval(lm, "return short == host.SRedeem.ResultCode.NotEnoughCash"), "true");
  EXPECT_EQ(Eval(lm, "return code == host.SRedeem.ResultCode.Ok"), "true");
  // No "state" entry: item 1 has no tasks, verification or queue, so it is paid inside DoRedeem.
  EXPECT_EQ(Eval(lm, "return table.concat(events, ',')"), "ok:1");
  EXPECT_EQ(Eval(lm, "return state == host.SRedeem.SRedeemState.ProcessFinish"), "true");
  // 3 - 2 leaves 1, shown as "1.0" because the target reaches CostValue as a floating-point
  // number.
  EXPECT_EQ(Eval(lm, "return game.dollar"), "1.0");
  // Item 1 may be cashed out once and is used up, so only item 2 still has a card.
  EXPECT_EQ(Eval(lm, "return table.concat(cards, ',')"), "2");
  EXPECT_EQ(Eval(lm, "return card.cashValueText .. ' ' .. tostring(card.showRedState)"), "$5.00 false");
  EXPECT_EQ(Eval(lm, "return tostring(listRed) .. ',' .. tostring(resultRed)"), "false,true");
  EXPECT_EQ(Eval(lm, "return tag"), "RedeemPresenter");
  EXPECT_FALSE(log.Contains("Lua API:"));  // every type of the presenter's API is registered
  EXPECT_EQ(Eval(lm, "return host.SRedeem.SRedeemPresenter.Instance.rewardAdapter:GetItemIcon(2)"),
            "ui://SRedeem/icon_item_type_2");
}

}  // namespace
