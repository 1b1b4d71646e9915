// Cashing out, the record state machine, task progress, events and restarts.
#include "PresenterFixture.h"

#include "engine/base/Platform.h"

namespace {

using nlohmann::json;
using SRedeem::SRedeemState;
using test::Item;

class RecordsTest : public test::PresenterTest {};

// No tasks, no verification, no queue: paid inside DoRedeem; the next frame raises the cash-out
// and the queue change, not the state change.
TEST_F(RecordsTest, ItemWithoutTasksIsPaidAtOnceAndRaisesCashOutThenQueue) {
  Lua("game:SetCash(5)");
  Start(json{{"itemList", {Item(1, 1, 1.0, 2.0)}}});
  ASSERT_EQ(Redeem(1), Code::Ok);
  EXPECT_EQ(States(), std::vector<State>{State::ProcessFinish});
  EXPECT_EQ(LuaText("game.dollar"), "3.0");
  EXPECT_EQ(LuaText("game.costs[1]"), "Dollar:2.0:2");
  const auto& r = presenter->data().recordList[0];
  EXPECT_EQ(r.id, 1);
  EXPECT_EQ(r.createTime1, kT0);
  EXPECT_EQ(r.redState, 1);
  EXPECT_EQ(r.cashApp, "PayPal");
  EXPECT_EQ(NextFrameEvents(), (std::vector<std::string>{"OnCashOutSuccess", "OnQueueCountChange"}));
  EXPECT_TRUE(NextFrameEvents().empty());
}

// Without a holder name on file the record keeps none (saved as null); with one it keeps it.
TEST_F(RecordsTest, TheHolderNameIsNullWhenNoneIsOnFile) {
  Lua("game:SetCash(5)");
  Start(json{{"itemList", {Item(1, 1, 1.0, 1.0), Item(2, 1, 1.0, 1.0)}}});
  ASSERT_EQ(Redeem(1), Code::Ok);
  presenter->data().payUseNames["GCASH"] = "Ana Cruz";
  ASSERT_EQ(Redeem(2, 0, "09171234567", currency::PayApp::GCASH), Code::Ok);
  const auto& records = presenter->data().recordList;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].userName, std::nullopt);
  EXPECT_EQ(records[1].userName, "Ana Cruz");
  const std::string saved = nlohmann::ordered_json(presenter->data()).dump();
  EXPECT_NE(saved.find(R"("userName":null)"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"("userName":"Ana Cruz")"), std::string::npos);
}

