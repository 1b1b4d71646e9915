#pragma once
// The cash-out presenter on the stepped clock with a small scripted game: the scripts' player
// table (game clock, server-time flag, real-money switch, core configuration) and a "game" table
// keeping cash in atoms, logging every take and relaying cash changes like the real game.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "cashout/SAutoCashManager.h"
#include "cashout/SRedeemLimitBonus.h"
#include "cashout/SRedeemPresenter.h"
#include "currency/Currency.h"
#include "engine/base/Clock.h"
#include "engine/base/Settings.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/State.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/SUtil.h"
#include "framework/master/SDataManager.h"
#include "framework/master/SPlayer.h"
#include "sdk/SdkFixture.h"
#include "sdk/bridge/DefaultProxy.h"
#include "support/TempDir.h"

namespace SRedeem {
inline void PrintTo(SRedeemState s, std::ostream* os) { *os << ToString(s); }
inline void PrintTo(ResultCode c, std::ostream* os) { *os << ToString(c); }
}  // namespace SRedeem

namespace test {

inline constexpr const char* kGameScript = R"(
game = { cashAtom = 0, dollar = 0, coin = 0, chip = 0, spinCount = 0, listeners = {}, costs = {} }
local function atoms(v) return math.floor(v * 10000 + 0.5) end
function game:Notify(way, delta)
  for _, f in pairs(self.listeners) do f("Dollar", way, delta, 0) end
end
function game:SetCash(a) self.cashAtom = a; self.dollar = a / 10000 end
-- Cash the player earns by playing (way 0).
function game:Earn(a) self:SetCash(self.cashAtom + a); self:Notify(0, a) end
function game:CostValue(name, target, _, way)
  if name == "Dollar" then
    local a = atoms(target)
    if self.cashAtom < a then return false end
    self:SetCash(self.cashAtom - a)
    table.insert(self.costs, { way = way, atoms = a })
    self:Notify(way, -a)
    return true
  end
  local key = name == "Coin" and "coin" or "chip"
  if self[key] < target then return false end
  self[key] = self[key] - target
  return true
end
function game:AddValue(name, target)
  if name == "Dollar" then local a = atoms(target); self:SetCash(self.cashAtom + a); self:Notify(0, a)
  else local key = name == "Coin" and "coin" or "chip"; self[key] = self[key] + target end
end
function game:AddListener(key, event, f) self.listeners[key] = f end
function game:ToDollarString(v) return string.format("$%.2f", v) end
player = { time = 0, date = { requestTimeOk = true }, openMoney = true, coreConfig = { redeemJsonStr = "" }, game = game }
function player:AddListener() end
function player:RemoveAllListener() end
)";

class PayoutTest : public SdkTestBase {
 protected:
  void SetUp() override {
    SdkTestBase::SetUp();
    engine::Settings::Clear();
    engine::PlayerPrefs::Open(dir / "prefs.db");
    currency::Currency::ResetForTests();
    Master::SDataManager::Reset();
    SRedeem::SRedeemPresenter::DropInstance();
    lua.DoString(kGameScript, "game");
    Master::SPlayer::player = lua.GetGlobal<engine::lua::LuaRef>("player");
    SyncClock();
  }
  void TearDown() override {
    SRedeem::SRedeemPresenter::DropInstance();
    Master::SDataManager::Reset();
    Master::SPlayer::player = engine::lua::LuaRef();
    Master::SPlayer::Reset();
    currency::Currency::ResetForTests();
    sdk::bridge::DefaultProxy::SetTestJson(nlohmann::json::object());
    SUtil::IsLog = false;
    engine::PlayerPrefs::Close();
    engine::Settings::Clear();
    SdkTestBase::TearDown();
  }

  // player.time follows the virtual clock.
  void SyncClock() { lua.DoString("player.time = " + std::to_string(engine::Clock::UnixMillis() / 1000), "clock"); }
  int64_t Now() const { return engine::Clock::UnixMillis() / 1000; }
  void Advance(double seconds) {
    engine::Clock::Advance(seconds);
    SyncClock();
  }
  // Sets the game clock to an exact Unix second.
  void SetTime(int64_t unixSeconds) {
    engine::Clock::SetVirtualUnixMillis(unixSeconds * 1000);
    SyncClock();
  }
  void Lua(const std::string& code) { lua.DoString(code, "test"); }
  int64_t LuaInt(const std::string& expr) {
    auto r = lua.DoString("return " + expr, "test");
    return r.empty() ? 0 : static_cast<int64_t>(r[0].As<double>());
  }
  int64_t CashAtoms() { return LuaInt("game.cashAtom"); }

  // The presenter created, initialised and in the main scene with this "redeem" configuration.
  SRedeem::SRedeemPresenter& Start(const nlohmann::json& redeem) {
    nlohmann::json core = {{"redeem", redeem}};
    lua.GetGlobal<engine::lua::LuaRef>("player").Get<engine::lua::LuaRef>("coreConfig").Set("redeemJsonStr", core.dump());
    presenter = SRedeem::SRedeemPresenter::Instance();
    presenter->OnInit();
    presenter->OnEnterMainScene();
    return *presenter;
  }
  // Saves everything, forgets the process's presenter and records, and starts again from the
  // same preferences.
  SRedeem::SRedeemPresenter& Restart(const nlohmann::json& redeem) {
    Master::SDataManager::Instance()->SaveAllDataNow();
    presenter.reset();
    SRedeem::SRedeemPresenter::DropInstance();
    Master::SDataManager::Reset();
    return Start(redeem);
  }
  // A new installation: nothing saved is kept.
  SRedeem::SRedeemPresenter& Fresh(const nlohmann::json& redeem) {
    presenter.reset();
    SRedeem::SRedeemPresenter::DropInstance();
    Master::SDataManager::Reset();
    engine::PlayerPrefs::DeleteAll();
    return Start(redeem);
  }
  SRedeem::SRedeemLimitBonus& bonus() { return *presenter->limitBonus(); }
  SRedeem::SAutoCashManager& autoCash() { return *presenter->autoCashManager(); }

  TempDir dir;
  engine::lua::State lua;
  std::shared_ptr<SRedeem::SRedeemPresenter> presenter;
};

}  // namespace test
