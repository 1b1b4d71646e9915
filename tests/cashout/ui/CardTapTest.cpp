// Taps on the cards: the next dialog or tip per state, the shared 0.5 s guard on every button
// that starts something, taps that must not reach the card, and money that only moves through
// the presenter's actions.
#include "CardFixture.h"

namespace {

using nlohmann::json;
using test::Item;

constexpr int kCash = 1, kPrefixed = 2, kLimited = 7;

json Config(const json& limited = nullptr) {
  auto task = Item(kCash, 1, 1.0, 1.0);
  task["taskList"] = json::array({json::array({1, 5})});
  task["repeat"] = -1;
  auto prefixed = Item(kPrefixed, 1, 3.0, 0.25);
  prefixed["prefixId"] = kCash;
  json items = json::array({task, prefixed});
  if (!limited.is_null()) items.push_back(limited);
  return {{"itemList", items}, {"pageIdList", {1}}};
}
json LimitedItem(double returnFactor) {
  return {{"id", kLimited}, {"costType", 1},     {"cashValue", 1.0},
          {"target", 1.2},  {"limitTime", 3600}, {"returnFactor", returnFactor},
          {"pageId", 1}};
}

class CardTapTest : public test::CardTest {
 protected:
  void StartRound(double returnFactor) {
    Start(Config(LimitedItem(returnFactor)));
    ASSERT_EQ(bonus().StartNewRoundItem(0, 0), 0);
  }
  void EndRoundByTime() {
    const auto& cur = *bonus().data().curItem;
    Advance(static_cast<double>(cur.startTime + cur.limitTime - Now()));
    bonus().OnSecondTick();
  }
  engine::ui::GObject* Child(engine::ui::GComponent& card, const char* path) { return card.GetChildByPath(path); }
  // Taps a child of a card and returns what the card asked for.
  std::vector<std::string> TapChild(engine::ui::GComponent& card, const char* path) {
    calls.clear();
    TapNode(Child(card, path));
    Step(0.6);
    return calls;
  }
  using Calls = std::vector<std::string>;
};

TEST_F(CardTapTest, EachStateLeadsToItsNextStep) {
  Lua("game:SetCash(0.5)");
  Start(Config());
  auto card = Stage<Card>(test::kFullCardUrl);
  ASSERT_TRUE(card);

  // Not enough cash: the presenter's refusal as a tip; the tips button says the same and the
  // card itself does nothing more.
  card->UpdateState(EntryOf(kCash));
  EXPECT_EQ(TapChild(*card, "viewBtn"), (Calls{"tips:NotEnoughCash"}));
  EXPECT_EQ(TapChild(*card, "cashOutBtnTips"), (Calls{"tips:NotEnoughCash"}));
  Lua("player.date.requestTimeOk = false");
  card->UpdateState(EntryOf(kCash));
  EXPECT_EQ(TapChild(*card, "cashOutBtnTips"), (Calls{"tips:NetworkError"}));
  Lua("player.date.requestTimeOk = true");

  // Ready: the account input (no account saved yet), and the card's red state goes.
  Lua("game:SetCash(1.5)");
  card->UpdateState(EntryOf(kCash));
  EXPECT_EQ(card->GetControllerPage("red_state"), "show");
  EXPECT_EQ(TapChild(*card, "cashOutBtn"), (Calls{"input:1"}));
  EXPECT_EQ(card->GetControllerPage("red_state"), "hide");
  // Ready but without network: the network tip before any dialog.
  Lua("player.date.requestTimeOk = false");
  EXPECT_EQ(TapChild(*card, "cashOutBtn"), (Calls{"tips:NetworkError"}));
  Lua("player.date.requestTimeOk = true");

  // The prefix item before its prefix was cashed out: the prefix tip with its reward.
  card->UpdateState(EntryOf(kPrefixed));
  EXPECT_EQ(TapChild(*card, "viewBtn"), (Calls{"tips:Please cash out the $1.00 reward first"}));

  // A failed automatic payout: the retry button opens the submit dialog; a card without a retry
  // button does it from its main tap.
  card->UpdateState(EntryOf(kCash, AddRecord(kCash, State::Failure, Mode::AutoCash)));
  EXPECT_EQ(TapChild(*card, "retryBtn"), (Calls{"submit:1"}));
  auto bare = std::make_shared<Card>();
  bare->OnConstructed();
  bare->UpdateState(*card->showEntry());
  calls.clear();
  bare->ClickToRedeem();
  EXPECT_EQ(calls, (Calls{"submit:1"}));

  // In tasks (an ad task): the view button is hidden so the ad button takes the tap; it starts
  // nothing and never reaches the card.
  auto& p = *presenter;
  int tasks = p.AddRecordData(p.NewRecordData(*p.GetItemConfig(kCash), kCash, "pat@example.com", "", "PayPal"));
  card->UpdateState(EntryOf(kCash, tasks));
  EXPECT_FALSE(Child(*card, "viewBtn")->visible());
  EXPECT_EQ(card->GetTaskControllerPage("task_code"), "Ad");
  EXPECT_EQ(Child(*card, "taskState.adBtn")->text(), "AD +1");
  EXPECT_EQ(TapChild(*card, "taskState.adBtn"), Calls{});
  // The second layout shows the play button for game tasks: it sends the player back.
  Child(*card, "taskState")->asCom()->GetController("way")->SetSelectedPage("b");
  card->UpdateState(EntryOf(kCash, tasks));
  EXPECT_EQ(card->GetTaskControllerPage("btn"), "gameBtn");
  EXPECT_EQ(TapChild(*card, "taskState.playBtn"), (Calls{"game"}));
}

TEST_F(CardTapTest, LimitedTimeTaps) {
  StartRound(0);
  Lua("game:Earn(2000)");
  // Collecting, no early amount: the countdown tip, unless the card has a play-now button.
  auto card = Stage<Card>(test::kFullCardUrl);
  card->UpdateState(RoundEntry());
  ASSERT_EQ(card->GetControllerPage("state"), "c_start");
  EXPECT_EQ(TapChild(*card, "cashOutBtn2"), (Calls{"tips:Countdown is in progress."}));
  card->Dispose();
  auto mini = Stage<Card>(SRedeem::kMiniShowItemUrl);
  mini->UpdateState(RoundEntry());
  EXPECT_EQ(TapChild(*mini, "cashOutBtn2"), Calls{});
  mini->Dispose();

  // A failed return round: the return button gives the share back through the presenter, once.
  Restart(Config(LimitedItem(0.5)));
  ASSERT_EQ(bonus().StartNewRoundItem(0, 0), 0);
  Lua("game:Earn(4000)");
  EndRoundByTime();
  card = Stage<Card>(test::kFullCardUrl);
  card->UpdateState(FinishedEntry(0));
  ASSERT_EQ(card->GetControllerPage("state"), "r_return");
  const int64_t cash = LuaInt("game.dollar * 10000");
  TapNode(Child(*card, "returnBtn"));
  EXPECT_EQ(LuaInt("game.dollar * 10000") - cash, 2000);
  Step(0.6);
  TapNode(Child(*card, "returnBtn"));  // the same entry again: the domain refuses
  EXPECT_EQ(LuaInt("game.dollar * 10000") - cash, 2000);
  EXPECT_EQ(calls, (Calls{"tips:Error"}));
}

// Two taps 0.3 s apart start one action, on every button that starts one and across cards; the
// taps never take cash or make a record.
TEST_F(CardTapTest, DoubleTapsStartOneAction) {
  StartRound(0.5);
  Lua("game:Earn(4000)");
  EndRoundByTime();
  Lua("game:SetCash(1.5)");
  auto& p = *presenter;
  const int failed = AddRecord(kCash, State::Failure, Mode::AutoCash);
  const int tasks = p.AddRecordData(p.NewRecordData(*p.GetItemConfig(kCash), kCash, "pat@example.com", "", "PayPal"));
  const size_t records = p.data().recordList.size();
  const int takes = Takes();

  struct Case {
    const char* url;
    std::function<Entry()> entry;
    const char* button;
  };
  const Case cases[] = {
      {test::kFullCardUrl, [&] { return EntryOf(kCash); }, "cashOutBtn"},
      {test::kFullCardUrl, [&] { return EntryOf(kCash); }, "viewBtn"},
      {test::kFullCardUrl, [&] { return EntryOf(kCash, failed); }, "retryBtn"},
      {SRedeem::kMiniShowItemUrl, [&] { return EntryOf(kCash, tasks); }, "playNow"},
      {test::kFullCardUrl, [&] { return FinishedEntry(0); }, "returnBtn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto card = Stage<Card>(c.url);
    card->UpdateState(c.entry());
    Step(0.6);
    calls.clear();
    const int64_t cash = LuaInt("game.dollar * 10000");
    TapNode(card->GetChild(c.button));
    Step(0.3 - 2.0 / 60);
    TapNode(card->GetChild(c.button));
    const int64_t returned = LuaInt("game.dollar * 10000") - cash;
    EXPECT_EQ(calls.size() + (returned > 0 ? 1 : 0), 1u) << testing::PrintToString(calls);
    card->Dispose();
  }

  // Two different cards.
  SetScreen(700, 520);
  Step(1.0 / 60);
  auto a = Stage<Card>(test::kFullCardUrl);
  auto b = Stage<Card>(test::kFullCardUrl);
  b->SetY(240);
  a->UpdateState(EntryOf(kCash));
  b->UpdateState(EntryOf(kCash, failed));
  Step(0.6);
  calls.clear();
  TapNode(a->GetChild("cashOutBtn"));
  Step(0.3 - 2.0 / 60);
  TapNode(b->GetChild("retryBtn"));
  EXPECT_EQ(calls, (Calls{"tips:NotEnoughCash"})) << "the round collects the cash of the page's items";

  EXPECT_EQ(p.data().recordList.size(), records);
  EXPECT_EQ(Takes(), takes);
}

}  // namespace
