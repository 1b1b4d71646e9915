// The limited-time full-return bonus: picking the item, rounds aligned to periods, collection,
// early amounts, return mode with carry-over and take-back, cashing out and returning rounds.
#include <gtest/gtest.h>

#include "PayoutFixture.h"
#include "currency/PayApp.h"
#include "engine/crypto/Base64.h"
#include "support/LogCapture.h"

namespace {

using SRedeem::ResultCode;
using SRedeem::SRedeemLimitBonusItemData;
using SRedeem::SRedeemMode;
using SRedeem::SRedeemState;

// Two log lines expected in LogLinesOnlyWithLoggingOn spell this id out as 7, so changing it here
// means changing them too. It must also stay different from the id 1 that Config uses.
constexpr int kItem = 7;

// A returnFactor above 0 puts the item in return mode, and 0 leaves it a plain limited-time item.
// cashValue is the payout and target the amount a return round must collect. The game counts cash
// in atoms, 10000 to 1.0, so these are 10000 and 12000 atoms. limitTime is in seconds.
nlohmann::json Item(double returnFactor, const char* instantList = "", int limitTime = 3600) {
  return {{"id", kItem},
          {"costType", 1},
          {"cashValue", 1.0},
          {"target", 1.2},
          {"limitTime", limitTime},
          {"returnFactor", returnFactor},
          {"instantList", instantList},
          {"pageId", 2}};
}
// Item 1 comes first but has no limitTime, so the bonus skips it and picks the item passed in.
// That item sits on page 2, which is why the finger checks ask about page 2.
nlohmann::json Config(const nlohmann::json& item) {
  return {{"itemList", {{{"id", 1}, {"costType", 1}, {"cashValue", 5.0}, {"target", 5.0}, {"pageId", 1}}, item}},
          {"pageIdList", {1, 2}}};
}

class LimitBonusTest : public test::PayoutTest {
 protected:
  // Starts the presenter and the first round now.
  SRedeem::SRedeemLimitBonus& StartRound(const nlohmann::json& item) {
    Start(Config(item));
    EXPECT_EQ(bonus().StartNewRoundItem(0, 0), 0);
    return bonus();
  }
  // Needs a started round, because curItem is dereferenced unchecked. Ending a round puts the next
  // one in its place, so call this again afterwards and save the old bonusId beforehand.
  SRedeemLimitBonusItemData& Cur() { return *bonus().data().curItem; }
  const std::vector<SRedeemLimitBonusItemData>& Finished() { return bonus().data().finishItemList; }
  // Lets the round's time run out and runs the per-second check.
  void EndByTime() {
    // The clock moves by what is left of the round, not by a whole limitTime, so this also works
    // after time has passed: 10 seconds into a 3600 second round it advances 3590. The tick then
    // falls exactly on the end, which already counts as over.
    Advance(static_cast<double>(Cur().startTime + Cur().limitTime - Now()));
    bonus().OnSecondTick();
  }
  // Sums the scripted game's list of takes for one way: 1 is the bonus's take at cash-out, 2 the
  // take-back of a failed return round. The sum covers the whole test, not just the latest round.
  int64_t TakenWith(int way) {
    return LuaInt("(function() local s = 0 for _, c in ipairs(game.takes) do if c.way == " + std::to_string(way) +
                  " then s = s + c.atoms end end return s end)()");
  }
};

TEST_F(LimitBonusTest, FirstCashItemWithALimitTimeIsPickedOnlyOnNormalFirstPage) {
  struct Case {
    const char* name;
    nlohmann::json pageModes;
    nlohmann::json items;
    int expected;  // picked id, 0 for none
  } cases[] = {
      {"first match wins",
       nullptr,
       {{{"id", 3}, {"costType", 2}, {"limitTime", 60}},
        {{"id", 4}, {"costType", 1}, {"limitTime", 60}},
        {{"id", 5}, {"costType", 1}, {"limitTime", 30}}},
       4},
      {"no limit time", nullptr, {{{"id", 3}, {"costType", 1}}}, 0},
      {"first page normal", {0, 1}, {{{"id", 6}, {"costType", 1}, {"limitTime", 60}}}, 6},
      {"first page mini", {1, 0}, {{{"id", 6}, {"costType", 1}, {"limitTime", 60}}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json config = {{"itemList", c.items}};
    // The key is added only when a case has modes, so the null cases run with pageModeList absent
    // rather than set to null.
    if (!c.pageModes.is_null()) config["pageModeList"] = c.pageModes;
    auto& p = Fresh(config);
    const auto* item = bonus().redeemItemConfig();
    EXPECT_EQ(item != nullptr ? item->id : 0, c.expected);
    EXPECT_EQ(bonus().isLimitTimeMode(), c.expected != 0);
    if (c.expected != 0) { EXPECT_EQ(p.GetRedeemMode(c.expected), SRedeemMode::LimitTime); }
  }
}

// Periods are counted from the first login, not from the clock hour. With a login at 10:00 and a
// 3600 second limit, finishing 9000 seconds later has passed two whole periods, so the next round
// starts at 7200. A timeWay of 1 starts it at the current time instead.
TEST_F(LimitBonusTest, RoundsStartAlignedToWholePeriodsUnlessTimeWayIsSet) {
  const int64_t tenOClock = test::EngineTest::kStartMillis / 1000 + 10 * 3600;
  struct Case {
    int64_t at;
    int timeWay;
    int64_t expectedStart;
  } cases[] = {
      {tenOClock + 9000, 0, tenOClock + 7200},    // 12:30 -> 12:00
      {tenOClock + 9000, 1, tenOClock + 9000},    // 12:30 -> 12:30
      {tenOClock + 10800, 0, tenOClock + 10800},  // 13:00 -> 13:00
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at - tenOClock);
    // The clock must be set before Fresh, since firstLoginTime is taken from it and is the base of
    // the alignment.
    SetTime(tenOClock);
    Fresh(Config(Item(0)));
    ASSERT_EQ(bonus().StartNewRoundItem(0, 0), 0);
    EXPECT_EQ(bonus().data().firstLoginTime, tenOClock);
    EXPECT_EQ(Cur().startTime, tenOClock);
    SetTime(c.at);
    bonus().FinishCollect(c.timeWay);
    EXPECT_EQ(Cur().state, 1);
    EXPECT_EQ(Cur().startTime, c.expectedStart);
  }
}

TEST_F(LimitBonusTest, CashChangesOtherThanTheBonusesOwnAreCollected) {
  // Cash has to be there before the round starts, because the first round takes over the player's
  // balance at that moment.
  Lua("game:SetCash(30000)");
  StartRound(Item(0));
  EXPECT_EQ(Cur().rewardValue, 30000);  // the very first round starts with the player's whole cash
  Lua("game:Earn(5000)");
  Lua("game:Notify(1, -7000)");   // the bonus's own take at cash-out
  Lua("game:Notify(2, -40000)");  // a normal cash-out: never below 0
  EXPECT_EQ(Cur().rewardValue, 0);
  // Counting goes on from 0, not from the shortfall left by the large cash-out, so 1234 earned
  // gives exactly 1234.
  Lua("game:Earn(1234)");
  EXPECT_EQ(bonus().curCollectValueAtom(), 1234);
  Lua("player.openMoney = false");
  Lua("game:Earn(1000)");
  EXPECT_EQ(Cur().rewardValue, 1234);
}

// The target is 12000 atoms and the payout 10000. At 11999 the round continues; one more atom ends
// it before its time. The finished round keeps 10000 and the remaining 2000 opens the next one.
TEST_F(LimitBonusTest, ReturnModeReachingTheTargetKeepsThePayoutAndCarriesTheRest) {
  StartRound(Item(0.5));
  EXPECT_TRUE(bonus().isReturnMode());
  const int firstId = Cur().bonusId;
  Lua("game:Earn(11999)");
  bonus().OnSecondTick();
  EXPECT_EQ(Cur().bonusId, firstId) << "below the target the round goes on";
  // Separates the two start times: the next round must start at the current moment, not at the
  // first round's start, where a whole-period alignment would put it.
  Advance(10);
  Lua("game:Earn(1)");
  bonus().OnSecondTick();
  ASSERT_EQ(Finished().size(), 1u);
  EXPECT_EQ(Finished()[0].bonusId, firstId);
  EXPECT_EQ(Finished()[0].returnState, 2);
  EXPECT_EQ(Finished()[0].rewardValue, 10000);
  EXPECT_EQ(Cur().rewardValue, 2000);
  EXPECT_EQ(Cur().startTime, Now());
  EXPECT_EQ(Cur().bonusId, firstId + 1);
  EXPECT_EQ(CashAtoms(), 12000) << "reaching the target takes nothing";
  EXPECT_TRUE(presenter->eventState.limitNewRound);
}

// As a float, 0.7 is slightly less than 0.7. Multiplied by 10000 in float it rounds to 7000, but
// widened to double first it gives about 6999.9999, which truncates to 6999. The carry-over is
// then 7500 - 7000 = 500.
TEST_F(LimitBonusTest, CarryOverMultipliesTheItemPayoutAsFloat) {
  auto item = Item(0.5);
  item["cashValue"] = 0.7;
  item["target"] = 0.7;
  StartRound(item);
  Lua("game:Earn(7500)");
  bonus().OnSecondTick();
  ASSERT_EQ(Finished().size(), 1u);
  EXPECT_EQ(Finished()[0].rewardValue, 7000);  // 6999 in double
  EXPECT_EQ(Cur().rewardValue, 500);
}

// The round ends at 4000, short of 12000, so all 4000 is taken back and half of it, 2000, waits to
// be returned. returnState goes from 3 (failed, waiting) to 4 once returned, and
// UpdateReturnCompleteItems moves it to 5.
TEST_F(LimitBonusTest, FailedReturnRoundIsTakenBackAndReturnsItsShareOnce) {
  StartRound(Item(0.5));
  Lua("game:Earn(4000)");
  EndByTime();
  ASSERT_EQ(Finished().size(), 1u);
  const int id = Finished()[0].bonusId;
  EXPECT_EQ(Finished()[0].returnState, 3);
  EXPECT_EQ(TakenWith(2), 4000);
  EXPECT_EQ(CashAtoms(), 0);
  EXPECT_EQ(Cur().rewardValue, 0) << "the take-back is not collected by the next round";
  EXPECT_EQ(bonus().GetWaitReturnCashAtom(), 2000);
  EXPECT_EQ(bonus().DoRedeem(id, "a@b.c", "", "PayPal"), ResultCode::Error) << "a failed round cannot be cashed out";

  EXPECT_EQ(bonus().DoReturnCash(id), ResultCode::Ok);
  EXPECT_EQ(CashAtoms(), 2000);
  EXPECT_EQ(Finished()[0].returnState, 4);
  EXPECT_EQ(bonus().GetWaitReturnCashAtom(), 0);
  EXPECT_EQ(bonus().DoReturnCash(id), ResultCode::Error);
  EXPECT_EQ(bonus().DoReturnCash(id + 50), ResultCode::Error);
  EXPECT_EQ(CashAtoms(), 2000);
  bonus().UpdateReturnCompleteItems();
  EXPECT_EQ(Finished()[0].returnState, 5);
}

// The round still counts 4000 collected but the player holds only 1000. Nothing is taken, so
// nothing is owed, and the round goes straight to returnState 5 without passing through 3.
TEST_F(LimitBonusTest, FailedReturnRoundWhoseCashIsGoneHasNothingToReturn) {
  StartRound(Item(0.5));
  Lua("game:Earn(4000)");
  Lua("game:SetCash(1000)");  // spent without the bonus hearing of it
  EndByTime();
  ASSERT_EQ(Finished().size(), 1u);
  EXPECT_EQ(Finished()[0].returnState, 5);
  EXPECT_EQ(CashAtoms(), 1000);
  EXPECT_EQ(bonus().GetWaitReturnCashAtom(), 0);
  EXPECT_EQ(bonus().DoReturnCash(Finished()[0].bonusId), ResultCode::Error);
  EXPECT_EQ(CashAtoms(), 1000);
  EXPECT_FALSE(bonus().AllowShowFinger(2));
}

// The early amount is picked by the number of earlier rounds that collected cash, and stays on the
// last entry once the list runs out. Round 0 is empty, so round 1 still gets 0.5; rounds 2 and 3
// get 1 and 2, and round 4 stays at 2.
TEST_F(LimitBonusTest, EarlyAmountsFollowTheRoundsThatCollectedCash) {
  StartRound(Item(0, "0.5|1|2"));
  EXPECT_EQ(bonus().instantList(), (std::vector<double>{0.5, 1, 2}));
  const double expected[] = {0.5, 0.5, 1, 2, 2};
  const bool earns[] = {false, true, true, true, true};  // an empty round does not count
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Cur().instantCash, expected[i]);
    EXPECT_EQ(bonus().instantCash(), expected[i]);
    const int before = bonus().data().cashOutCount;
    if (earns[i]) Lua("game:Earn(100)");
    EndByTime();
    EXPECT_EQ(bonus().data().cashOutCount, before + (earns[i] ? 1 : 0));
  }
  EXPECT_EQ(Finished().size(), 4u);
}

