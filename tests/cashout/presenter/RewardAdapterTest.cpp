// The reward adapter over the scripts' "game" table, and the choice of adapter.
#include "PresenterFixture.h"

#include <stdexcept>

#include "cashout/SRedeemRewardAdapter.h"

namespace {

using nlohmann::json;
using SRedeem::SRewardAdapter;
using test::Item;

// Checks how the reward adapter turns item types into reads and takes on the scripts' game table,
// and which adapter a presenter ends up with. The first tests call the fixture's own adapter
// directly; the later ones fill the static adapter registry and let the presenter choose from it
// in OnInit. That registry outlives a test, so TearDown rebuilds it.
class RewardAdapterTest : public test::PresenterTest {
 protected:
  // Each pass removes the first entry by name until the list is empty. Without this, a fake
  // adapter registered by one test would be chosen by presenters in the next.
  void TearDown() override {
    // Leave the registry as the host has it.
    while (!SRewardAdapter::RegisteredAdapters().empty())
      SRewardAdapter::UnregisterAdapter(SRewardAdapter::RegisteredAdapters().front().first);
    SRedeem::SRedeemRewardAdapter::Register();
    PresenterTest::TearDown();
  }
  // Built before SetUp loads the game table, so it has to look the table up on each call; the
  // tests rely on this when they change or remove game.
  SRedeem::SRedeemRewardAdapter adapter;
};

TEST_F(RewardAdapterTest, BalancesTakesAndTexts) {
  Lua("game:SetCash(1.5); game.coin = 40; game.chip = 7; game.spinCount = 12");
  struct Count {
    int type;
    double value;
  };
  // Types 1, 2 and 4 read dollar, coin and chip; 3 and 9 have no balance here and count as 0.
  for (const Count& c : {Count{1, 1.5}, Count{2, 40}, Count{4, 7}, Count{3, 0}, Count{9, 0}})
    EXPECT_EQ(adapter.GetCount(c.type), c.value) << c.type;

  struct Cost {
    int type;
    double target;
    Code expected;
    const char* scriptCall;  // what game.costs records, "" for no call
  };
  // The rows share one balance, so their order matters: 2 is refused against 1.5 dollars, then 1
  // is taken and 0.5 remains. Taking all 7 chips is allowed, as a balance equal to the target is
  // enough. Types 3 and 9 are refused without calling the script.
  const Cost costs[] = {
      {3, 1, Code::NotEnoughAmazonCard, ""},       {9, 1, Code::NotEnough, ""},
      {1, 2, Code::NotEnoughCash, "Dollar:2.0:2"}, {1, 1, Code::Ok, "Dollar:1.0:2"},
      {2, 50, Code::NotEnoughGold, "Coin:50.0:2"}, {4, 7, Code::Ok, "Chip:7.0:2"},
  };
  for (const auto& c : costs) {
    // Cleared for each row, so costs[1] can only be this row's call; a missing entry becomes the
    // empty text.
    Lua("game.costs = {}");
    EXPECT_EQ(adapter.CostCount(c.type, c.target, 2), c.expected) << c.type << " " << c.target;
    EXPECT_EQ(LuaText("game.costs[1] or ''"), c.scriptCall);
  }
  EXPECT_EQ(LuaText("game.dollar"), "0.5");
  EXPECT_EQ(LuaText("game.chip"), "0.0");

  struct Text {
    int type;
    double value;
    const char* text;
  };
  // Fractions are cut, not rounded: 12.9 gives 12, and 1.23456 gives 1.234 where rounding would
  // give 1.235.
  for (const Text& t : {Text{1, 1.5, "$1.50"}, Text{2, 12.9, "12G"}, Text{4, 3, "3C"}, Text{5, 1.23456, "1.234"}})
    EXPECT_EQ(adapter.GetItemString(t.type, t.value), t.text) << t.type;
  EXPECT_EQ(adapter.GetItemIcon(1), "ui://Main/paypal_symbol_icon");
  EXPECT_EQ(adapter.GetItemIcon(4), "ui://Main/筹码");
  EXPECT_EQ(adapter.GetItemIcon(2), "ui://SRedeem/icon_item_type_2");
  EXPECT_EQ(adapter.GetPageItemIcon(3), "ui://SRedeem/icon_item_type_3");

  adapter.AddCount(1, 0.25);
  adapter.AddTaskValue(3);
  EXPECT_EQ(adapter.GetCount(1), 0.75);
  EXPECT_EQ(adapter.GetTaskValue(), 15);
  // 5000 atoms match the 0.5 dollars left by the takes; the 0.25 added through AddCount is not in
  // them.
  EXPECT_EQ(adapter.GetCashAtomCount(), 5000);  // atoms follow only the script's own changes
  EXPECT_TRUE(adapter.IsNotEnoughCode(Code::NotEnoughChip));
  EXPECT_FALSE(adapter.IsNotEnoughCode(Code::NotEnough));
  EXPECT_FALSE(adapter.allowOpenSWheel());
}

// A script error in a take is logged and reported as not enough: nothing is created.
TEST_F(RewardAdapterTest, ScriptFailuresAreContained) {
  Lua("game.CostValue = nil; game.dollar = nil");
  EXPECT_EQ(adapter.CostCount(1, 1, 2), Code::NotEnoughCash);
  EXPECT_EQ(adapter.GetCount(1), 0);
  EXPECT_TRUE(log.Contains("RewardAdapter->CostValue", engine::LogType::Error));
  // With no game table to format the amount, the text falls back to the bare number.
  Lua("player.game = nil");
  EXPECT_EQ(adapter.GetItemString(1, 2), "2");
  EXPECT_EQ(adapter.GetCashAtomCount(), 0);
}

TEST_F(RewardAdapterTest, CashChangesAreRelayedWhileTheAdapterLives) {
  std::vector<std::pair<int, int64_t>> got;
  // Held by pointer so it can be destroyed halfway: the notification sent after the reset must not
  // reach got.
  auto temp = std::make_unique<SRewardAdapter>();
  temp->AddCashUpdateListener("k", [&](int way, int64_t delta) { got.emplace_back(way, delta); });
  Lua("game:Notify(1, -2500); game:Notify(0, 7)");
  temp.reset();
  Lua("game:Notify(2, 1)");
  EXPECT_EQ(got, (std::vector<std::pair<int, int64_t>>{{1, -2500}, {0, 7}}));
}

// Each registered adapter is created in turn; the last one made is kept.
TEST_F(RewardAdapterTest, PresenterKeepsTheLastAdapterCreated) {
  // 1000 cannot be mistaken for the 2 dollars that the game-backed adapters report.
  struct Fake : SRewardAdapter {
    double GetCount(int) override { return 1000; }
  };
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, SRewardAdapter::Factory>> registry;
    double count;  // GetCount(1) through the chosen adapter
    const char* logged;
  };
  // When the last factory throws, the error is logged with its name and the adapter made before it
  // stays in use. An empty registry falls back to the default adapter, which still reads the 2
  // dollars from game.
  const Case cases[] = {
      {"fake last",
       {{"base", [] { return std::make_unique<SRedeem::SRedeemRewardAdapter>(); }},
        {"fake", [] { return std::make_unique<Fake>(); }}},
       1000,
       nullptr},
      {"failing last",
       {{"fake", [] { return std::make_unique<Fake>(); }},
        {"broken", []() -> std::unique_ptr<SRewardAdapter> { throw std::runtime_error("boom"); }}},
       1000,
       "create RewardAdapter failed: broken, boom"},
      {"none", {}, 2, "没有找到RewardAdapter的子类，使用默认"},
  };
  Lua("game:SetCash(2)");
  for (const auto& c : cases) {
    while (!SRewardAdapter::RegisteredAdapters().empty())
      SRewardAdapter::UnregisterAdapter(SRewardAdapter::RegisteredAdapters().front().first);
    for (const auto& [name, f] : c.registry) SRewardAdapter::RegisterAdapter(name, f);
    log.Clear();
    // Made directly, not through Instance, so each case runs OnInit on a new presenter and chooses
    // again from its own registry.
    presenter = std::make_shared<P>();
    presenter->OnInit();
    EXPECT_EQ(presenter->rewardAdapter()->GetCount(1), c.count) << c.name;
    if (c.logged) { EXPECT_TRUE(log.Contains(c.logged)) << c.name; }
    presenter.reset();
    // Drops the data kept by this presenter so the next case does not start from it.
    Master::SDataManager::Reset();
  }
}

