// The presenter's read side: list walks, cards, red dots, finger, progress hints, saved accounts.
#include "PresenterFixture.h"

namespace {

using nlohmann::json;
using SRedeem::SRedeemState;
using test::Item;

class ViewsTest : public test::PresenterTest {
 protected:
  void TearDown() override {
    sdk::bridge::DefaultProxy::SetTestJson(json::object());
    PresenterTest::TearDown();
  }
  // A record of an item in a given state, kept there (no network while it is added).
  int AddRecord(int redeemId, State state, int redState = 0) {
    Lua("player.date.requestTimeOk = false");
    SRedeem::SRedeemRecordData r;
    r.redeemId = redeemId;
    r.state = state;
    r.redState = redState;
    int id = presenter->AddRecordData(r);
    Lua("player.date.requestTimeOk = true");
    return id;
  }
  // "item/record" per call of a walk ("-" for none).
  template <class Walk>
  std::vector<std::string> Calls(Walk walk) {
    std::vector<std::string> out;
    (presenter.get()->*walk)([&](const SRedeem::SRedeemItemConfig* item, const SRedeem::SRedeemRecordData* record,
                                 const SRedeem::SRedeemLimitBonusItemData*) {
      out.push_back(std::to_string(item->id) + "/" + (record ? std::to_string(record->id) : "-"));
    });
    return out;
  }
};

// The cash-out page shows what can be cashed out and records in tasks, verification or failure;
// the history shows the rest from the newest; records of unknown items show nowhere.
TEST_F(ViewsTest, WalksSplitRecordsBetweenPageAndHistory) {
  auto once = Item(1, 1, 1.0, 1.0);
  auto many = Item(2, 1, 1.0, 1.0);
  many["repeat"] = -1;
  Start(json{{"itemList", {once, many, Item(3, 1, 1.0, 1.0)}}});
  const State states[] = {State::Activating, State::Verifying, State::Processing, State::ProcessFinish,
                          State::Submitting, State::Failure,   State::Expire};
  for (State s : states) AddRecord(2, s);  // records 1..7
  AddRecord(77, State::Verifying);         // 8: unknown item
  EXPECT_EQ(Calls(&P::ForeachItemList), (std::vector<std::string>{"1/-", "2/-", "3/-", "2/1", "2/2", "2/6"}));
  EXPECT_EQ(Calls(&P::ForeachRecordShowList), (std::vector<std::string>{"2/5", "2/4", "2/3"}));

  // A repeat-0 item leaves the page once its record has left tasks, verification and failure.
  const int paid = AddRecord(1, State::Processing);
  EXPECT_EQ(Calls(&P::ForeachItemList), (std::vector<std::string>{"2/-", "3/-", "2/1", "2/2", "2/6"}));
  EXPECT_EQ(Calls(&P::ForeachRecordShowList).front(), "1/" + std::to_string(paid));
  EXPECT_EQ(Calls(&P::ForeachItemListLocal), (std::vector<std::string>{"1/9", "2/7", "3/-"}));
  EXPECT_EQ(presenter->GetRedeemShowList().size(), 5u);
  EXPECT_EQ(presenter->GetRecordShowList().size(), 4u);
}

TEST_F(ViewsTest, CardsCarryTheRecordsProgress) {
  Lua("game:SetCash(0.5)");
  auto queued = Item(1, 1, 2.0, 2.0);
  queued["queueId"] = 1;
  queued["repeat"] = -1;
  queued["taskList"] = json::array({json::array({1, 5}), json::array({2, 1})});
  auto prefixed = Item(2, 1, 3.0, 0.25);
  prefixed["prefixId"] = 1;
  Start(json{{"itemList", {queued, prefixed}}, {"a", 1000}, {"r", 0.2}, {"s", 1}, {"f", 0.1}});

  // No record: the item's card.
  auto card = presenter->GetShowEntry(2, 0, 0);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->cashValueText, "$3.00");
  EXPECT_EQ(card->prefixRewardText, "$2.00");
  EXPECT_FALSE(card->isPrefixRedeemOk);
  EXPECT_EQ(card->collectPercent, 1);
  EXPECT_TRUE(card->showRedState);
  EXPECT_EQ(card->state, State::Invalid);
  EXPECT_EQ(card->finalId(), 2'000'000);
  EXPECT_EQ(presenter->GetShowEntry(1, 0, 0)->collectPercent, 0.25);
  EXPECT_FALSE(presenter->GetShowEntry(1, 0, 0)->showRedState);
  EXPECT_FALSE(presenter->GetShowEntry(99, 0, 0));

