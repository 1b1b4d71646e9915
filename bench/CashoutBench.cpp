// Cash-out presenter with a long-time player's 1,000 records: one second tick, the two card
// lists and one save of the player's record through the preferences store.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cashout/SRedeemLimitBonus.h"
#include "cashout/SRedeemPresenter.h"
#include "cashout/support/CashoutWorld.h"
#include "currency/Currency.h"
#include "engine/base/Clock.h"
#include "engine/base/Platform.h"
#include "engine/base/Settings.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/State.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/util/SUtil.h"
#include "framework/master/SDataManager.h"
#include "framework/master/SPlayer.h"
#include "sdk/Sdk.h"
#include "sdk/bridge/BridgeFactory.h"
#include "sdk/bridge/DefaultProxy.h"
#include "sdk/bridge/EmptyProxy.h"
#include "sdk/bridge/Mgr.h"
#include "sdk/bridge/SdkTest.h"
#include "sdk/utils/Loom.h"

namespace {

using nlohmann::json;
using SRedeem::SRedeemMode;
using SRedeem::SRedeemRecordData;
using SRedeem::SRedeemState;

// Game time in seconds. The virtual clock, the scripts' player.time and the record times below are
// all set from it.
constexpr int64_t kNow = test::kCashoutT0;
constexpr int kRecords = 1000;

// The scripts' side: the tests' scripted game with a long-time player's balances.
constexpr const char* kBalances = "game:SetAtoms(35000); game.coin = 120000; game.chip = 400; game.spinCount = 5000";

// Automatic payout amounts and their conditions, as the A/B layer hands them over.
constexpr const char* kAutoItems = R"([{"activity_id":201,"amount":1,"country":"US","currency_code":"USD"},)"
                                   R"({"activity_id":202,"amount":5,"country":"US","currency_code":"USD"},)"
                                   R"({"activity_id":203,"amount":10,"country":"US","currency_code":"USD"}])";
// Two of the three automatic items carry a condition, each pointing at the item before it: 202 at
// 201 and 203 at 202. The ids have to match those in kAutoItems.
constexpr const char* kAutoLimits =
    R"([{"activity_id":202,"prefix_activity_id":201,"task_list":[[1,2]],"need_coin":0,"need_chip":0,"page_id":2},)"
    R"({"activity_id":203,"prefix_activity_id":202,"task_list":[],"need_coin":0,"need_chip":300,"page_id":2}])";

// The fields shared by the configured items; RedeemConfig adds or replaces the rest. Ids 1 to 7
// give activity ids 101 to 107, clear of the automatic items' 201 to 203.
json Item(int id, int costType, double cashValue, double target, int pageId) {
  return {{"id", id},         {"costType", costType}, {"cashValue", cashValue}, {"target", target},
          {"pageId", pageId}, {"repeat", -1},         {"activityId", 100 + id}};
}

// Seven configured items (one limited-time) on two pages; three automatic ones come from A/B.
json RedeemConfig() {
  // Item 1 is the one that the LimitPaid records refer to. Its 86400 seconds, one day, is also the
  // limitTime of the rounds that FillRecords makes.
  json limited = Item(1, 1, 10, 10, 1);
  limited["limitTime"] = 86400;
  limited["instantList"] = "2|5";
  json small = Item(2, 1, 1, 1, 1);
  // The task lists, verifyDay and queueId values here are repeated by hand in the records of
  // FillRecords, so a change to an item has to be made there as well.
  small["taskList"] = json::array({json::array({1, 5}), json::array({3, 200, 1})});
  small["verifyDay"] = 3;
  json mid = Item(3, 1, 5, 5, 1);
  mid["taskList"] = json::array({json::array({1, 10}), json::array({2, 3, 1})});
  mid["verifyDay"] = 7;
  mid["queueId"] = 2;
  mid["prefixId"] = 2;
  json big = Item(4, 1, 10, 10, 1);
  big["taskList"] = json::array({json::array({3, 1000, 1}), json::array({1, 20})});
  big["queueId"] = 5;
  json coins = Item(5, 2, 2, 500000, 1);
  coins["verifyDay"] = 1;
  coins["repeat"] = 0;
  json large = Item(6, 1, 20, 20, 2);
  large["taskList"] = json::array({json::array({1, 30}), json::array({2, 7, 1}), json::array({3, 3000, 1})});
  large["verifyDay"] = 14;
  large["queueId"] = 10;
  json chips = Item(7, 4, 3, 1000, 2);
  chips["verifyDay"] = 2;
  chips["queueId"] = 1;
  return {{"itemList", {limited, small, mid, big, coins, large, chips}},
          {"a", 2000},
          {"r", 0.3},
          {"s", 0.5},
          {"f", 0.05},
          {"pageIdList", {1, 2}},
          {"pageModeList", {0, 0}},
          {"needCoinType", 2}};
}

// The SDK keeps its state in statics, so the world calls this both when it is set up and when it
// is torn down; otherwise one benchmark's state would reach the next.
void ResetSdk() {
  sdk::utils::Loom::ResetForTests();
  sdk::bridge::Mgr::ResetForTests();
  sdk::bridge::SdkTest::ResetForTests();
  sdk::bridge::DefaultProxy::ResetForTests();
  sdk::bridge::EmptyProxy::ResetForTests();
  sdk::bridge::SetAndroidBridgeFactory(nullptr);
  sdk::Sdk::ResetForTests();
}

// The fixture's own sorting of records; FillRecords turns each kind into a mode and a state. Paid,
// AutoPaid and LimitPaid all end as ProcessFinish and differ in mode.
enum class Kind { Activating, Verifying, Processing, Paid, AutoPaid, AutoSubmitting, AutoFailed, LimitPaid };

// The cash-out presenter in the main scene, on the stepped clock, with the player's records
// and limited-time rounds loaded as they would be from the store. Everything is undone on
// destruction.
class CashoutWorld {
 public:
  // Builds the world from the bottom up: clock, settings and store, then the scripted game, then
  // the stored records, and the presenter last. If the temp folder can't be made it returns early
  // with _ok still false, and the destructor then runs on a world that was not set up.
  CashoutWorld() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "reelbench-cashout-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return;
    _dir = tmpl;
    // kNow is in seconds and the clock takes milliseconds. A virtual clock does not run on with
    // real time, so a long measurement can't carry a record past a deadline.
    engine::Clock::UseVirtual(kNow * 1000);
    engine::Application::Instance().Reset();
    engine::Platform::ResetForTests();
    ResetSdk();
    engine::Settings::Clear();
    engine::Settings::Set("sdk.test_host", "http://127.0.0.1:1");  // a closed local port
    SUtil::IsLog = false;
    engine::PlayerPrefs::Open(_dir + "/prefs.db");
    test::ResetCashoutState();
    _lua = std::make_unique<engine::lua::State>();
    test::LoadScriptedGame(*_lua);
    _lua->DoString(kBalances, "balances");
    // Gives the scripts the same time as the engine's clock, so the two sides agree on the age of
    // a record.
    _lua->DoString("player.time = " + std::to_string(kNow), "clock");
    Master::SPlayer::Init();
    sdk::bridge::DefaultProxy::SetTestJson({{"real_withdrawl", kAutoItems}, {"real_withdrawal_limit", kAutoLimits}});
    json core = {{"redeem", RedeemConfig()}};
    Master::SPlayer::player.Get<engine::lua::LuaRef>("coreConfig").Set("redeemJsonStr", core.dump());