// Return mode overrides the early amounts: although the item lists 0.5 and 1, the parsed list is
// empty, the index is -1 and the round's instantCash is 0.
TEST_F(LimitBonusTest, ReturnModeItemGetsNoEarlyAmounts) {
  StartRound(Item(0.5, "0.5|1"));
  EXPECT_TRUE(bonus().instantList().empty());
  EXPECT_EQ(bonus().instantIndex(), -1);
  EXPECT_EQ(bonus().redeemItemConfig()->instantList, "");
  EXPECT_EQ(Cur().instantCash, 0);
  EXPECT_EQ(presenter->GetItemConfig(kItem)->instantList, "");
}

// Start has already entered the main scene once, so these are the second and third entries. The
// amounts must not be added again each time.
TEST_F(LimitBonusTest, EnteringTheMainSceneAgainKeepsTheSameEarlyAmounts) {
  StartRound(Item(0, "0.5|1|2"));
  presenter->OnEnterMainScene();
  presenter->OnEnterMainScene();
  EXPECT_EQ(bonus().instantList(), (std::vector<double>{0.5, 1, 2}));
}

TEST_F(LimitBonusTest, EarlyCashOutEndsTheRoundTakesItsCashOnceAndPaysOnce) {
  StartRound(Item(0, "0.5|1"));
  const int id = Cur().bonusId;
  // The early amount 0.5 is 5000 atoms, so 4999 is one short and the next atom opens the cash-out.
  Lua("game:Earn(4999)");
  EXPECT_FALSE(bonus().allowCurItemFinger());
  EXPECT_EQ(bonus().DoRedeem(id, "a@b.c", "", "PayPal"), ResultCode::Error) << "below the early amount";
  Lua("game:Earn(1)");
  EXPECT_TRUE(bonus().allowCurItemFinger());
  EXPECT_TRUE(bonus().AllowShowFinger(2));
  EXPECT_FALSE(bonus().AllowShowFinger(1));
  EXPECT_EQ(presenter->DoRedeem(kItem, id, 0, "a@b.c", currency::PayApp::PayPal.get()), ResultCode::Ok);
  ASSERT_EQ(Finished().size(), 1u);
  EXPECT_EQ(Finished()[0].state, 3);
  EXPECT_EQ(TakenWith(1), 5000);
  EXPECT_EQ(CashAtoms(), 0);
  EXPECT_EQ(Cur().rewardValue, 0) << "the bonus's own take is not collected";
  EXPECT_EQ(Cur().instantCash, 1);
  ASSERT_EQ(presenter->data().recordList.size(), 1u);
  const auto& record = presenter->data().recordList[0];
  EXPECT_EQ(record.limitBonusId, id);
  EXPECT_DOUBLE_EQ(record.cashValue, 0.5);
  EXPECT_EQ(record.mode, SRedeemMode::LimitTime);
  EXPECT_EQ(record.account, "a@b.c");

  // Gives the player cash again, so the second attempt is refused because the round was already
  // paid and not for lack of money.
  Lua("game:Earn(9000)");
  EXPECT_EQ(bonus().DoRedeem(id, "a@b.c", "", "PayPal"), ResultCode::Error) << "paid once";
  EXPECT_EQ(presenter->data().recordList.size(), 1u);
  EXPECT_EQ(TakenWith(1), 5000);
}