// With an adapter that opens the wheel, a queued item with tasks skips to paid once an earlier
// such record exists.
TEST_F(RewardAdapterTest, OpenWheelLetsQueuedItemsSkipTheQueue) {
  struct Wheel : SRedeem::SRedeemRewardAdapter {
    bool allowOpenSWheel() const override { return true; }
  };
  SRedeem::SRedeemRewardAdapter::Register();  // the host's adapter first: the last one made is kept
  SRewardAdapter::RegisterAdapter("wheel", [] { return std::make_unique<Wheel>(); });
  Lua("game:SetCash(10)");
  auto item = Item(1, 1, 1.0, 1.0);
  item["queueId"] = 1;
  item["repeat"] = -1;
  // One ad is asked for and none has been watched, so the first record waits in Activating. The
  // second finds that earlier record and goes straight to ProcessFinish, past both task and queue.
  item["taskList"] = json::array({json::array({1, 1})});
  Start(json{{"itemList", {item}}});
  ASSERT_EQ(Redeem(1), Code::Ok);
  ASSERT_EQ(Redeem(1), Code::Ok);
  EXPECT_EQ(States(), (std::vector<State>{State::Activating, State::ProcessFinish}));
  EXPECT_EQ(presenter->data().recordList[1].redState, 1);
  EXPECT_TRUE(presenter->GetShowEntry(1, 0, 0)->allowShowZeroTips);
}

TEST_F(RewardAdapterTest, ReturnCashEffectCompletesAtOnce) {
  bool done = false;
  // No frame runs before the check, so the callback has to be called inside PlayReturnCashAni
  // itself.
  adapter.PlayReturnCashAni(1, nullptr, [&] { done = true; });
  EXPECT_TRUE(done);
}

}  // namespace
