#pragma once
// The cash-out presenter driven by long random sequences: a scripted game that keeps balances
// and logs every take and every credit, the scripts' player table (game clock, server-time flag,
// real-money switch, per-frame listeners that run the record store) and the scripts' ad master.
// Restarts keep the game's own tables and reopen the preferences store from its file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cashout/SAutoCashManager.h"
#include "cashout/SRedeemLimitBonus.h"
#include "cashout/SRedeemPresenter.h"
#include "currency/Currency.h"
#include "currency/PayApp.h"
#include "engine/base/Clock.h"
#include "engine/base/Platform.h"
#include "engine/base/Settings.h"
#include "engine/crypto/Base64.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/State.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/SUtil.h"
#include "framework/master/SDataManager.h"
#include "framework/master/SPlayer.h"
#include "sdk/SdkFixture.h"
#include "sdk/SdkConst.h"
#include "sdk/bridge/BridgeFactory.h"
#include "sdk/bridge/DefaultProxy.h"
#include "sdk/bridge/Mgr.h"
#include "support/TempDir.h"

namespace test {

inline constexpr const char* kInvariantGameScript = R"(
game = { cashAtom = 0, dollar = 0, coin = 0, chip = 0, spinCount = 0, listeners = {}, log = {}, refuse = false }
local function atoms(v) return math.floor(v * 10000 + 0.5) end
local kinds = { Dollar = 1, Coin = 2, Chip = 4 }
function game:Notify(way, delta)
  for _, f in pairs(self.listeners) do f("Dollar", way, delta, 0) end
end
function game:SetCash(a) self.cashAtom = a; self.dollar = a / 10000 end
-- Cash won by playing (way 0).
function game:Earn(a) self:SetCash(self.cashAtom + a); self:Notify(0, a) end
function game:CostValue(name, target, _, way)
  local kind = kinds[name]
  if self.refuse or kind == nil then return false end
  if kind == 1 then
    local a = atoms(target)
    if self.cashAtom < a then return false end
    self:SetCash(self.cashAtom - a)
    table.insert(self.log, string.format("take:%d:%d:%d", kind, a, way))
    self:Notify(way, -a)
    return true
  end
  local key = kind == 2 and "coin" or "chip"
  if self[key] < target then return false end
  self[key] = self[key] - target
  table.insert(self.log, string.format("take:%d:%d:%d", kind, math.floor(target), way))
  return true
end
function game:AddValue(name, target)
  local kind = kinds[name]
  if kind == 1 then
    local a = atoms(target)
    table.insert(self.log, string.format("add:1:%d:0", a))
    self:SetCash(self.cashAtom + a); self:Notify(0, a)
  elseif kind ~= nil then
    local key = kind == 2 and "coin" or "chip"
    table.insert(self.log, string.format("add:%d:%d:0", kind, math.floor(target)))
    self[key] = self[key] + target
  end
end
-- Log entries from index n + 1 on, separated by ";".
function game:LogSince(n)
  local out = {}
  for i = n + 1, #self.log do out[#out + 1] = self.log[i] end
  return table.concat(out, ";")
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

SdkAdMaster = { listeners = {} }
function SdkAdMaster.AddListener(owner, event, cb)
  SdkAdMaster.listeners[owner .. "/" .. event] = { event = event, cb = cb }
end
function SdkAdMaster.Finish(event)
  for _, l in pairs(SdkAdMaster.listeners) do if l.event == event then l.cb() end end
end
sg = { SdkAdMaster = SdkAdMaster }
)";

// The desktop bridge with a network switch of its own.
class NetworkSwitchProxy : public sdk::bridge::DefaultProxy {
 public:
  static inline bool networkUp = true;
  bool Is(const std::string& key, int32_t intValue, const std::string& strValue) override {
    if (key == sdk::SdkConst::NETWORK_OK) return networkUp;
    return DefaultProxy::Is(key, intValue, strValue);
  }
  // Makes it the bridge of this process (chosen through the phone factory, then the platform is
  // put back).
  static void Install() {
    networkUp = true;
    sdk::bridge::Mgr::ResetForTests();
    sdk::bridge::SetAndroidBridgeFactory([] { return std::make_unique<NetworkSwitchProxy>(); });
    const auto platform = engine::Platform::Current();
    engine::Platform::Set(engine::RuntimePlatform::Android);
    sdk::bridge::Mgr::Is(sdk::SdkConst::NETWORK_OK, 0, "");
    engine::Platform::Set(platform);
  }
};