// A round pays only in state 2 (finished, not cashed out) with returnState 0 (no return mode) or 2
// (target reached). Paying moves it to state 3, which blocks a second payment.
TEST_F(LimitBonusTest, OnlyFinishedRoundsThatReachedThePayoutAndWereNotCashedOutPay) {
  struct Case {
    int state, returnState;
    ResultCode expected;
  } cases[] = {
      {2, 0, ResultCode::Ok},    {2, 2, ResultCode::Ok},    {3, 0, ResultCode::Error}, {3, 2, ResultCode::Error},
      {2, 3, ResultCode::Error}, {2, 4, ResultCode::Error}, {2, 5, ResultCode::Error}, {2, 1, ResultCode::Error},
  };
  StartRound(Item(0.5));
  // Made-up rounds get ids from 101 up, so that they do not clash with the round StartRound
  // opened.
  int nextId = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + "/" + std::to_string(c.returnState));
    SRedeemLimitBonusItemData round;
    round.bonusId = ++nextId;
    round.state = c.state;
    round.returnState = c.returnState;
    round.rewardValue = 10000;
    // push_back stores a copy, so the local round keeps its old state; the result has to be read
    // back through GetFinishItemData.
    bonus().data().finishItemList.push_back(round);
    // Each case adds the round's full 10000, so a refusal cannot come from a lack of cash.
    Lua("game:SetCash(game.cashAtom + 10000)");
    const size_t records = presenter->data().recordList.size();
    const int64_t cash = CashAtoms();
    EXPECT_EQ(bonus().DoRedeem(round.bonusId, "a@b.c", "", "PayPal"), c.expected);
    const bool paid = c.expected == ResultCode::Ok;
    EXPECT_EQ(presenter->data().recordList.size(), records + (paid ? 1 : 0));
    EXPECT_EQ(CashAtoms(), cash - (paid ? 10000 : 0));
    EXPECT_EQ(bonus().GetFinishItemData(round.bonusId)->state, paid ? 3 : c.state);
    if (paid) { EXPECT_EQ(bonus().DoRedeem(round.bonusId, "a@b.c", "", "PayPal"), ResultCode::Error); }
  }
}

