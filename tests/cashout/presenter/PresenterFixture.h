#pragma once
// The cash-out presenter on the stepped clock with a small scripted game: the scripts' player
// table (game clock, server-time flag, real-money switch, core configuration, per-frame
// listeners), a "game" table that keeps balances and logs every take, and the scripts' ad
// master. Frames and seconds are driven the way the scripts drive them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cashout/SAutoCashManager.h"
#include "cashout/SRedeemLimitBonus.h"
#include "cashout/SRedeemPresenter.h"
#include "cashout/SRewardAdapter.h"
#include "currency/Currency.h"
#include "currency/PayApp.h"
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
#include "sdk/bridge/SdkTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace test {

inline constexpr const char* kPresenterGameScript = R"(
game = { cashAtom = 0, dollar = 0, coin = 0, chip = 0, spinCount = 0, listeners = {}, costs = {}, refuse = false }
local function atoms(v) return math.floor(v * 10000 + 0.5) end
function game:Notify(way, delta)
  for _, f in pairs(self.listeners) do f("Dollar", way, delta, 0) end
end
function game:SetCash(d) self.dollar = d; self.cashAtom = atoms(d) end
function game:CostValue(name, target, _, way)
  table.insert(self.costs, name .. ":" .. target .. ":" .. way)
  if self.refuse then return false end
  local key = name == "Dollar" and "dollar" or name == "Coin" and "coin" or "chip"
  if self[key] < target then return false end
  self[key] = self[key] - target
  if key == "dollar" then self.cashAtom = atoms(self.dollar); self:Notify(way, -atoms(target)) end
  return true
end
function game:AddValue(name, target)
  local key = name == "Dollar" and "dollar" or name == "Coin" and "coin" or "chip"
  self[key] = self[key] + target
end
function game:AddListener(key, event, f) self.listeners[key] = f end
function game:ToDollarString(v) return string.format("$%.2f", v) end
function game:ToGoldString(v) return string.format("%dG", math.floor(v)) end
function game:ToChipString(v) return string.format("%dC", math.floor(v)) end

player = { time = 0, date = { requestTimeOk = true }, openMoney = true, coreConfig = { redeemJsonStr = "" },
           game = game, updates = {} }
function player:AddListener(key, kind, f) if kind == "OnUpdate" then self.updates[key] = f end end
function player:RemoveAllListener(key) self.updates[key] = nil end
function player:Tick() for _, f in pairs(self.updates) do f() end end

-- Ad events of the scripts: owner/event -> callback; Finish(event) calls them all.
SdkAdMaster = { listeners = {} }
function SdkAdMaster.AddListener(owner, event, cb)
  SdkAdMaster.listeners[owner .. "/" .. event] = { event = event, cb = cb }
end
function SdkAdMaster.Finish(event)
  for _, l in pairs(SdkAdMaster.listeners) do if l.event == event then l.cb() end end
end
sg = { SdkAdMaster = SdkAdMaster }
)";

struct Tracked {
  std::string name;
  std::optional<std::string> key1, key2;
  bool operator==(const Tracked&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Tracked& e) {
  return os << e.name << "(" << e.key1.value_or("-") << "," << e.key2.value_or("-") << ")";
}

// One item of the "redeem" configuration.
inline nlohmann::json Item(int id, int costType, double cashValue, double target) {
  return {{"id", id}, {"costType", costType}, {"cashValue", cashValue}, {"target", target}, {"pageId", 1}};
}

class PresenterTest : public SdkTestBase {
 protected:
  using P = SRedeem::SRedeemPresenter;
  using State = SRedeem::SRedeemState;
  using Code = SRedeem::ResultCode;

  void SetUp() override {
    SdkTestBase::SetUp();
    engine::Settings::Clear();
    // Payout requests, if any, go to a closed local port.
    engine::Settings::Set("sdk.test_host", "http://127.0.0.1:1");
    engine::PlayerPrefs::Open(dir / "prefs.db");
    currency::Currency::ResetForTests();
    Master::SDataManager::Reset();
    P::DropInstance();
    lua.DoString(kPresenterGameScript, "game");
    Master::SPlayer::player = lua.GetGlobal<engine::lua::LuaRef>("player");
    Master::SPlayer::sg = lua.GetGlobal<engine::lua::LuaRef>("sg");
    SetTime(kT0);
    Master::SPlayer::Init();
  }
  void TearDown() override {
    presenter.reset();
    P::DropInstance();
    Master::SDataManager::Reset();
    Master::SPlayer::Reset();
    currency::Currency::ResetForTests();
    sdk::bridge::DefaultProxy::SetTestJson(nlohmann::json::object());
    SUtil::IsLog = false;
    engine::PlayerPrefs::Close();
    engine::Settings::Clear();
    SdkTestBase::TearDown();
  }

