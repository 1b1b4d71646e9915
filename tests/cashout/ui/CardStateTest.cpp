// Every "state" page of the full card and every page of the small card, reached from records and
// rounds of the cash-out domain on the stepped clock, each kept as a golden screenshot.
// Regenerate after an intended change: REEL_UPDATE_GOLDENS=1 build/tests/cashout_ui_tests
#include <functional>

#include "CardFixture.h"

namespace {

using nlohmann::json;
using test::Item;

// These are item ids, not cost types: kAmazon is id 2 with cost type 3, and kCoins is id 3 with
// cost type 2.
constexpr int kCash = 1, kAmazon = 2, kCoins = 3, kLimited = 7;

// An item whose single task, [1, 5], asks for five ads. Repeat -1 keeps it on offer while it has
// records.
json TaskItem() {
  auto item = Item(kCash, 1, 1.0, 1.0);
  item["taskList"] = json::array({json::array({1, 5})});
  item["queueId"] = 1;
  item["repeat"] = -1;
  return item;
}
// A limited-time item whose rounds last 3600 seconds with a target of 1.2. The two parameters
// choose the family of pages its rounds can reach: a return share for the r_ pages, early cash-out
// amounts for the i_ pages.
json LimitedItem(double returnFactor, const char* instantList) {
  return {{"id", kLimited},
          {"costType", 1},
          {"cashValue", 1.0},
          {"target", 1.2},
          {"limitTime", 3600},
          {"returnFactor", returnFactor},
          {"instantList", instantList},
          {"pageId", 1},
          {"repeat", -1}};
}
// The default nullptr becomes a JSON null, so Config() leaves the limited-time item out and the
// presenter runs with normal items only.
json Config(const json& limited = nullptr) {
  json items = json::array({TaskItem(), Item(kAmazon, 3, 5.0, 500), Item(kCoins, 2, 0.1, 500)});
  if (!limited.is_null()) items.push_back(limited);
  return {{"itemList", items}, {"pageIdList", {1}}};
}

class CardStateTest : public test::CardTest {
 protected:
  // Starts the presenter with the limited-time item and its first round now.
  void StartRound(double returnFactor, const char* instantList) {
    Start(Config(LimitedItem(returnFactor, instantList)));
    // A failed ASSERT leaves only this helper, not the caller, which would then go on to read a
    // round that is not there.
    ASSERT_EQ(bonus().StartNewRoundItem(0, 0), 0);
  }
  // Needs a running round. Advance moves only the clocks, here to exactly startTime + limitTime
  // (3600 seconds on for a round just begun), so the tick is what makes the domain notice the end
  // and move the round to finishItemList. cur refers into curItem and must not be read after that
  // tick.
  void EndRoundByTime() {
    const auto& cur = *bonus().data().curItem;
    Advance(static_cast<double>(cur.startTime + cur.limitTime - Now()));
    bonus().OnSecondTick();
  }
  // A record of the limited-time item made by cashing out its round early.
  int LimitedRecord(State state) {
    StartRound(0, "0.5|1");
    // Taken while the round is still current, as DoRedeem has to name the round it cashes out.
    const int round = bonus().data().curItem->bonusId;
    Lua("game:Earn(5000)");
    EXPECT_EQ(presenter->DoRedeem(kLimited, round, 0, "pat@example.com", currency::PayApp::PayPal.get()), Code::Ok);
    EXPECT_EQ(presenter->data().recordList.size(), 1u);
    auto& r = presenter->data().recordList.back();
    EXPECT_EQ(r.mode, Mode::LimitTime);
    // The state is written straight into the stored record, past the domain's own transitions, so
    // the fields a card needs for that state have to be filled in by hand below.
    r.state = state;
    if (state == State::Verifying) {
      // One day counted from now leaves the full 24 hours on the card's countdown.
      r.verifyDay = 1;
      r.createTime2 = Now();
    }
    if (state == State::Processing) {
      // The limited-time item has no queueId of its own, so the record gets one here. Being one
      // hour into the queue by the stepped clock keeps the number on the screenshot the same on
      // each run.
      r.queueId = 1;
      r.queueRatio = 0.5f;
      r.createTime3 = Now() - 3600;
    }
    return r.id;
  }
  // One page to reach. entry is a function because the table is built before the loop resets the
  // world: each entry must come from the presenter started for its own case. page is both the
  // expected controller page and the end of the golden's name.
  struct Case {
    const char* page;
    std::function<Entry()> entry;
    bool detail = false;
  };
};

TEST_F(CardStateTest, EveryStatePageFromTheDomain) {
  const Case cases[] = {
      {"n_idle",
       [this]() {
         Start(Config());
         // Below the item's target of 1.0, so the card is still collecting.
         Lua("game:SetCash(0.4)");
         return EntryOf(kCash);
       }},
      {"n_task",
       [this]() {
         Start(Config());
         auto& p = *presenter;
         int id = p.AddRecordData(p.NewRecordData(*p.GetItemConfig(kCash), kCash, "pat@example.com", "", "PayPal"));
         // Two of the five ads, so the task is under way but not done.
         p.OnVideoPlayFinish(2);
         return EntryOf(kCash, id);
       }},
      {"n_verify",
       [this]() {
         Start(Config());
         return EntryOf(kCash, AddRecord(kCash, State::Verifying));
       }},
      {"n_queue",
       [this]() {
         Start(Config());
         return EntryOf(kCash, AddRecord(kCash, State::Processing));
       }},
      {"n_finish",
       [this]() {
         Start(Config());
         return EntryOf(kCash, AddRecord(kCash, State::ProcessFinish));
       }},
      {"n_submitting",
       [this]() {
         Start(Config());
         return EntryOf(kCash, AddRecord(kCash, State::Submitting));
       }},
      {"n_retry",
       [this]() {
         Start(Config());
         // A failed record of AutoCash mode still shows an n_ page, so the small card is checked
         // with it too.
         return EntryOf(kCash, AddRecord(kCash, State::Failure, Mode::AutoCash));
       }},
      {"r_returnOk",
       [this]() {
         StartRound(0.5, "");
         Lua("game:Earn(4000)");
         EndRoundByTime();
         // The only difference from r_return below: here the finished round's return has been
         // claimed.
         EXPECT_EQ(presenter->DoLimitModeReturnCash(kLimited, bonus().data().finishItemList[0].bonusId), Code::Ok);
         return FinishedEntry(0);
       }},
      {"r_return",
       [this]() {
         StartRound(0.5, "");
         Lua("game:Earn(4000)");
         EndRoundByTime();
         return FinishedEntry(0);
       }},
      {"c_queue",
       [this]() {
         int id = LimitedRecord(State::Processing);
         return EntryOf(kLimited, id);
       }},
      {"c_queue_d",
       [this]() {
         // The same record as c_queue; only the detail flag turns the page into its _d form.
         int id = LimitedRecord(State::Processing);
         return EntryOf(kLimited, id);
       },
       true},
      {"c_verify",
       [this]() {
         int id = LimitedRecord(State::Verifying);
         return EntryOf(kLimited, id);
       }},
      {"c_verify_d",
       [this]() {
         int id = LimitedRecord(State::Verifying);
         return EntryOf(kLimited, id);
       },
       true},
      {"c_task",
       [this]() {
         int id = LimitedRecord(State::Activating);
         return EntryOf(kLimited, id);
       }},
      {"c_finish",
       [this]() {
         int id = LimitedRecord(State::ProcessFinish);
         return EntryOf(kLimited, id);
       }},
      {"i_start",
       [this]() {
         StartRound(0, "0.5|1");
         // Too little for the first early amount of 0.5; the 6000 of i_idle is enough.
         Lua("game:Earn(2000)");
         return RoundEntry();
       }},
      {"i_idle",
       [this]() {
         StartRound(0, "0.5|1");
         Lua("game:Earn(6000)");
         return RoundEntry();
       }},
      {"c_start",
       [this]() {
         StartRound(0, "");
         Lua("game:Earn(2000)");
         return RoundEntry();
       }},
      {"r_idle",
       [this]() {
         StartRound(0.5, "");
         Lua("game:Earn(12000)");
         bonus().OnSecondTick();
         // The domain ends a round when it reaches its return target; a saved round still
         // collecting with its target reached is the one that shows this page.
         Entry e = FinishedEntry(0);
         // Makes sure the round ended by reaching its target, so that the one field changed next
         // is all that separates it from a round still collecting.
         EXPECT_EQ(e.limitReturnState, 2);
         e.limitBonusState = 1;
         return e;
       }},
      {"r_start",
       [this]() {
         StartRound(0.5, "");
         Lua("game:Earn(3000)");
         return RoundEntry();
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // Each page from a new installation.
    presenter.reset();
    // After presenter.reset(), so the fixture no longer holds the old presenter when the shared
    // instance is dropped.
    test::ResetCashoutState();
    engine::PlayerPrefs::Close();
    // A new file for each case (prefs1.db, prefs2.db and so on) keeps saved records and rounds out
    // of the next one.
    engine::PlayerPrefs::Open(dir / ("prefs" + std::to_string(++n) + ".db"));
    // The scripted game is not reloaded between cases, so its balance would carry over. The loop
    // does not set the clock back either, which is why the helpers count from Now().
    Lua("game:SetCash(0)");
    auto card = Stage<Card>(test::kFullCardUrl);
    ASSERT_TRUE(card);
    Entry e = c.entry();
    // Set before UpdateState, which picks between the plain and the _d page.
    card->showDetail = c.detail;
    card->UpdateState(e);
    EXPECT_EQ(card->GetControllerPage("state"), c.page)
        << "state " << SRedeem::ToString(e.state) << " mode " << SRedeem::ToString(e.mode) << " bonus "
        << e.limitBonusState << " instant " << e.limitBonusInstantState << " return " << e.limitReturnState;
    // A frame has to run before the capture so that the new state is laid out and drawn.
    Step(1.0 / 60);
    auto shot = Shot();
    ASSERT_TRUE(shot);
    test::ExpectMatchesGolden(*shot, std::string("redeem_card_") + c.page, 8, 150);
    // Off the stage before the small card is put at the same position.
    card->Dispose();
    // The small card has the pages of the plain states.
    if (std::string(c.page).rfind("n_", 0) == 0) {
      // Only names that begin with n_ get here: rfind from position 0 can match nowhere else, so
      // c_finish is left out. The small card takes the same entry as the full one.
      auto mini = Stage<Mini>(test::kMiniCardUrl);
      ASSERT_TRUE(mini);
      mini->UpdateState(e);
      EXPECT_EQ(mini->GetControllerPage("state"), c.page);
      EXPECT_EQ(mini->GetChild("cashText")->text(), e.cashValueText);
      Step(1.0 / 60);
      shot = Shot();
      ASSERT_TRUE(shot);
      test::ExpectMatchesGolden(*shot, std::string("redeem_mini_") + c.page, 8, 100);
      mini->Dispose();
    }
  }
}

// Test ids only in test mode; the Amazon style of cost type 3; the network page.
TEST_F(CardStateTest, TestIdsAmazonStyleAndNetwork) {
  Start(Config());
  auto card = Stage<Card>(test::kFullCardUrl);
  ASSERT_TRUE(card);
  auto* testId = card->GetChild("testId");
  // IsTestMode is process-wide, so it is put back below. The checks in between are EXPECTs, as a
  // failed ASSERT would skip the restore.
  const bool testMode = SUtil::IsTestMode;
  SUtil::IsTestMode = false;
  card->UpdateState(EntryOf(kCash, AddRecord(kCash, State::Verifying)));
  EXPECT_FALSE(testId->visible());
  SUtil::IsTestMode = true;
  // Feeds the card its own entry again: the flag is read during UpdateState, so changing it alone
  // does not alter the label.
  card->UpdateState(*card->showEntry());
  EXPECT_TRUE(testId->visible());
  EXPECT_EQ(testId->text(), "id=1, rid=1,bonusId=0");
  // Test mode alone is not enough: the presenter's own switch can still hide the ids.
  presenter->showTestRedeemId = false;
  card->UpdateState(*card->showEntry());
  EXPECT_FALSE(testId->visible());
  SUtil::IsTestMode = testMode;

  const Entry amazon = EntryOf(kAmazon);
  card->UpdateState(amazon);
  EXPECT_EQ(card->GetControllerPage("state"), "n_idle");
  // Cost type 3 has its own a_ pages; the 500 needed is not reached, hence a_no rather than no.
  EXPECT_EQ(card->GetControllerPage("cost_item_state"), "a_no");
  EXPECT_EQ(card->GetControllerPage("cost_item_type"), "3");
  EXPECT_EQ(card->showEntry()->payAppName, "Amazon");
  EXPECT_EQ(card->GetChild("amazonCashText")->text(), amazon.cashValueText);
  EXPECT_EQ(dynamic_cast<engine::ui::GLoader*>(card->GetChild("payAppIcon"))->url(), "ui://SRedeem/logo_Amazon");
  EXPECT_EQ(card->GetControllerPage("net"), "yes");

  // A round still collecting whose return is due shows the return page (none is defined for it).
  Entry early;
  // Built by hand, with return state 3 where r_idle has 2; the round state is 1 in both.
  early.mode = Mode::LimitTime;
  early.limitBonusState = 1;
  early.limitReturnState = 3;
  card->UpdateState(early);
  EXPECT_EQ(card->GetControllerPage("state"), "r_return");

  // Switched off before the update, since the card chooses its net page there.
  Lua("player.date.requestTimeOk = false");
  card->UpdateState(EntryOf(kCoins));
  EXPECT_EQ(card->GetControllerPage("net"), "no");
  // The cost type of the item, not its id of 3; the icon's address ends in the same number.
  EXPECT_EQ(card->GetControllerPage("cost_item_type"), "2");
  EXPECT_EQ(dynamic_cast<engine::ui::GLoader*>(card->GetChild("costItemIcon"))->url(), "ui://SRedeem/icon_item_type_2");
  Step(1.0 / 60);
  auto shot = Shot();
  ASSERT_TRUE(shot);
  test::ExpectMatchesGolden(*shot, "redeem_card_coins_offline", 8, 150);
}

}  // namespace