  // In tasks: only the running task's slot is filled.
  const int tasks =
      presenter->AddRecordData(presenter->NewRecordData(*presenter->GetItemConfig(1), 1, "acc", "", "PayPal"));
  presenter->OnVideoPlayFinish(2);
  card = presenter->GetShowEntry(1, tasks, 0);
  EXPECT_EQ(card->recordId, tasks);
  EXPECT_EQ(card->payAccount, "acc");
  EXPECT_EQ(card->currentTaskCode, SRedeem::SRedeemTaskCode::Ad);
  ASSERT_EQ(card->taskList.size(), 2u);
  ASSERT_TRUE(card->taskList[0]);
  EXPECT_FALSE(card->taskList[1]);
  EXPECT_EQ(card->taskList[0]->curValue, 2);
  EXPECT_EQ(card->GetCurDoingTask()->needValue, 5);
  EXPECT_EQ(card->finalId(), 1'000'000 + tasks * 1000);

  // In the queue, 12 hours in: position 750.
  SRedeem::SRedeemRecordData q;
  q.redeemId = 1;
  q.queueId = 1;
  q.queueRatio = 0.5f;
  q.state = State::Processing;
  q.createTime3 = Now() - 43'200;
  const int queuedId = presenter->AddRecordData(q);
  EXPECT_EQ(presenter->GetShowEntry(1, queuedId, 0)->queueNumber, 750);
  EXPECT_EQ(presenter->GetQueueNumber(queuedId), 750);

  // Verifying, one day left.
  SRedeem::SRedeemRecordData v;
  v.redeemId = 1;
  v.verifyDay = 1;
  v.state = State::Verifying;
  v.createTime2 = Now();
  const int verifying = presenter->AddRecordData(v);
  EXPECT_EQ(presenter->GetShowEntry(1, verifying, 0)->verifyTimeStr, "24:00:00");
  EXPECT_EQ(presenter->GetVerifyLeftTimeStr(verifying), "24:00:00");
  EXPECT_EQ(presenter->GetVerifyLeftTimeStr(999), "");
}

TEST_F(ViewsTest, ReturnShareTextRoundsHalvesToEven) {
  struct Case {
    double factor;
    const char* text;
  };
  for (const Case& c : {Case{0.5, "50%"}, Case{0.005, "0%"}, Case{0.125, "12%"}, Case{0.375, "38%"}, Case{0, "0%"}}) {
    auto item = Item(1, 1, 1.0, 1.0);
    item["returnFactor"] = c.factor;
    Restart(json{{"itemList", {item}}});
    EXPECT_EQ(presenter->GetShowEntry(1, 0, 0)->returnPText, c.text) << c.factor;
  }
}

// Among normal items never cashed out, the one closest to its target but not there yet.
TEST_F(ViewsTest, ClosestItemSkipsCashedOutAndCompleteOnes) {
  Lua("game:SetCash(5); game.coin = 90");
  Start(json{{"itemList",
              {Item(1, 1, 1.0, 6), Item(2, 1, 1.0, 1), Item(3, 1, 1.0, 10), Item(4, 1, 1.0, 6.25), Item(5, 2, 1.0, 100),
               Item(6, 1, 1.0, 6.25)}}});
  AddRecord(1, State::ProcessFinish);
  struct Case {
    int costType;
    int redeemId;  // 0: none
  };
  for (const Case& c : {Case{0, 5}, Case{1, 4}, Case{2, 5}, Case{4, 0}}) {
    auto e = presenter->GetClosestToRedeemLockPointShowEntry(c.costType);
    EXPECT_EQ(e ? e->redeemId : 0, c.redeemId) << c.costType;
  }
  auto e = presenter->GetClosestToRedeemLockPointShowEntry(1);
  EXPECT_EQ(e->collectPercent, 0.8);
  EXPECT_EQ(e->currentCollectText, "$5.00");
  EXPECT_EQ(e->targetCollectText, "$6.25");
  Lua("player.openMoney = false");
  EXPECT_FALSE(presenter->GetClosestToRedeemLockPointShowEntry(0));
}