  static constexpr int64_t kT0 = 1'767'225'600;  // 2026-01-01 00:00:00 UTC

  // The game clock (player.time) follows the virtual clock in whole seconds.
  void SetTime(int64_t unixSeconds) {
    engine::Clock::SetVirtualUnixMillis(unixSeconds * 1000);
    Lua("player.time = " + std::to_string(unixSeconds));
  }
  int64_t Now() const { return engine::Clock::UnixMillis() / 1000; }
  void Lua(const std::string& code) { lua.DoString(code, "test"); }
  std::string LuaText(const std::string& expr) {
    auto r = lua.DoString("return " + expr, "test");
    return r.empty() ? std::string() : r[0].ToString();
  }

  // One frame as the scripts run it: the engine steps, the player's per-frame listeners run
  // (the record store saves), the presenter raises its events.
  void Frame(double dt = 1.0 / 60.0) {
    app().Step(dt);
    Lua("player:Tick()");
    if (presenter) presenter->Update(static_cast<float>(dt));
  }
  // One second tick of the scripts, then a frame.
  void Second() {
    SetTime(Now() + 1);
    if (presenter) presenter->OnSecondTick();
    Frame();
  }

  void SetConfig(const nlohmann::json& redeem) {
    nlohmann::json core = {{"redeem", redeem}};
    Lua("player.coreConfig.redeemJsonStr = [==[" + core.dump() + "]==]");
  }
  // The presenter created, initialised, entered and in the main scene; events are recorded.
  P& Start(const std::optional<nlohmann::json>& redeem) {
    if (redeem) SetConfig(*redeem);
    presenter = P::Instance();
    presenter->OnInit();
    presenter->OnEnter();
    RecordEvents();
    presenter->OnEnterMainScene();
    return *presenter;
  }
  // Drops the presenter and the process's records without saving (what a kill loses), then
  // starts again from the same preferences.
  P& Restart(const std::optional<nlohmann::json>& redeem = std::nullopt) {
    presenter.reset();
    P::DropInstance();
    Master::SDataManager::Reset();
    events.clear();
    return Start(redeem);
  }
  void RecordEvents() {
    auto& l = presenter->listener;
    auto add = [&](const char* name, void (P::Listener::*reg)(const Master::ObjKey&, P::Listener::Action)) {
      (l.*reg)("test", [this, name] {
        std::string e = name;
        if (e == "OnAutoCashSuccess") e += ":" + std::to_string(presenter->eventState.autoCashSuccessId);
        if (e == "OnAutoCashFailed") e += ":" + std::to_string(presenter->eventState.autoCashFailedId);
        events.push_back(e);
      });
    };
    add("OnCashOutSuccess", &P::Listener::OnCashOutSuccess);
    add("OnStateChange", &P::Listener::OnStateChange);
    add("OnAccountChange", &P::Listener::OnAccountChange);
    add("OnQueueCountChange", &P::Listener::OnQueueCountChange);
    add("OnAutoCashSuccess", &P::Listener::OnAutoCashSuccess);
    add("OnAutoCashFailed", &P::Listener::OnAutoCashFailed);
    add("OnLimitBonusNewRound", &P::Listener::OnLimitBonusNewRound);
  }
  // Events raised by the next frame.
  std::vector<std::string> NextFrameEvents() {
    events.clear();
    Frame();
    return events;
  }

  Code Redeem(int redeemId, int recordId = 0, const std::string& account = "a@b.c",
              const currency::PayAppPtr& app = currency::PayApp::PayPal) {
    return presenter->DoRedeem(redeemId, 0, recordId, account, app.get());
  }
  std::vector<State> States() {
    std::vector<State> out;
    for (const auto& r : presenter->data().recordList) out.push_back(r.state);
    return out;
  }
  int Takes() { return std::stoi(LuaText("#game.costs")); }

  // Tracked events, read from the bridge's log of "track" calls.
  void StartTracking() {
    sdk::bridge::SdkTest::NeedLog = true;
    log.Clear();
  }
  std::vector<Tracked> TrackedEvents() const {
    static const std::string marker = "[Do]--track--512--False--";
    std::vector<Tracked> out;
    for (const auto& e : log.entries()) {
      auto at = e.text.find(marker);
      if (at == std::string::npos) continue;
      auto j = nlohmann::json::parse(e.text.substr(at + marker.size()), nullptr, false);
      if (j.is_discarded()) continue;
      Tracked t{j.value("eventName", ""), std::nullopt, std::nullopt};
      if (j.contains("eb_key1")) t.key1 = j["eb_key1"].get<std::string>();
      if (j.contains("eb_key2")) t.key2 = j["eb_key2"].get<std::string>();
      out.push_back(t);
    }
    return out;
  }

  TempDir dir;
  engine::lua::State lua;
  LogCapture log;
  std::shared_ptr<P> presenter;
  std::vector<std::string> events;
};

}  // namespace test
