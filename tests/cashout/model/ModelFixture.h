/*
 * Gives the cash-out model tests a fresh, controllable environment. ModelTest resets the shared
 * SDK, preference and currency state around each test and publishes a Lua player table whose time
 * the model code reads as the game clock. Tests steer the model by changing the fields of
 * FakeSource, which registers itself as the current source, and by calling Advance, which moves
 * the virtual clock and the player's time together. For events, StartTracking goes before the
 * action and Tracked afterwards turns the captured log back into comparable values. Much of this
 * state is static, so whatever a test sets beyond it must be undone by the test.
 */
#pragma once
// Shared pieces of the cash-out model tests: a stand-in for the presenter's state, the game clock
// (the scripts' player.time, driven from the virtual clock) and the tracked events.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cashout/SRedeemSource.h"
#include "currency/Currency.h"
#include "engine/base/Clock.h"
#include "engine/lua/State.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/util/SUtil.h"
#include "framework/master/SPlayer.h"
#include "sdk/bridge/DefaultProxy.h"
#include "sdk/bridge/SdkTest.h"
#include "sdk/SdkFixture.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace test {

// Registers itself when built and clears the registration when destroyed, so two of these must not
// be alive together: the end of one would unregister the other.
class FakeSource : public SRedeem::SRedeemSource {
 public:
  FakeSource() { Set(this); }
  ~FakeSource() override { Set(nullptr); }
  bool IsNetworkOk() const override { return networkOk; }
  // Points into the optional, so the result is good only until config is reset or replaced.
  const SRedeem::SRedeemConfig* GetRedeemConfig() const override { return config ? &*config : nullptr; }
  // Returns the first item with the id, so a duplicate added later is not found. The pointer leads
  // into the vector, and a further AddItem may move the items and leave it dangling.
  const SRedeem::SRedeemItemConfig* GetRedeemItem(int redeemId) const override {
    for (const auto& i : items)
      if (i.id == redeemId) return &i;
    return nullptr;
  }
  int GetAccountEditCount() const override { return editCount; }

  void AddItem(int id, SRedeem::SRedeemMode mode, int activityId = 0, int pageId = 1) {
    SRedeem::SRedeemItemConfig item;
    item.id = id;
    item.mode = mode;
    item.activityId = activityId;
    item.pageId = pageId;
    items.push_back(item);
  }

  bool networkOk = true;
  std::optional<SRedeem::SRedeemConfig> config;
  std::vector<SRedeem::SRedeemItemConfig> items;
  int editCount = 0;
};

// The keys are optional so that a key that was not sent differs from an empty one.
struct TrackedEvent {
  std::string name;
  std::optional<std::string> key1, key2;
  bool operator==(const TrackedEvent&) const = default;
};

// Lets GoogleTest print events readably when a comparison fails; an absent key shows as a dash.
inline std::ostream& operator<<(std::ostream& os, const TrackedEvent& e) {
  return os << e.name << "(" << e.key1.value_or("-") << ", " << e.key2.value_or("-") << ")";
}

class ModelTest : public EngineTest {
 protected:
  // The order matters: the engine comes up before anything uses it, and the player table must
  // exist before SyncClock writes the time into it.
  void SetUp() override {
    EngineTest::SetUp();
    ResetSdk();
    engine::PlayerPrefs::Open(dir / "prefs.db");
    currency::Currency::ResetForTests();
    lua.DoString("player = { time = 0 }");
    Master::SPlayer::player = lua.GetGlobal<engine::lua::LuaRef>("player");
    SyncClock();
  }
  void TearDown() override {
    // The static reference is dropped here while the Lua state still exists; the members are
    // destroyed only after TearDown.
    Master::SPlayer::player = engine::lua::LuaRef();
    SUtil::IsLog = false;
    currency::Currency::ResetForTests();
    engine::PlayerPrefs::Close();
    ResetSdk();
    EngineTest::TearDown();
  }

  // The game clock follows the virtual clock in whole seconds.
  int64_t Now() const { return static_cast<int64_t>(engine::Clock::UnixMillis() / 1000); }
  void SyncClock() { Master::SPlayer::player.Set("time", Now()); }
  // Fractions move the virtual clock, but the scripts' time changes only when a whole second is
  // passed.
  void Advance(double seconds) {
    engine::Clock::Advance(seconds);
    SyncClock();
  }

  // Erases all saved preferences, not just the country, so anything a test stored before is lost.
  // The reset makes the currency be chosen anew.
  void UseCountry(const std::string& country) {
    engine::PlayerPrefs::DeleteAll();
    currency::Currency::ResetForTests();
    currency::Currency::GenCurrency(country);
  }
  void SetAb(const nlohmann::json& values) { sdk::bridge::DefaultProxy::SetTestJson(values); }

  // Tracked events, read from the bridge's log of "track" calls.
  void StartTracking() {
    sdk::bridge::SdkTest::NeedLog = true;
    log.Clear();
  }
  std::vector<TrackedEvent> Tracked() const {
    static const std::string marker = "[Do]--track--512--False--";
    std::vector<TrackedEvent> out;
    for (const auto& e : log.entries()) {
      auto at = e.text.find(marker);
      if (at == std::string::npos) continue;
      // Parsing without exceptions marks bad text as discarded, so a broken line is skipped
      // instead of ending the test.
      auto j = nlohmann::json::parse(e.text.substr(at + marker.size()), nullptr, false);
      if (j.is_discarded()) continue;
      TrackedEvent ev{j.value("eventName", ""), std::nullopt, std::nullopt};
      // The keys must be JSON strings; a number here would make get throw.
      if (j.contains("eb_key1")) ev.key1 = j["eb_key1"].get<std::string>();
      if (j.contains("eb_key2")) ev.key2 = j["eb_key2"].get<std::string>();
      out.push_back(ev);
    }
    return out;
  }

  // Members are destroyed in reverse order: the source unregisters first, and the directory that
  // held the preference file goes last.
  TempDir dir;
  engine::lua::State lua;
  LogCapture log;
  FakeSource source;
};

}  // namespace test