TEST_F(ViewsTest, RedDotsFingerAndHistoryMarks) {
  Lua("game:SetCash(5)");
  auto other = Item(2, 1, 1.0, 1.0);
  other["pageId"] = 2;
  Start(json{{"itemList", {Item(1, 1, 1.0, 1.0), other}}});
  EXPECT_TRUE(presenter->IsItemEnoughCountRed(presenter->GetItemConfig(1), 1));
  EXPECT_FALSE(presenter->IsItemEnoughCountRed(presenter->GetItemConfig(1), 2));
  EXPECT_TRUE(presenter->AllowShowFinger(1));
  presenter->MaskAllItemEnoughCountRed(0);  // every page
  EXPECT_EQ(presenter->dataExtra().Item(1).enoughRed, 1);
  EXPECT_EQ(presenter->dataExtra().Item(2).enoughRed, 1);
  EXPECT_TRUE(presenter->AllowShowFinger(2));  // still cashable, not yet seen
  presenter->MaskAllItemCashOutRed(2);
  EXPECT_FALSE(presenter->AllowShowFinger(2));
  EXPECT_TRUE(presenter->AllowShowFinger(1));
  Lua("player.openMoney = false");
  EXPECT_FALSE(presenter->AllowShowFinger(1));
  Lua("player.openMoney = true");

  // Seen-flags reach the store by the next frame.
  Frame();
  Restart();
  EXPECT_EQ(presenter->dataExtra().Item(2).cashOutRed, 1);
  EXPECT_EQ(presenter->dataExtra().Item(1).cashOutRed, 0);

  AddRecord(1, State::ProcessFinish, 1);
  AddRecord(2, State::Failure, 2);
  struct Case {
    int pageId;
    bool listRed, resultRed;
  };
  for (const Case& c : {Case{1, false, true}, Case{2, true, false}, Case{-1, true, true}}) {
    bool list = false, result = false;
    presenter->HasRecordDataRedState(c.pageId, list, result);
    EXPECT_EQ(list, c.listRed) << c.pageId;
    EXPECT_EQ(result, c.resultRed) << c.pageId;
  }
  presenter->ReadAllRecordRedState(1);
  bool list = false, result = true;
  presenter->HasRecordDataRedState(-1, list, result);
  EXPECT_TRUE(list);
  EXPECT_FALSE(result);
}

