#pragma once
// One world for the cash-out tests and benchmarks: the scripted game (ScriptedGame.lua beside
// this file) run in a Lua state and handed to the player facade, the game clock and the frames
// and seconds the way the scripts drive them, and the configuration builders.
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cashout/SAutoCashManager.h"
#include "cashout/SRedeemLimitBonus.h"
#include "cashout/SRedeemPresenter.h"
#include "currency/Currency.h"
#include "engine/base/Clock.h"
#include "engine/core/Application.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/State.h"
#include "framework/master/SDataManager.h"
#include "framework/master/SPlayer.h"

namespace test {

// 2026-01-01 00:00:00 UTC, where every cash-out world starts.
inline constexpr int64_t kCashoutT0 = 1'767'225'600;

// How the scripted game keeps cash: in atoms like the real game, or in dollars
// (game:KeepDollars(): SetCash takes dollars, credits move game.dollar only).
enum class CashUnit { Atoms, Dollars };

// The text of ScriptedGame.lua.
inline const std::string& ScriptedGameSource() {
  static const std::string text = [] {
    std::ifstream in(std::string(REEL_SOURCE_DIR) + "/tests/cashout/support/ScriptedGame.lua");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  return text;
}

// Runs the scripted game in lua and makes its player and sg tables the player facade's.
inline void LoadScriptedGame(engine::lua::State& lua, CashUnit unit = CashUnit::Atoms) {
  lua.DoString(ScriptedGameSource(), "ScriptedGame");
  if (unit == CashUnit::Dollars) lua.DoString("game:KeepDollars()", "ScriptedGame");
  Master::SPlayer::player = lua.GetGlobal<engine::lua::LuaRef>("player");
  Master::SPlayer::sg = lua.GetGlobal<engine::lua::LuaRef>("sg");
}

// Drops the player facade's references into the Lua world (before the world goes).
inline void ForgetScriptedGame() {
  Master::SPlayer::player = engine::lua::LuaRef();
  Master::SPlayer::sg = engine::lua::LuaRef();
  Master::SPlayer::Reset();
}

// The process-wide cash-out state back to nothing: currency, records, the presenter.
inline void ResetCashoutState() {
  SRedeem::SRedeemPresenter::DropInstance();
  Master::SDataManager::Reset();
  currency::Currency::ResetForTests();
}

// One item of the "redeem" configuration.
inline nlohmann::json Item(int id, int costType, double cashValue, double target, int pageId = 1) {
  return {{"id", id}, {"costType", costType}, {"cashValue", cashValue}, {"target", target}, {"pageId", pageId}};
}

// The stepping helpers of a test fixture over a loaded scripted game and its presenter.
class CashoutSteps {
 protected:
  using P = SRedeem::SRedeemPresenter;
  static constexpr int64_t kT0 = kCashoutT0;

  // Loads the scripted game into lua (see LoadScriptedGame); the helpers below work on it.
  void LoadGame(engine::lua::State& lua, CashUnit unit = CashUnit::Atoms) {
    LoadScriptedGame(lua, unit);
    game_ = &lua;
  }

  // The game clock (player.time) follows the virtual clock in whole seconds.
  void SetTime(int64_t unixSeconds) {
    engine::Clock::SetVirtualUnixMillis(unixSeconds * 1000);
    SyncClock();
  }
  void SyncClock() { Lua("player.time = " + std::to_string(Now())); }
  void Advance(double seconds) {
    engine::Clock::Advance(seconds);
    SyncClock();
  }
  int64_t Now() const { return engine::Clock::UnixMillis() / 1000; }

  void Lua(const std::string& code) { game_->DoString(code, "test"); }
  std::string LuaText(const std::string& expr) {
    auto r = game_->DoString("return " + expr, "test");
    return r.empty() ? std::string() : r[0].ToString();
  }
  int64_t LuaInt(const std::string& expr) {
    auto r = game_->DoString("return " + expr, "test");
    return r.empty() ? 0 : static_cast<int64_t>(r[0].As<double>());
  }

  // One frame as the scripts run it: the engine steps, the player's per-frame listeners run
  // (the record store saves), the presenter raises its events.
  void Frame(double dt = 1.0 / 60.0) {
    engine::Application::Instance().Step(dt);
    Lua("player:Tick()");
    if (presenter) presenter->Update(static_cast<float>(dt));
  }
  // One second tick of the scripts, then a frame.
  void Second() {
    SetTime(Now() + 1);
    if (presenter) presenter->OnSecondTick();
    Frame();
  }

  // The core configuration's "redeem" part, as the scripts hand it over.
  void SetConfig(const nlohmann::json& redeem) {
    nlohmann::json core = {{"redeem", redeem}};
    Lua("player.coreConfig.redeemJsonStr = [==[" + core.dump() + "]==]");
  }

  SRedeem::SRedeemLimitBonus& bonus() { return *presenter->limitBonus(); }
  SRedeem::SAutoCashManager& autoCash() { return *presenter->autoCashManager(); }

  std::shared_ptr<P> presenter;

 private:
  engine::lua::State* game_ = nullptr;
};

}  // namespace test
