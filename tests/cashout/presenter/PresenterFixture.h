#pragma once
// The cash-out presenter on the stepped clock in the cash-out test world (game:SetCash in
// dollars), with its events and tracked events recorded.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cashout/SAutoCashManager.h"
#include "cashout/support/CashoutWorld.h"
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
#include "framework/util/SUtil.h"
#include "framework/master/SDataManager.h"
#include "framework/master/SPlayer.h"
#include "sdk/SdkFixture.h"
#include "sdk/bridge/DefaultProxy.h"
#include "sdk/bridge/SdkTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace test {

struct Tracked {
  std::string name;
  std::optional<std::string> key1, key2;
  bool operator==(const Tracked&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Tracked& e) {
  return os << e.name << "(" << e.key1.value_or("-") << "," << e.key2.value_or("-") << ")";
}

class PresenterTest : public SdkTestBase, public CashoutSteps {
 protected:
  using State = SRedeem::SRedeemState;
  using Code = SRedeem::ResultCode;

  void SetUp() override {
    SdkTestBase::SetUp();
    engine::Settings::Clear();
    // Payout requests, if any, go to a closed local port.
    engine::Settings::Set("sdk.test_host", "http://127.0.0.1:1");
    engine::PlayerPrefs::Open(dir / "prefs.db");
    ResetCashoutState();
    LoadGame(lua, CashUnit::Dollars);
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
  // A record of an item kept in a given state (added with no network, so no tick moves it on):
  // to PayPal, in the queue for half a day when processing, verifying for a day.
  int AddRecord(int redeemId, State state, SRedeem::SRedeemMode mode = SRedeem::SRedeemMode::Normal,
                int limitBonusId = 0) {
    Lua("player.date.requestTimeOk = false");
    SRedeem::SRedeemRecordData r;
    r.redeemId = redeemId;
    r.state = state;
    r.mode = mode;
    r.limitBonusId = limitBonusId;
    r.cashApp = "PayPal";
    r.account = "pat@example.com";
    if (state == State::Processing) {
      r.queueId = 1;
      r.queueRatio = 0.5f;
      r.createTime3 = Now() - 43'200;
    }
    if (state == State::Verifying) {
      r.verifyDay = 1;
      r.createTime2 = Now();
    }
    const int id = presenter->AddRecordData(r);
    Lua("player.date.requestTimeOk = true");
    return id;
  }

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
  std::vector<std::string> events;
};

}  // namespace test