TEST_F(RecordsTest, VerificationEndsExactlyAfterItsDays) {
  Lua("game:SetCash(5)");
  auto item = Item(1, 1, 1.0, 1.0);
  item["verifyDay"] = 2;
  Start(json{{"itemList", {item}}});
  ASSERT_EQ(Redeem(1), Code::Ok);
  ASSERT_EQ(States(), std::vector<State>{State::Verifying});
  EXPECT_EQ(NextFrameEvents(), std::vector<std::string>{"OnCashOutSuccess"});
  const int64_t start = presenter->data().recordList[0].createTime2;
  EXPECT_EQ(start, kT0);
  SetTime(start + 172'799 - 1);
  Second();
  EXPECT_EQ(States(), std::vector<State>{State::Verifying});
  EXPECT_EQ(presenter->GetVerifyLeftTime(1), 1);
  SetTime(Now() + 1);
  presenter->OnSecondTick();
  EXPECT_EQ(States(), std::vector<State>{State::ProcessFinish});
  EXPECT_EQ(NextFrameEvents(), std::vector<std::string>{"OnQueueCountChange"});
  EXPECT_EQ(presenter->GetVerifyLeftTime(1), 0);
}

// [[1, 3], [2, 2, 1]]: the ad task compares the all-time total; the login task counts days from
// its start, the start day counting as 1.
TEST_F(RecordsTest, TasksRunInOrderAgainstTotalsOrGains) {
  Lua("game:SetCash(5)");
  auto item = Item(1, 1, 1.0, 1.0);
  item["taskList"] = json::array({json::array({1, 3}), json::array({2, 2, 1})});
  Start(json{{"itemList", {item}}});
  presenter->OnVideoPlayFinish(3);
  presenter->AddLoginDay(5);
  ASSERT_EQ(Redeem(1), Code::Ok);
  const auto& rec = presenter->data().recordList[0];
  EXPECT_EQ(rec.state, State::Activating);
  EXPECT_EQ(rec.taskList, (std::vector<std::vector<int>>{{1, 3, 0, 3, 2}, {2, 2, 1, 5, 1}}));
  EXPECT_EQ(presenter->GetRecordTaskCode(rec), SRedeem::SRedeemTaskCode::Login);
  EXPECT_EQ(presenter->GetCurTaskValue(rec, 1), 1);
  Second();
  EXPECT_EQ(States(), std::vector<State>{State::Activating});
  presenter->OnNewDay();
  Second();
  EXPECT_EQ(States(), std::vector<State>{State::ProcessFinish});
  EXPECT_EQ(presenter->data().recordList[0].taskList[1][4], 2);
}

TEST_F(RecordsTest, AdsBeforeTheMainSceneCountOnEntry) {
  SetConfig(json{{"itemList", {Item(1, 1, 1.0, 1.0)}}});
  presenter = P::Instance();
  presenter->OnInit();
  presenter->OnEnter();
  presenter->OnEnter();  // a second subscription must not count twice
  Lua("SdkAdMaster.Finish('OnVideoAdReward'); SdkAdMaster.Finish('OnFullAdShow')");
  EXPECT_EQ(presenter->allAdPlayCount(), 0);
  EXPECT_EQ(presenter->beforeMainSceneAdPlay(), 2);
  presenter->OnEnterMainScene();
  EXPECT_EQ(presenter->allAdPlayCount(), 2);
  Lua("SdkAdMaster.Finish('OnVideoAdReward')");
  EXPECT_EQ(presenter->allAdPlayCount(), 3);
}

TEST_F(RecordsTest, EligibilityFirstFailingRuleWins) {
  auto once = Item(1, 1, 1.0, 1.0);
  auto any = Item(2, 1, 1.0, 1.0);
  any["repeat"] = -1;
  auto twice = Item(3, 1, 1.0, 1.0);
  twice["repeat"] = 2;
  auto needsPrefix = Item(4, 1, 1.0, 1.0);
  needsPrefix["prefixId"] = 1;
  Lua("game:SetCash(100); game.coin = 10; game.chip = 10");
  Start(json{{"itemList",
              {once, any, twice, needsPrefix, Item(5, 2, 1.0, 50), Item(6, 3, 1.0, 1), Item(7, 4, 1.0, 50),
               Item(8, 9, 1.0, 1)}}});
  struct Case {
    int redeemId;
    Code expected;
  };
  const Case before[] = {{4, Code::NotEnoughPrefix}, {5, Code::NotEnoughGold}, {6, Code::NotEnoughAmazonCard},
                         {7, Code::NotEnoughChip},   {8, Code::NotEnough},     {99, Code::Error}};
  for (const auto& c : before) EXPECT_EQ(presenter->AllowRedeem(c.redeemId), c.expected) << c.redeemId;
  const Case runs[] = {
      {1, Code::Ok}, {1, Code::RedeemRepeatLimit}, {2, Code::Ok}, {2, Code::Ok}, {2, Code::Ok}, {3, Code::Ok},
      {3, Code::Ok}, {3, Code::RedeemRepeatLimit}, {4, Code::Ok}};
  for (const auto& c : runs) EXPECT_EQ(Redeem(c.redeemId), c.expected) << c.redeemId;
  EXPECT_EQ(presenter->data().recordList.size(), 7u);
  EXPECT_EQ(Takes(), 7);
}

// A refused take, a missing network or an unknown item create nothing and use no id.
TEST_F(RecordsTest, FailedCashOutChangesNothing) {
  Lua("game:SetCash(5)");
  Start(json{{"itemList", {Item(1, 1, 1.0, 1.0)}}});
  Lua("game.refuse = true");
  EXPECT_EQ(Redeem(1), Code::NotEnoughCash);
  Lua("game.refuse = false; player.date.requestTimeOk = false");
  EXPECT_EQ(Redeem(1), Code::NetworkError);
  Lua("player.date.requestTimeOk = true");
  EXPECT_EQ(Redeem(42), Code::Error);
  EXPECT_TRUE(presenter->data().recordList.empty());
  EXPECT_EQ(presenter->data().globalRecordId, 0);
  EXPECT_EQ(Takes(), 1);
  EXPECT_EQ(Redeem(1), Code::Ok);
  EXPECT_EQ(presenter->data().recordList[0].id, 1);
}

TEST_F(RecordsTest, ExistingRecordIsResubmittedOnlyWhenAFailedAutomaticPayout) {
  Lua("game:SetCash(5)");
  auto item = Item(1, 1, 1.0, 1.0);
  item["repeat"] = -1;
  Start(json{{"itemList", {item}}});
  SRedeem::SRedeemRecordData failed;
  failed.redeemId = 1;
  failed.mode = SRedeem::SRedeemMode::AutoCash;
  failed.activityId = 5;
  failed.state = State::Failure;
  failed.redState = 2;
  failed.account = "old";
  int failedId = presenter->AddRecordData(failed);
  ASSERT_EQ(States(), std::vector<State>{State::Failure});
  ASSERT_EQ(Redeem(1), Code::Ok);  // a normal record of the same item
  const int paidId = presenter->data().recordList[1].id;
  Frame();

  EXPECT_EQ(Redeem(1, paidId, "other"), Code::Ok);
  EXPECT_EQ(presenter->data().recordList[1].account, "a@b.c");
  EXPECT_EQ(Redeem(1, failedId, "new@x.y", currency::PayApp::DANA), Code::Ok);
  const auto* r = presenter->GetRecordData(failedId);
  EXPECT_EQ(r->state, State::Submitting);
  EXPECT_EQ(r->account, "new@x.y");
  EXPECT_EQ(r->cashApp, "DANA");
  EXPECT_EQ(r->redState, 1);
  EXPECT_EQ(presenter->eventState.recordId, failedId);
  ASSERT_EQ(presenter->autoCashManager()->cashRequestList().size(), 1u);
  EXPECT_EQ(presenter->autoCashManager()->cashRequestList()[0].account, "new@x.y");
  EXPECT_EQ(presenter->data().recordList.size(), 2u);
  EXPECT_EQ(Takes(), 1);
}

// Server time, the bridge's flag and reachability each hold records back; the fall is tracked
// once.
TEST_F(RecordsTest, NetworkLossHoldsRecordsAndIsTrackedOnce) {
  Lua("game:SetCash(5)");
  auto item = Item(1, 1, 1.0, 1.0);
  item["verifyDay"] = 1;
  Start(json{{"itemList", {item}}});
  ASSERT_EQ(Redeem(1), Code::Ok);
  StartTracking();
  engine::Platform::SetInternetReachability(engine::NetworkReachability::NotReachable);
  SetTime(Now() + 86'400);
  for (int i = 0; i < 3; ++i) Second();
  EXPECT_FALSE(presenter->isNetworkOk());
  EXPECT_EQ(States(), std::vector<State>{State::Verifying});
  EXPECT_EQ(TrackedEvents(), (std::vector<test::Tracked>{{"no_net_show", std::nullopt, std::nullopt}}));
  engine::Platform::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  Second();
  EXPECT_EQ(States(), std::vector<State>{State::ProcessFinish});
}

// Payout answers move a record in place to the top of the history and are raised next frame;
// unknown ids and repeats of the current state do nothing.
TEST_F(RecordsTest, AutomaticPayoutCallbacks) {
  Lua("game:SetCash(5)");
  auto item = Item(1, 1, 1.0, 1.0);
  item["repeat"] = -1;
  Start(json{{"itemList", {item}}});
  SRedeem::SRedeemRecordData sub;
  sub.redeemId = 1;
  sub.mode = SRedeem::SRedeemMode::AutoCash;
  sub.state = State::Submitting;
  const int a = presenter->AddRecordData(sub);
  ASSERT_EQ(Redeem(1), Code::Ok);
  Frame();
  struct Case {
    void (P::*call)(int);
    int id;
    State expected;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {&P::OnAutoCashFailed, a, State::Failure, {"OnStateChange", "OnAutoCashFailed:1"}},
      {&P::OnAutoCashFailed, a, State::Failure, {}},
      {&P::OnAutoCashSubmitting, a, State::Submitting, {"OnStateChange"}},
      {&P::OnAutoCashSuccess, a, State::ProcessFinish, {"OnStateChange", "OnAutoCashSuccess:1"}},
      {&P::OnAutoCashSuccess, 99, State::ProcessFinish, {}},
  };
  for (const auto& c : cases) {
    (presenter.get()->*c.call)(c.id);
    EXPECT_EQ(presenter->data().recordList.back().id, a);
    EXPECT_EQ(presenter->GetRecordData(a)->state, c.expected);
    EXPECT_EQ(NextFrameEvents(), c.events);
  }
  const auto* r = presenter->GetRecordData(a);
  EXPECT_EQ(r->redState, 2);
  EXPECT_EQ(r->failedTime, Now());
  EXPECT_EQ(r->createTime4, Now());
  EXPECT_EQ(presenter->eventState.autoCashSuccessId, 0);
  EXPECT_EQ(presenter->data().recordList.size(), 2u);

  // Removing a key from the player's listeners removes it here too.
  Master::SPlayer::RemoveAllListener("test");
  presenter->OnAutoCashFailed(a);
  EXPECT_TRUE(NextFrameEvents().empty());
}

// The test-mode adjustments move the clocks of the records they touch and re-evaluate them.
TEST_F(RecordsTest, TestAdjustments) {
  Lua("game:SetCash(10)");
  auto verify = Item(1, 1, 1.0, 1.0);
  verify["verifyDay"] = 3;
  verify["repeat"] = -1;
  auto queued = Item(2, 1, 1.0, 1.0);
  queued["queueId"] = 1;
  Start(json{{"itemList", {verify, queued}}, {"a", 100}, {"r", 0}, {"s", 1}, {"f", 0}});
  ASSERT_EQ(Redeem(1), Code::Ok);
  ASSERT_EQ(Redeem(2), Code::Ok);
  ASSERT_EQ(States(), (std::vector<State>{State::Verifying, State::Processing}));
  presenter->SetVerifyLeftTime(10);
  EXPECT_EQ(presenter->GetVerifyLeftTime(1), 10);
  presenter->AddVerifyCreateTime(-10);
  EXPECT_EQ(States(), (std::vector<State>{State::ProcessFinish, State::Processing}));
  const int before = presenter->GetQueueNumber(2);
  presenter->AddProcessingCreateTime(-86'400);
  EXPECT_LT(presenter->GetQueueNumber(2), before);
  EXPECT_EQ(presenter->GetQueueNumber(99), 0);
  presenter->AddLoginDay(2);
  EXPECT_EQ(presenter->loginDay(), 2);
}

// Records stored between two steps of the machine go on at the next tick.
TEST_F(RecordsTest, StoredRecordsResumeFromAnyState) {
  SRedeem::SRedeemData stored;
  for (State s : {State::ActivateFinish, State::VerifyFinish, State::Activating}) {
    SRedeem::SRedeemRecordData r;
    r.id = static_cast<int>(stored.recordList.size()) + 1;
    r.redeemId = 1;
    r.state = s;
    stored.recordList.push_back(r);
  }
  stored.globalRecordId = 3;
  nlohmann::ordered_json j = stored;
  engine::PlayerPrefs::SetString("__Option_SRedeem.SRedeemData", SUtil::ToBase64String(j.dump()));
  Start(json{{"itemList", {Item(1, 1, 1.0, 1.0)}}});
  EXPECT_EQ(States(), (std::vector<State>{State::ProcessFinish, State::ProcessFinish, State::ProcessFinish}));
}

// A change is in the store by the next frame; a process killed then starts with it, ids go on
// and verification days count across the restart.
TEST_F(RecordsTest, RecordsSurviveAKillAfterTheNextFrame) {
  Lua("game:SetCash(5)");
  auto item = Item(1, 1, 1.0, 1.0);
  item["verifyDay"] = 1;
  item["repeat"] = -1;
  Start(json{{"itemList", {item}}});
  ASSERT_EQ(Redeem(1), Code::Ok);
  Frame();
  Restart();
  ASSERT_EQ(States(), std::vector<State>{State::Verifying});
  SetTime(kT0 + 86'400 - 1);
  Second();
  EXPECT_EQ(States(), std::vector<State>{State::ProcessFinish});
  ASSERT_EQ(Redeem(1), Code::Ok);
  EXPECT_EQ(presenter->data().recordList.back().id, 2);
  Frame();

  // Without a frame the last change is lost, but nothing else.
  ASSERT_EQ(Redeem(1), Code::Ok);
  Restart();
  EXPECT_EQ(presenter->data().recordList.size(), 2u);
}

// Bad stored or configured input is logged and never crashes nor reuses an id.
TEST_F(RecordsTest, BadInputIsContained) {
  struct Case {
    const char* name;
    std::optional<std::string> core;  // the whole core configuration text
  };
  const Case inactive[] = {{"missing", "{}"}, {"not json", "{redeem"}, {"wrong type", R"({"redeem": 5})"}};
  for (const auto& c : inactive) {
    Lua("player.coreConfig.redeemJsonStr = [==[" + *c.core + "]==]");
    Restart();
    EXPECT_FALSE(presenter->isValid()) << c.name;
    Lua("game:SetCash(5)");
    presenter->OnSecondTick();
    presenter->Update(0.1f);
    EXPECT_EQ(presenter->AllowRedeem(1), Code::Error) << c.name;
  }

  // A stored counter behind the stored records.
  SRedeem::SRedeemData stored;
  SRedeem::SRedeemRecordData old;
  old.id = 7;
  old.redeemId = 1;
  old.state = State::ProcessFinish;
  stored.recordList.push_back(old);
  stored.globalRecordId = 3;
  nlohmann::ordered_json j = stored;
  engine::PlayerPrefs::SetString("__Option_SRedeem.SRedeemData", SUtil::ToBase64String(j.dump()));
  Restart(json{{"itemList", {Item(1, 1, 1.0, 1.0)}}});
  EXPECT_EQ(presenter->AllowRedeem(1), Code::RedeemRepeatLimit);
  SRedeem::SRedeemRecordData fresh;
  fresh.redeemId = 1;
  EXPECT_EQ(presenter->AddRecordData(fresh), 8);

  // An undecodable record is kept aside and the presenter starts empty.
  engine::PlayerPrefs::SetString("__Option_SRedeem.SRedeemData", "%%%not base64");
  Restart();
  EXPECT_TRUE(presenter->data().recordList.empty());
  EXPECT_TRUE(presenter->isValid());
}

// The status request carries the automatic records that are paid, submitting or failed; none
// is sent while the PayPal route is still being asked.
TEST_F(RecordsTest, StatusRequestCollectsAutomaticRecords) {
  sdk::bridge::DefaultProxy::SetTestJson(
      {{"real_withdrawl", R"([{"activity_id":101,"amount":1,"country":"US","currency_code":"USD"},)"
                          R"({"activity_id":102,"amount":1,"country":"US","currency_code":"USD"},)"
                          R"({"activity_id":103,"amount":1,"country":"US","currency_code":"USD"}])"}});
  Lua("game:SetCash(10)");
  Start(json{{"itemList", {Item(1, 1, 1.0, 1.0)}}});
  ASSERT_TRUE(presenter->isAutoCashOut());
  ASSERT_EQ(Redeem(10101, 0, "a@b.c", currency::PayApp::PayPal), Code::Ok);
  ASSERT_EQ(Redeem(10102, 0, "0917", currency::PayApp::GCASH), Code::Ok);
  ASSERT_EQ(Redeem(1), Code::Ok);  // a normal record is never asked
  Frame();
  Restart();  // the payout queue is gone: the records stay Submitting
  presenter->OnAutoCashSuccess(1);
  ASSERT_EQ(States(), (std::vector<State>{State::Submitting, State::ProcessFinish, State::ProcessFinish}));
  SUtil::IsLog = true;
  presenter->PostRequestRecord();
  EXPECT_TRUE(log.Contains("AutoCashMgr->-PostRequestRecord:--acids:102"));
  EXPECT_TRUE(log.Contains("AutoCashMgr->-PostRequestRecord:paypal--acids:101"));
  log.Clear();
  presenter->autoCashManager()->isRequestingRecord = true;
  presenter->PostRequestRecord();
  EXPECT_TRUE(log.Contains("AutoCashMgr->PostRequestRecord isRequestingRecord"));
  EXPECT_FALSE(log.Contains("acids"));
}

TEST_F(RecordsTest, CurrentNetTimeFallsBackToTheDeviceClock) {
  Start(json{{"itemList", {Item(1, 1, 1.0, 1.0)}}});
  EXPECT_EQ(presenter->GetCurrentNetTime(), kT0);
  Lua("player.time = 0");
  engine::Clock::SetVirtualUnixMillis((kT0 + 50) * 1000);
  EXPECT_EQ(presenter->GetCurrentNetTime(), kT0 + 50);
}

}  // namespace