// Both cases use the same round, so their order matters: the refused attempt must leave it payable
// for the second. The round collected 8000, yet 3000 in hand is enough for the cash-out to go
// through.
TEST_F(LimitBonusTest, ARoundWhoseCashIsGoneCreatesNoRecord) {
  StartRound(Item(0));
  Lua("game:Earn(8000)");
  EndByTime();
  ASSERT_EQ(Finished().size(), 1u);
  const int id = Finished()[0].bonusId;
  struct Case {
    int64_t playerCash;
    ResultCode expected;
    int64_t taken;
  } cases[] = {
      {0, ResultCode::NotEnoughCash, 0},  // nothing left to take: nothing is paid
      {3000, ResultCode::Ok, 3000},       // what is left of the round is taken
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.playerCash);
    Lua("game:SetCash(" + std::to_string(c.playerCash) + ")");
    EXPECT_EQ(bonus().DoRedeem(id, "a@b.c", "", "PayPal"), c.expected);
    EXPECT_EQ(TakenWith(1), c.taken);
    EXPECT_EQ(presenter->data().recordList.size(), c.expected == ResultCode::Ok ? 1u : 0u);
  }
}

TEST_F(LimitBonusTest, ARoundThatEndsEmptyIsNotListed) {
  StartRound(Item(0.5));
  const int id = Cur().bonusId;
  EndByTime();
  EXPECT_TRUE(Finished().empty());
  EXPECT_EQ(bonus().data().cashOutCount, 0);
  EXPECT_EQ(Cur().bonusId, id + 1);
  EXPECT_EQ(Cur().state, 1);
}

