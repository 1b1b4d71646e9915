#pragma once
// The cash-out presenter on the stepped clock in the cash-out test world (cash in atoms; the
// game's per-frame listeners are not run).
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "cashout/SAutoCashManager.h"
#include "cashout/SRedeemLimitBonus.h"
#include "cashout/SRedeemPresenter.h"
#include "cashout/support/CashoutWorld.h"
#include "currency/Currency.h"
#include "engine/base/Clock.h"
#include "engine/base/Settings.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/State.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/util/SUtil.h"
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

class PayoutTest : public SdkTestBase, public CashoutSteps {
 protected:
  void SetUp() override {
    SdkTestBase::SetUp();
    engine::Settings::Clear();
    engine::PlayerPrefs::Open(dir / "prefs.db");
    ResetCashoutState();
    LoadGame(lua);
    SyncClock();
  }
  void TearDown() override {
    SRedeem::SRedeemPresenter::DropInstance();
    Master::SDataManager::Reset();
    ForgetScriptedGame();
    currency::Currency::ResetForTests();
    sdk::bridge::DefaultProxy::SetTestJson(nlohmann::json::object());
    SUtil::IsLog = false;
    engine::PlayerPrefs::Close();
    engine::Settings::Clear();
    SdkTestBase::TearDown();
  }

  int64_t CashAtoms() { return LuaInt("game.cashAtom"); }

  // The presenter created, initialised and in the main scene with this "redeem" configuration.
  SRedeem::SRedeemPresenter& Start(const nlohmann::json& redeem) {
    nlohmann::json core = {{"redeem", redeem}};
    lua.GetGlobal<engine::lua::LuaRef>("player")
        .Get<engine::lua::LuaRef>("coreConfig")
        .Set("redeemJsonStr", core.dump());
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
  TempDir dir;
  engine::lua::State lua;
};

}  // namespace test