class InvariantTest : public SdkTestBase {
 protected:
  using P = SRedeem::SRedeemPresenter;

  static constexpr int64_t kT0 = 1'767'225'600;  // 2026-01-01 00:00:00 UTC

  void SetUp() override {
    SdkTestBase::SetUp();
    engine::Settings::Clear();
    currency::Currency::ResetForTests();
    Master::SDataManager::Reset();
    P::DropInstance();
  }
  void TearDown() override {
    Drop();
    ForgetLua();
    currency::Currency::ResetForTests();
    sdk::bridge::DefaultProxy::SetTestJson(nlohmann::json::object());
    engine::Platform::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    SUtil::IsLog = false;
    engine::PlayerPrefs::Close();
    engine::Settings::Clear();
    SdkTestBase::TearDown();
  }

  // A new installation: a fresh store file, a fresh Lua world with the scripted game.
  void NewInstall(const std::filesystem::path& prefsFile) {
    Drop();
    prefsPath = prefsFile;
    engine::PlayerPrefs::Open(prefsPath.string());
    ForgetLua();
    lua = std::make_unique<engine::lua::State>();
    lua->DoString(kInvariantGameScript, "game");
    Master::SPlayer::player = lua->GetGlobal<engine::lua::LuaRef>("player");
    Master::SPlayer::sg = lua->GetGlobal<engine::lua::LuaRef>("sg");
    SetTime(kT0);
    Master::SPlayer::Init();
  }

  // The game clock (player.time) follows the virtual clock in whole seconds.
  void SetTime(int64_t unixSeconds) {
    engine::Clock::SetVirtualUnixMillis(unixSeconds * 1000);
    Lua("player.time = " + std::to_string(unixSeconds));
  }
  int64_t Now() const { return engine::Clock::UnixMillis() / 1000; }
  void Lua(const std::string& code) { lua->DoString(code, "test"); }
  std::string LuaText(const std::string& expr) {
    auto r = lua->DoString("return " + expr, "test");
    return r.empty() ? std::string() : r[0].ToString();
  }
  int64_t LuaInt(const std::string& expr) {
    auto r = lua->DoString("return " + expr, "test");
    return r.empty() ? 0 : static_cast<int64_t>(r[0].As<double>());
  }

  // One frame as the scripts run it: engine step, the player's per-frame listeners (the record
  // store saves), the presenter's events.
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
  // Created, initialised, entered; adsBeforeMain ads finish before the main scene.
  P& Start(int adsBeforeMain = 0) {
    presenter = P::Instance();
    presenter->OnInit();
    presenter->OnEnter();
    for (int i = 0; i < adsBeforeMain; ++i) Lua("SdkAdMaster.Finish('OnVideoAdReward')");
    presenter->OnEnterMainScene();
    return *presenter;
  }
  // References into the Lua world go before the world does.
  void ForgetLua() {
    Master::SPlayer::player = engine::lua::LuaRef();
    Master::SPlayer::sg = engine::lua::LuaRef();
    Master::SPlayer::Reset();
    lua.reset();
  }
  void Drop() {
    presenter.reset();
    P::DropInstance();
    Master::SDataManager::Reset();
  }

  // The JSON text of every cash-out record option, by preference key.
  static std::map<std::string, std::string> LiveOptions() {
    std::map<std::string, std::string> out;
    for (const auto& o : Master::SDataManager::options())
      if (o->name.find("SRedeem.") != std::string::npos) out[o->name] = o->storeObject();
    return out;
  }
  // The decoded preference value of a key ("" when missing or not Base64).
  static std::string StoredOption(const std::string& key) {
    auto bytes = engine::crypto::Base64Decode(engine::PlayerPrefs::GetString(key, ""));
    return bytes ? *bytes : std::string();
  }

  SRedeem::SRedeemLimitBonus& bonus() { return *presenter->limitBonus(); }
  SRedeem::SAutoCashManager& autoCash() { return *presenter->autoCashManager(); }

  std::unique_ptr<engine::lua::State> lua;
  std::shared_ptr<P> presenter;
  std::filesystem::path prefsPath;
};

}  // namespace test