// With no server time a round start fails with NetworkError. The guide start leaves
// needCheckStartCollect set, each tick tries again, and the flag clears once a round has started.
// With openMoney off the result is Error, even though the time is available.
TEST_F(LimitBonusTest, RoundsNeedServerTimeAndTheGuideStartRetriesEachSecond) {
  Lua("player.date.requestTimeOk = false");
  auto config = Config(Item(0));
  Start(config);
  EXPECT_EQ(bonus().StartNewRoundItem(0, 0), static_cast<int>(ResultCode::NetworkError));
  bonus().SetGuide(1);
  bonus().OnEnterMainScene();
  EXPECT_TRUE(bonus().needCheckStartCollect());
  bonus().OnSecondTick();
  EXPECT_FALSE(bonus().isStartCollect());
  Lua("player.date.requestTimeOk = true");
  bonus().OnSecondTick();
  EXPECT_TRUE(bonus().isStartCollect());
  EXPECT_FALSE(bonus().needCheckStartCollect());
  Lua("player.openMoney = false");
  EXPECT_FALSE(bonus().isLimitTimeMode());
  EXPECT_EQ(bonus().StartNewRoundItem(0, 0), static_cast<int>(ResultCode::Error));
}

TEST_F(LimitBonusTest, RoundsResumeAfterARestartAndEndOnTheFirstCheck) {
  StartRound(Item(0.5));
  Lua("game:Earn(3000)");
  const int id = Cur().bonusId;
  // Update hands the changed data to the writer and WaitForWrites waits until it is stored;
  // reading the preferences earlier could miss it. Unlike the fixture's Restart, nothing calls
  // SaveAllDataNow here, so the test relies on this ordinary save.
  Master::SDataManager::Instance()->Update();  // the next frame writes it
  Master::SDataManager::WaitForWrites();
  const std::string stored = engine::PlayerPrefs::GetString("__Option_SRedeem.SRedeemLimitBonusData");
  ASSERT_FALSE(stored.empty());
  EXPECT_NE(engine::crypto::Base64Decode(stored).value_or("").find("\"rewardValue\":3000"), std::string::npos);

  Advance(3 * 3600);  // closed past the round's end
  Master::SDataManager::Reset();
  // The test's own pointer is released before the shared instance is dropped, so Start builds a
  // new presenter from the stored data.
  presenter.reset();
  SRedeem::SRedeemPresenter::DropInstance();
  // Start alone must end the overdue round; no tick is run by hand. The scripted game lives on
  // through the restart, so the 3000 is still there to take back.
  Start(Config(Item(0.5)));
  ASSERT_EQ(Finished().size(), 1u);
  EXPECT_EQ(Finished()[0].bonusId, id);
  EXPECT_EQ(Finished()[0].returnState, 3);
  EXPECT_EQ(TakenWith(2), 3000);
  EXPECT_EQ(Cur().bonusId, id + 1);
  EXPECT_EQ(Cur().state, 1);
}