    // The stored records, in place before the presenter reads them.
    auto& data = Master::SDataManager::GetOption<SRedeem::SRedeemData>()->data;
    // Both are references into the data manager's own options, so what FillRecords writes is what
    // the presenter finds there.
    auto& bonus = Master::SDataManager::GetOption<SRedeem::SRedeemLimitBonusData>()->data;
    FillRecords(data, bonus);

    _presenter = P::Instance();
    _presenter->OnInit();
    _presenter->OnEnter();
    _presenter->OnEnterMainScene();
    _presenter->curPageId = 1;  // the dialog is open on the first page
    // The setup counts as good only when the automatic and limited-time features are both on and
    // the presenter still holds exactly 1,000 records. A config that switched a feature off would
    // otherwise make the timings look better than they are.
    _ok = _presenter->isValid() && _presenter->isAutoCashOut() && _presenter->isLimitTimeMode() &&
          static_cast<int>(_presenter->data().recordList.size()) == kRecords;
  }

  // Takes the world down from the top. The presenter goes first, both this reference and the
  // singleton's, while the Lua state and the data manager still exist; the scripted game is
  // forgotten before its state is destroyed; and the store is closed before its folder is removed.
  ~CashoutWorld() {
    _presenter.reset();
    P::DropInstance();
    Master::SDataManager::Reset();
    test::ForgetScriptedGame();
    _lua.reset();
    currency::Currency::ResetForTests();
    sdk::bridge::DefaultProxy::SetTestJson(json::object());
    ResetSdk();
    engine::PlayerPrefs::Close();
    engine::Settings::Clear();
    engine::Application::Instance().Reset();
    engine::Platform::ResetForTests();
    std::error_code ec;
    if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
  }