TEST_F(ViewsTest, SavedAccountsAndPageChoices) {
  sdk::bridge::DefaultProxy::SetTestJson(
      {{"withdrawal_method_sort", R"([[1,"PayPal,GCASH"],[2,"DANA,PayPal"],[3,"PayPal"],[4,"GCASH"]])"}});
  Lua("game:SetCash(5)");
  Start(json{{"itemList", {Item(1, 1, 1.0, 1.0)}}, {"pageIdList", {1, 2, 3, 4}}});
  EXPECT_EQ(presenter->GetFirstAppName(2), "DANA");
  EXPECT_EQ(presenter->GetPageAppName(4), "GCASH");  // the first app, now saved
  EXPECT_EQ(presenter->data().pageAppNames["4"], "GCASH");
  presenter->SetPageAppName(3, "GCASH");
  EXPECT_FALSE(presenter->IsFillAccount(1));

  EXPECT_EQ(presenter->SubmitLimitBonusAccount(currency::PayApp::PayPal.get(), "", "Pat", 1), Code::Error);
  Lua("player.date.requestTimeOk = false");
  EXPECT_EQ(presenter->SubmitLimitBonusAccount(currency::PayApp::PayPal.get(), "p@x.y", "Pat", 1), Code::NetworkError);
  Lua("player.date.requestTimeOk = true");
  EXPECT_EQ(presenter->accountEditCount(), 0);
  ASSERT_EQ(presenter->SubmitLimitBonusAccount(currency::PayApp::PayPal.get(), "p@x.y", "Pat", 1), Code::Ok);
  EXPECT_EQ(presenter->data().pageAppNames["1"], "PayPal");
  EXPECT_EQ(presenter->data().pageAppNames["2"], "PayPal");  // lists PayPal, had no choice
  EXPECT_EQ(presenter->data().pageAppNames["3"], "GCASH");   // kept its choice
  EXPECT_EQ(presenter->data().pageAppNames["4"], "GCASH");
  EXPECT_EQ(presenter->GetPayAccount("PayPal"), "p@x.y");
  EXPECT_EQ(presenter->GetPayUserName("PayPal"), "Pat");
  EXPECT_FALSE(presenter->GetPayAccount("DANA"));
  EXPECT_TRUE(presenter->IsFillAccount(2));
  EXPECT_FALSE(presenter->IsFillAccount(4));
  EXPECT_EQ(presenter->accountEditCount(), 1);
  EXPECT_EQ(NextFrameEvents(), std::vector<std::string>{"OnAccountChange"});

  // The holder name goes with the cash-out; a page shown by the dialog names its app on cards.
  presenter->curPageId = 1;
  EXPECT_EQ(presenter->GetShowEntry(1, 0, 0)->payAppName, "PayPal");
  ASSERT_EQ(Redeem(1, 0, "p@x.y", currency::PayApp::PayPal), Code::Ok);
  EXPECT_EQ(presenter->data().recordList[0].userName, "Pat");
}

// The limited-time item leads the page with its current round; saving an account starts the
// first round, and the cash balance of cards is then the round's cash.
TEST_F(ViewsTest, LimitedTimeItemLeadsThePage) {
  Lua("game:SetCash(2)");
  auto limited = Item(1, 1, 1.0, 1.0);
  limited["limitTime"] = 3600;
  Start(json{{"itemList", {Item(2, 1, 1.0, 5.0), limited}}});
  ASSERT_TRUE(presenter->isLimitTimeMode());
  std::vector<std::string> calls;
  presenter->ForeachItemList([&](const SRedeem::SRedeemItemConfig* item, const SRedeem::SRedeemRecordData*,
                                 const SRedeem::SRedeemLimitBonusItemData* round) {
    calls.push_back(std::to_string(item->id) + (round ? "+" + std::to_string(round->bonusId) : ""));
  });
  EXPECT_EQ(calls, (std::vector<std::string>{"1+1", "2"}));
  EXPECT_EQ(presenter->GetItemConfig(1)->showIndex, 1);
  EXPECT_EQ(presenter->GetCurCollectCount(1), 0);
  EXPECT_EQ(presenter->AllowRedeem(1), Code::Ok);

  ASSERT_EQ(presenter->SubmitLimitBonusAccount(currency::PayApp::PayPal.get(), "p@x.y", "Pat", 1), Code::Ok);
  EXPECT_TRUE(presenter->isLimitBonusStartCollect());
  EXPECT_EQ(presenter->GetCurCollectCount(1), 2.0);
  EXPECT_EQ(NextFrameEvents(), (std::vector<std::string>{"OnLimitBonusNewRound", "OnAccountChange"}));
  // A collecting round without an early amount cannot be cashed out yet.
  EXPECT_EQ(presenter->DoRedeem(1, 1, 0, "p@x.y", currency::PayApp::PayPal.get()), Code::Error);
  EXPECT_TRUE(presenter->data().recordList.empty());
  EXPECT_EQ(Takes(), 0);
}

}  // namespace