TEST_F(LimitBonusTest, ReturnModeHintAndTestLeftTime) {
  StartRound(Item(0.5));
  Lua("game:Earn(4000)");
  // The hint is in currency units, not atoms: 4000 collected shows as 0.4, and 1.2 - 0.4 leaves
  // 0.8 to go. No time has passed, so the full hour is left.
  auto hint = bonus().GetLimitReturnModeShowEntry();
  ASSERT_TRUE(hint.has_value());
  EXPECT_DOUBLE_EQ(hint->cashValue, 0.4);
  EXPECT_DOUBLE_EQ(hint->targetValue, 1.2);
  EXPECT_DOUBLE_EQ(hint->needValue, 0.8);
  EXPECT_EQ(hint->timeStr, "01:00:00");
  bonus().SetCollectLeftTime(90);
  EXPECT_EQ(bonus().curLeftCollectTimeStr(), "00:01:30");
  Advance(90);
  bonus().OnSecondTick();
  EXPECT_EQ(Finished().size(), 1u);

  // An item without a return factor has a running round but no hint.
  Fresh(Config(Item(0)));
  EXPECT_EQ(bonus().StartNewRoundItem(0, 0), 0);
  EXPECT_FALSE(bonus().GetLimitReturnModeShowEntry().has_value());
}

}  // namespace

namespace {

TEST_F(LimitBonusTest, LogLinesOnlyWithLoggingOn) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    // Must be set before Fresh, because the configuration check logs its line while the presenter
    // starts.
    SUtil::IsLog = on;
    // The scripted game outlives Fresh, and the first pass leaves the returned 2000 in it. A first
    // round starts with the player's whole cash, so without this reset the second pass would log
    // 0.6 instead of 0.4.
    Lua("game:SetCash(0)");
    test::LogCapture log;
    Fresh(Config(Item(0.5)));
    ASSERT_EQ(bonus().StartNewRoundItem(0, 0), 0);
    Lua("game:Earn(4000)");
    EndByTime();
    const int id = Finished().at(0).bonusId;
    // Asked before DoReturnCash, while the failed round still has its 2000 waiting; that pending
    // return is what the finger hint points at.
    bonus().AllowShowFinger(2);
    bonus().DoReturnCash(id);
    const std::string lines[] = {
        "RedeemPresenter->限时全返模式, 检查配置, 检查结果:True, redeemId:7",
        "RedeemPresenter->限时卡点模式, id:" + std::to_string(id) + ", cash:0.4, 返还系数:0.5, 返还金额:0.2",
        "RedeemUIManager-Finger->可提现弱指引:7, bonusId:" + std::to_string(id),
    };
    // Comparing with on checks both directions: every line appears with logging on, and none of
    // them with it off.
    for (const auto& line : lines) EXPECT_EQ(log.Contains(line), on) << line;
  }
}

}  // namespace