  // Has to be checked before presenter(), which dereferences a null pointer when the setup
  // returned early.
  bool ok() const { return _ok; }
  SRedeem::SRedeemPresenter& presenter() { return *_presenter; }

  // A copy of the states in list order, so that two snapshots can be compared to show whether a
  // tick moved a record.
  std::vector<SRedeemState> States() const {
    std::vector<SRedeemState> out;
    for (const auto& r : _presenter->data().recordList) out.push_back(r.state);
    return out;
  }

 private:
  using P = SRedeem::SRedeemPresenter;

  // A player of about two months: mostly paid records, a queue, some waiting out verification,
  // some doing unlock tasks, automatic payouts of current and retired activities, and cashed-out
  // limited-time rounds. No record can move at the benchmark's fixed game time.
  static void FillRecords(SRedeem::SRedeemData& data, SRedeem::SRedeemLimitBonusData& bonus) {
    std::vector<Kind> kinds;
    auto add = [&](Kind k, int n) { kinds.insert(kinds.end(), static_cast<size_t>(n), k); };
    add(Kind::Activating, 100);
    add(Kind::Verifying, 100);
    add(Kind::Processing, 150);
    add(Kind::AutoPaid, 48);
    add(Kind::AutoSubmitting, 6);
    add(Kind::AutoFailed, 6);
    add(Kind::LimitPaid, 100);
    // Paid fills up the rest. The kinds above sum to 510, so this adds 1000 - 510 - 3 = 487, and
    // the three pushed after the shuffle bring the total to kRecords.
    add(Kind::Paid, kRecords - static_cast<int>(kinds.size()) - 3);
    // The fixed seed gives the same mix and the same random times on each run with the same
    // standard library, so results can be compared between runs.
    std::mt19937 rng(20260101);
    std::shuffle(kinds.begin(), kinds.end(), rng);
    // The current automatic items, one record each, are the latest.
    kinds.push_back(Kind::AutoPaid);
    kinds.push_back(Kind::AutoSubmitting);
    kinds.push_back(Kind::AutoFailed);

    data.allAdPlay = 25;
    data.loginDay = 60;
    data.payAccounts["PayPal"] = "player@example.com";
    data.payUseNames["PayPal"] = "Pat Player";
    data.pageAppNames["1"] = "PayPal";
    data.accountEditCount = 3;

    // One hour to 1440 hours, which is 60 days, the same span as loginDay above and firstLoginTime
    // below.
    std::uniform_int_distribution<int> hours(1, 24 * 60);
    std::uniform_real_distribution<float> ratio(0.0f, 1.0f);
    const char* apps[] = {"PayPal", "Amazon", "CashApp"};
    int retiredActivity = 0;
    int limitRound = 0;
    for (size_t i = 0; i < kinds.size(); ++i) {
      SRedeemRecordData r;
      r.id = static_cast<int>(i) + 1;
      r.cashApp = apps[i % 3];
      r.account = "player" + std::to_string(i % 7) + "@example.com";
      r.userName = "Pat Player";
      r.mode = SRedeemMode::Normal;
      r.costType = 1;
      r.createTime1 = r.createTime = kNow - 3600LL * hours(rng);
      // True for the three records pushed after the shuffle: with 1,000 kinds, i is 997, 998 or
      // 999.
      const bool last = i + 3 >= kinds.size();
      switch (kinds[i]) {
        case Kind::Activating: {
          static const int ids[] = {2, 3, 4, 6};
          r.redeemId = ids[i % 4];
          r.state = SRedeemState::Activating;
          // The first three numbers of a task repeat the item's taskList in RedeemConfig, with 0
          // where the config gives only two: [1,5] becomes 1, 5, 0.
          if (r.redeemId == 2) r.taskList = {{1, 5, 0, 0, 2}, {3, 200, 1, 4950, 1}};
          if (r.redeemId == 3) r.taskList = {{1, 10, 0, 0, 2}, {2, 3, 1, 59, 1}};
          if (r.redeemId == 4) r.taskList = {{3, 1000, 1, 4800, 1}, {1, 20, 0, 0, 0}};
          if (r.redeemId == 6) r.taskList = {{1, 30, 0, 0, 1}, {2, 7, 1, 0, 0}, {3, 3000, 1, 0, 0}};
          break;
        }
        case Kind::Verifying: {
          static const int ids[] = {2, 3, 6, 7};
          r.redeemId = ids[i % 4];
          r.state = SRedeemState::Verifying;
          // The same days as in RedeemConfig: 3, 7, 14 and 2 for items 2, 3, 6 and 7. With the
          // shortest wait at two days and one hour gone, verification is not over at kNow.
          r.verifyDay = r.redeemId == 2 ? 3 : r.redeemId == 3 ? 7 : r.redeemId == 6 ? 14 : 2;
          r.createTime2 = kNow - 3600;  // an hour in
          break;
        }
        case Kind::Processing: {
          static const int ids[] = {3, 4, 6, 7};
          r.redeemId = ids[i % 4];
          r.state = SRedeemState::Processing;
          // Again the config's values: queue 2, 5, 10 and 1 for items 3, 4, 6 and 7.
          r.queueId = r.redeemId == 3 ? 2 : r.redeemId == 4 ? 5 : r.redeemId == 6 ? 10 : 1;
          r.createTime3 = r.createTime1 + 3600;
          r.queueRatio = ratio(rng);
          r.redState = static_cast<int>(i % 2);
          break;
        }
        case Kind::Paid: {
          static const int ids[] = {2, 3, 4, 6, 7};
          r.redeemId = ids[i % 5];
          r.state = SRedeemState::ProcessFinish;
          r.createTime3 = r.createTime1 + 86400;
          break;
        }
        case Kind::AutoPaid:
        case Kind::AutoSubmitting:
        case Kind::AutoFailed: {
          r.mode = SRedeemMode::AutoCash;
          // The last three records get 201, 202 and 203, the current ids in kAutoItems: for i =
          // 997 the sum is 201 + 997 + 3 - 1000 = 201. The other 60 automatic records count up
          // from 1, so they belong to activities that are no longer offered.
          r.activityId = last ? 201 + static_cast<int>(i + 3 - kinds.size()) : ++retiredActivity;
          r.redeemId = r.activityId + SRedeem::kAutoCashRedeemIdOffset;
          r.state = kinds[i] == Kind::AutoPaid         ? SRedeemState::ProcessFinish
                    : kinds[i] == Kind::AutoSubmitting ? SRedeemState::Submitting
                                                       : SRedeemState::Failure;
          if (r.state == SRedeemState::ProcessFinish) r.createTime4 = r.createTime1 + 600;
          if (r.state == SRedeemState::Failure) {
            r.failedTime = r.createTime1 + 600;
            r.redState = 2;
          }
          break;
        }
        case Kind::LimitPaid: {
          r.redeemId = 1;
          r.mode = SRedeemMode::LimitTime;
          // Links the record to the finished round built next, which carries the same number.
          // Rounds are numbered from 1 in record order, so the 100 LimitPaid records use 1 to 100.
          r.limitBonusId = ++limitRound;
          r.state = SRedeemState::ProcessFinish;
          SRedeem::SRedeemLimitBonusItemData round;
          round.bonusId = limitRound;
          round.state = 3;
          // The round ran for the day that ended when the record was created, so endTime -
          // startTime equals limitTime.
          round.startTime = r.createTime1 - 86400;
          round.endTime = r.createTime1;
          round.limitTime = 86400;
          round.rewardValue = 20000 + 100LL * limitRound;
          // Taken from the round once its fields are filled in, so that the record and its round
          // agree on the amount.
          r.cashValue = round.cashValue();
          bonus.finishItemList.push_back(round);
          break;
        }
      }
      data.recordList.push_back(std::move(r));
    }
    // Three finished rounds with cash waiting to be cashed out, then the collecting one.
    for (int k = 0; k < 3; ++k) {
      SRedeem::SRedeemLimitBonusItemData round;
      round.bonusId = ++limitRound;
      round.state = 2;
      // The three rounds start four, three and two days before kNow and last a day each, so the
      // latest ended a day ago. They continue the numbering with 101 to 103.
      round.startTime = kNow - 86400LL * (4 - k);
      round.endTime = round.startTime + 86400;
      round.limitTime = 86400;
      round.rewardValue = 15000;
      bonus.finishItemList.push_back(round);
    }
    SRedeem::SRedeemLimitBonusItemData cur;
    cur.bonusId = ++limitRound;
    cur.state = 1;
    // One hour into a round of 86400 seconds, so 23 hours are left and it can't end at the fixed
    // game time.
    cur.startTime = kNow - 3600;
    cur.limitTime = 86400;
    cur.rewardValue = 35000;
    cur.instantCash = 5;
    bonus.curItem = cur;
    bonus.globalId = limitRound;
    bonus.cashOutCount = limitRound - 1;
    bonus.firstLoginTime = kNow - 86400LL * 60;
    bonus.guide = 2;
    // Record ids are i + 1, so this is the highest id in use, 1000.
    data.globalRecordId = static_cast<int>(kinds.size());
  }

  std::string _dir;
  // Declared before _presenter, so member destruction too would release the presenter first.
  std::unique_ptr<engine::lua::State> _lua;
  std::shared_ptr<P> _presenter;
  bool _ok = false;
};

// Network check, every record's state machine, the limited-time bonus and the payout queue.
// Target: under 1 ms with 1,000 records.
void BM_CashoutOnSecondTick1000Records(benchmark::State& state) {
  CashoutWorld world;
  if (!world.ok()) return state.SkipWithError("cash-out world not set up");
  auto& p = world.presenter();
  // One tick outside the timing takes the first-call work, and the snapshot below is made after
  // it, so changes it makes are not counted as movement.
  p.OnSecondTick();  // warm
  const auto before = world.States();
  for (auto _ : state) p.OnSecondTick();
  // A tick that moved records would do different work from one iteration to the next, and the
  // average would describe no real tick. The run is then reported as an error instead of a figure.
  if (world.States() != before) return state.SkipWithError("records moved: the tick was not steady");
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_CashoutOnSecondTick1000Records)->Unit(benchmark::kMicrosecond);

// The cash-out page's cards.
void BM_CashoutGetRedeemShowList(benchmark::State& state) {
  CashoutWorld world;
  if (!world.ok()) return state.SkipWithError("cash-out world not set up");
  auto& p = world.presenter();
  // Builds the list once before the loop, for the card counter and to keep first-call work out of
  // the timing.
  size_t cards = p.GetRedeemShowList().size();
  for (auto _ : state) benchmark::DoNotOptimize(p.GetRedeemShowList());
  state.counters["cards"] = static_cast<double>(cards);
}
BENCHMARK(BM_CashoutGetRedeemShowList)->Unit(benchmark::kMicrosecond);

// The history's cards.
void BM_CashoutGetRecordShowList(benchmark::State& state) {
  CashoutWorld world;
  if (!world.ok()) return state.SkipWithError("cash-out world not set up");
  auto& p = world.presenter();
  size_t cards = p.GetRecordShowList().size();
  for (auto _ : state) benchmark::DoNotOptimize(p.GetRecordShowList());
  state.counters["cards"] = static_cast<double>(cards);
}
BENCHMARK(BM_CashoutGetRecordShowList)->Unit(benchmark::kMicrosecond);

// One whole write of the player's record at once (JSON, Base64, preference); with 1 the store is also made
// durable, as the frame after a cash-out does.
void BM_CashoutSaveRedeemData(benchmark::State& state) {
  // The argument picks the variant: 0 measures SaveData alone, 1 adds PlayerPrefs::Save in each
  // iteration.
  const bool flush = state.range(0) != 0;
  CashoutWorld world;
  if (!world.ok()) return state.SkipWithError("cash-out world not set up");
  auto* option = Master::SDataManager::GetOption<SRedeem::SRedeemData>();
  for (auto _ : state) {
    Master::SDataManager::SaveData(option);
    if (flush) engine::PlayerPrefs::Save();
  }
  // Read back from the store after the loop, so it is the length of the encoded text and not of
  // the records in memory.
  state.counters["bytes_saved"] = static_cast<double>(engine::PlayerPrefs::GetString(option->name).size());
}
BENCHMARK(BM_CashoutSaveRedeemData)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The main thread's share of the frame that saves the player's record after a change (a copy
// handed to the record store's writer thread), with the world's records taken range(0) times.
// The writer is waited for outside the timing.
void BM_CashoutFrameSaveRedeemData(benchmark::State& state) {
  CashoutWorld world;
  if (!world.ok()) return state.SkipWithError("cash-out world not set up");
  auto* option = Master::SDataManager::GetOption<SRedeem::SRedeemData>();
  auto& list = option->data.recordList;
  // A copy, because the loop below appends to list: walking list itself while pushing to it would
  // invalidate the iterators.
  const auto one = list;
  for (int64_t k = 1; k < state.range(0); ++k) {
    for (auto r : one) {
      // Shifts each copy's ids by a whole multiple of the original count, so they stay unique:
      // round k = 1 gives 1001 to 2000, and with the argument 10 the list ends at 10,000 records.
      r.id += static_cast<int>(k * one.size());
      list.push_back(std::move(r));
    }
  }
  for (auto _ : state) {
    // Marked again in each iteration, since the frame being measured is one that follows a change
    // to the record.
    option->SetDirty(true);
    Master::SDataManager::Instance()->Update();
    // Waiting here keeps one iteration's write from running into the next, where it would compete
    // with the part being measured.
    state.PauseTiming();
    Master::SDataManager::WaitForWrites();
    state.ResumeTiming();
  }
  state.counters["records"] = static_cast<double>(list.size());
  state.counters["bytes_saved"] = static_cast<double>(engine::PlayerPrefs::GetString(option->name).size());
}
// The count is fixed because the library otherwise picks it from the measured time, which leaves
// out the paused wait; a short timed part with a long wait would then run for a very long time.
BENCHMARK(BM_CashoutFrameSaveRedeemData)->Arg(1)->Arg(10)->Iterations(30)->Unit(benchmark::kMicrosecond);

}  // namespace
