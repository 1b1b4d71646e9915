// The Normal and Mini pages hosted in a plain component under the root: card order, the one red
// card, zero tips timing, expanding cards, the results tab, the Mini grid, and subscriptions that
// end with the dialog.
#include "CardFixture.h"
#include "cashout/SRedeemRewardAdapter.h"
#include "engine/ui/GImage.h"
#include "engine/ui/GList.h"
#include "framework/master/SPlayer.h"

namespace {

using nlohmann::json;
using SRedeem::SRedeemPageShowMini;
using SRedeem::SRedeemPageShowNormal;
using test::Item;

// The part of the main cash-out dialog the pages need: a content with a "page" slot.
class TestHost : public SRedeem::SRedeemPageHost {
 public:
  TestHost() {
    content = std::make_shared<engine::ui::GComponent>();
    content->SetSize(720, 1000);
    auto slot = std::make_shared<engine::ui::GGraph>();
    slot->SetName("page");
    content->AddChild(std::make_shared<engine::ui::GComponent>());
    content->AddChild(slot);
  }
  engine::ui::GComponent* contentPane() override { return content.get(); }
  int selectedPageIndex() const override { return pageIndex; }
  int selectedPageId() const override { return pageIds.at(pageIndex); }
  bool isResultTab() const override { return resultTab; }
  Master::ObjKey listenerKey() const override { return "TestRedeemDialog"; }
  Master::STimer& timer() override { return timer_; }
  int newDialogCount() const override { return dialogsOnTop; }

  std::shared_ptr<engine::ui::GComponent> content;
  std::vector<int> pageIds{1};
  int pageIndex = 0;
  bool resultTab = false;
  int dialogsOnTop = 0;
  Master::STimer timer_;
};

class PageTest : public test::CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    SetScreen(720, 1000);
    root()->AddChild(host.content);
    // The scripted game keeps per-frame listeners only: keep the second ticks too.
    Lua(R"(
      player.seconds = {}
      local add, remove = player.AddListener, player.RemoveAllListener
      function player:AddListener(key, kind, f)
        if kind == "OnSecondTick" then self.seconds[key] = f end
        add(self, key, kind, f)
      end
      function player:RemoveAllListener(key) self.seconds[key] = nil; remove(self, key) end
      function player:SecondTick() for _, f in pairs(self.seconds) do f() end end
    )");
  }
  void TearDown() override {
    Master::SPlayer::RemoveAllListener(host.listenerKey());
    CardTest::TearDown();
  }
  void Open(std::vector<int> modes = {0}) {
    presenter->curPageId = host.selectedPageId();  // as the dialog does
    manager.Init(&host, host.pageIds, modes);
    manager.OnStart();
  }
  SRedeemPageShowNormal& Normal() { return *dynamic_cast<SRedeemPageShowNormal*>(manager.GetPage(0)); }
  SRedeemPageShowMini& MiniPage() { return *dynamic_cast<SRedeemPageShowMini*>(manager.GetPage(0)); }
  // A second of the game: the presenter's tick, the pages' per-second refresh, a frame.
  void Tick() {
    manager.Update(1);  // the dialog's frames of that second
    Second();
    Lua("player:SecondTick()");
    Step(1.0 / 60);
  }
  std::vector<int> Order() {
    std::vector<int> out;
    for (const auto& e : Normal().showEntryList()) out.push_back(e.redeemId * 100 + e.recordId);
    return out;
  }
  // The cards the list shows, top to bottom.
  std::vector<Card*> Cards() {
    std::vector<Card*> out;
    auto* list = Normal().redeemListView();
    for (int i = 0; i < list->numChildren(); ++i)
      if (auto* c = dynamic_cast<Card*>(list->GetChildAt(i))) out.push_back(c);
    return out;
  }

  // A tap on a list item, placed from the list's own box (item x, y are list units).
  void TapItem(engine::ui::GList* list, int index) {
    list->Layout();  // laid out when drawn; these frames draw nothing
    auto* n = list->GetChildAt(index);
    auto c =
        list->LocalToGlobal({n->x() + n->width() / 2 - list->scrollX(), n->y() + n->height() / 2 - list->scrollY()});
    Tap(c.x, c.y);
  }

  // A tap on a child of a card shown by a list.
  void TapInList(engine::ui::GList* list, engine::ui::GObject* card, const char* child) {
    auto* n = card->asCom()->GetChild(child);
    ASSERT_NE(n, nullptr);
    auto c = list->LocalToGlobal({card->x() + n->x() + n->width() / 2 - list->scrollX(),
                                  card->y() + n->y() + n->height() / 2 - list->scrollY()});
    Tap(c.x, c.y);
  }

  TestHost host;
  SRedeem::SRedeemPageManager manager;
};

TEST_F(PageTest, SortKeysKeepGroupsWhateverTheIds) {
  auto entry = [](State s, int showIndex, int recordId, int bonusId = 0, bool red = false) {
    Entry e;
    e.redeemId = 1;
    e.state = s;
    e.showIndex = showIndex;
    e.recordId = recordId;
    e.limitBonusId = bonusId;
    e.showRedState = red;
    return e;
  };
  Entry autoRetry = entry(State::Failure, 9, 1);
  autoRetry.mode = Mode::AutoCash;
  Entry collecting = entry(State::Invalid, 5, 0, 3);
  collecting.mode = Mode::LimitTime;
  collecting.limitBonusState = 1;
  // Record ids past 100 and bonus ids past 10 used to push cards into the next group.
  std::vector<Entry> list = {entry(State::ProcessFinish, 1, 0),
                             entry(State::Processing, 2, 0),
                             entry(State::Processing, 1, 0),
                             entry(State::Verifying, 1, 500),
                             entry(State::Invalid, 3, 0),
                             entry(State::Activating, 2, 40'000),
                             entry(State::Invalid, 9, 0, 0, true),
                             autoRetry,
                             collecting,
                             entry(State::Expire, 1, 7),
                             entry(State::Invalid, 1, 0, 12)};
  SRedeemPageShowNormal::SortEntries(list);
  std::vector<std::string> got;
  for (const auto& e : list)
    got.push_back(std::string(SRedeem::ToString(e.state)) + ":" + std::to_string(e.showIndex) +
                  (e.showRedState ? "r" : ""));
  EXPECT_EQ(got,
            (std::vector<std::string>{"Invalid:5", "Failure:9", "Invalid:9r", "Activating:2", "Invalid:1", "Invalid:3",
                                      "Verifying:1", "Processing:1", "Processing:2", "ProcessFinish:1", "Expire:1"}));
  // Equal keys keep their order (the once-a-second refresh does not swap them).
  std::vector<Entry> same = {entry(State::Expire, 1, 1), entry(State::Expire, 1, 1)};
  same[0].redeemId = 4;
  same[1].redeemId = 3;
  same[0].limitBonusId = same[1].limitBonusId = 0;
  SRedeemPageShowNormal::SortEntries(same);
  EXPECT_EQ(same[0].redeemId, 3);  // the final id breaks the tie
}

TEST_F(PageTest, NormalPageOrdersCardsAndKeepsOneRedCard) {
  Lua("game:SetCash(2)");
  auto task = Item(1, 1, 1.0, 1.0);
  task["taskList"] = json::array({json::array({1, 5})});
  task["repeat"] = -1;
  auto far = Item(4, 1, 1.0, 9.0);
  Start(json{{"itemList", {task, Item(2, 1, 0.5, 0.5), Item(3, 1, 0.2, 0.2), far}}, {"pageIdList", {1}}});
  auto& p = *presenter;
  const int tasks = p.AddRecordData(p.NewRecordData(*p.GetItemConfig(1), 1, "pat@example.com", "", "PayPal"));
  const int verifying = AddRecord(1, State::Verifying);
  const int failed = AddRecord(1, State::Failure, Mode::AutoCash);
  Open();
  // At page start no card is red.
  for (const auto& e : Normal().showEntryList()) EXPECT_FALSE(e.showRedState) << e.redeemId;
  Tick();
  EXPECT_EQ(Order(), (std::vector<int>{100 + failed, 100, 200, 300, 100 + tasks, 400, 100 + verifying}));
  int red = 0;
  for (const auto& e : Normal().showEntryList()) red += e.showRedState ? 1 : 0;
  EXPECT_EQ(red, 1);
  EXPECT_TRUE(Normal().showEntryList()[1].showRedState);
  ASSERT_GE(Cards().size(), 5u);
  EXPECT_EQ(manager.firstShowItem(), Cards()[0]);
  EXPECT_EQ(Cards()[1]->GetControllerPage("red_state"), "show");
  EXPECT_EQ(Cards()[2]->GetControllerPage("red_state"), "hide");
  auto shot = Shot();
  ASSERT_TRUE(shot);
  test::ExpectMatchesGolden(*shot, "redeem_page_normal", 8, 300);
}

// A game whose wheel can be opened: cards of queued task items get the zero tips.
class WheelAdapter : public SRedeem::SRedeemRewardAdapter {
 public:
  bool allowOpenSWheel() const override { return true; }
};

TEST_F(PageTest, ZeroTipsShowSixSecondsThenPauseTen) {
  SRedeem::SRedeemRewardAdapter::Register();
  SRedeem::SRewardAdapter::RegisterAdapter("WheelAdapter", [] { return std::make_unique<WheelAdapter>(); });
  struct Unregister {
    ~Unregister() { SRedeem::SRewardAdapter::UnregisterAdapter("WheelAdapter"); }
  } unregister;
  auto queued = Item(1, 1, 1.0, 1.0);
  queued["taskList"] = json::array({json::array({1, 5})});
  queued["queueId"] = 1;
  queued["repeat"] = -1;
  Start(json{{"itemList", {queued}}, {"pageIdList", {1}}});
  auto& p = *presenter;
  p.AddRecordData(p.NewRecordData(*p.GetItemConfig(1), 1, "pat@example.com", "", "PayPal"));
  Open();
  auto tipsShown = [&] {
    for (Card* c : Cards())
      if (c->showEntry() && c->showEntry()->recordId == 0) return c->zeroTips->visible();
    ADD_FAILURE() << "no item card";
    return false;
  };
  ASSERT_TRUE(p.GetShowEntry(1, 0, 0)->allowShowZeroTips);
  EXPECT_TRUE(tipsShown());
  for (int i = 1; i <= 5; ++i) {
    Tick();
    EXPECT_TRUE(tipsShown()) << i << " s";
  }
  Tick();  // 6 s shown: the pause starts
  EXPECT_TRUE(Normal().isZeroTipsInCooldown());
  EXPECT_FALSE(tipsShown());
  for (int i = 1; i <= 9; ++i) {
    Tick();
    EXPECT_FALSE(tipsShown()) << i << " s of the pause";
  }
  Tick();  // 10 s paused
  EXPECT_TRUE(tipsShown());
  // A dialog on top: hidden, and the clock of the tips stands still.
  host.dialogsOnTop = 1;
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_FALSE(tipsShown());
  host.dialogsOnTop = 0;
  Tick();
  EXPECT_TRUE(tipsShown());
  EXPECT_FALSE(Normal().isZeroTipsInCooldown());
}

TEST_F(PageTest, VerifyingLimitedCardExpandsPerTapAndTheResultsTabShowsTips) {
  auto limited = json{{"id", 7},           {"costType", 1},          {"cashValue", 1.0}, {"target", 1.2},
                      {"limitTime", 3600}, {"instantList", "0.5|1"}, {"pageId", 1},      {"repeat", -1}};
  Start(json{
      {"itemList", {Item(1, 1, 1.0, 1.0), Item(2, 1, 2.0, 2.0), Item(3, 1, 3.0, 3.0), Item(4, 1, 4.0, 4.0), limited}},
      {"pageIdList", {1}}});
  ASSERT_EQ(bonus().StartNewRoundItem(0, 0), 0);
  Lua("game:Earn(5000)");
  ASSERT_EQ(
      presenter->DoRedeem(7, bonus().data().curItem->bonusId, 0, "pat@example.com", currency::PayApp::PayPal.get()),
      Code::Ok);
  auto& r = presenter->data().recordList.back();
  r.state = State::Verifying;
  r.verifyDay = 1;
  r.createTime2 = Now();
  Open();
  // The results tab with no records of this page: the empty message.
  host.resultTab = true;
  manager.OnResultRedeemTabChange();
  EXPECT_TRUE(Normal().recordTips()->visible());
  EXPECT_FALSE(Normal().redeemListView()->visible());
  host.resultTab = false;
  manager.OnResultRedeemTabChange();
  EXPECT_FALSE(Normal().recordTips()->visible());

  auto verifyCard = [&]() -> Card* {
    for (Card* c : Cards())
      if (c->showEntry() && c->showEntry()->recordId == r.id) return c;
    return nullptr;
  };
  // The verifying card comes after the round and the four idle items, below the fold.
  ASSERT_EQ(Normal().showEntryList()[5].recordId, r.id);
  auto* list = Normal().redeemListView();
  list->SetScrollPosition(0, 350);
  list->RefreshVirtualList();
  ASSERT_NE(verifyCard(), nullptr);
  EXPECT_EQ(verifyCard()->GetControllerPage("state"), "c_verify");
  auto* arrow = verifyCard()->GetChildByPath("btnDetail.n0");
  const char* pages[] = {"c_verify_d", "c_verify", "c_verify_d"};
  for (const char* page : pages) {
    Step(0.6);
    TapInList(list, verifyCard(), "viewBtn");
    Step(0.4);  // the list scrolls the card into view
    EXPECT_NEAR(list->scrollY(), 5 * 236 + 220 - 980, 2) << page;
    EXPECT_EQ(verifyCard()->GetControllerPage("state"), page);
    EXPECT_EQ(verifyCard()->clickStateEvent, 0) << "the list clears the flag it read";
    EXPECT_EQ(verifyCard()->GetChildByPath("btnDetail.n0")->scaleY(), std::string(page) == "c_verify_d" ? -1 : 1);
  }
  (void)arrow;
  // A tap 0.3 s later is refused by the guard and leaves the card as it is.
  Step(0.6);
  TapInList(list, verifyCard(), "viewBtn");
  EXPECT_EQ(verifyCard()->GetControllerPage("state"), "c_verify");
  Step(0.3 - 2.0 / 60);
  TapInList(list, verifyCard(), "viewBtn");
  EXPECT_EQ(verifyCard()->GetControllerPage("state"), "c_verify");
}

TEST_F(PageTest, MiniGridSelectsScrollsAndHides) {
  auto config = [](int n) {
    json items = json::array();
    for (int i = 1; i <= n; ++i) items.push_back(Item(i, 1, 0.1 * i, 0.1 * i));
    return json{{"itemList", items}, {"pageIdList", {1}}};
  };
  Lua("game:SetCash(0.35)");
  Start(config(10));
  Open({1});
  auto& page = MiniPage();
  auto* list = page.miniListView();
  ASSERT_EQ(list->numChildren(), 10);
  EXPECT_TRUE(list->touchScrollable());
  EXPECT_TRUE(page.cardShowItem()->visible());
  ASSERT_NE(page.selectItem(), nullptr);
  EXPECT_EQ(page.selectItem(), list->GetChildAt(0));
  // Selecting the second small card shows it in the full card.
  TapItem(list, 1);
  auto* second = dynamic_cast<Mini*>(list->GetChildAt(1));
  EXPECT_EQ(page.selectItem(), second);
  EXPECT_EQ(second->GetControllerPage("select"), "yes");
  EXPECT_EQ(dynamic_cast<Mini*>(list->GetChildAt(0))->GetControllerPage("select"), "no");
  EXPECT_EQ(page.cardShowItem()->showEntry()->redeemId, 2);
  EXPECT_EQ(page.cardShowItem()->GetChild("cashText")->text(), "$0.20");
  auto shot = Shot();
  ASSERT_TRUE(shot);
  test::ExpectMatchesGolden(*shot, "redeem_page_mini", 8, 300);

  // Select the last card, then drop to 9 entries: the selection does not dangle.
  list->ScrollToView(9);
  TapItem(list, 9);
  ASSERT_EQ(page.selectItem(), list->GetChildAt(9));
  Restart(config(9));
  page.Refresh();
  EXPECT_EQ(list->numChildren(), 9);
  EXPECT_FALSE(list->touchScrollable());
  ASSERT_NE(page.selectItem(), nullptr);
  EXPECT_EQ(page.selectItem(), list->GetChildAt(0));

  Restart(json{{"itemList", json::array({Item(1, 1, 1.0, 1.0, 2)})}, {"pageIdList", {1, 2}}});
  page.Refresh();
  EXPECT_EQ(list->numChildren(), 0);
  EXPECT_FALSE(page.cardShowItem()->visible());
  EXPECT_EQ(page.selectItem(), nullptr);
}

// Record 1000 of item 1 and item 2 without a record pack into the same final id; the page keeps
// them apart.
TEST_F(PageTest, CardsWithCollidingFinalIdsStayApart) {
  auto many = Item(1, 1, 1.0, 1.0);
  many["repeat"] = -1;
  Start(json{{"itemList", {many, Item(2, 1, 2.0, 2.0)}}, {"pageIdList", {1}}});
  const int id = AddRecord(1, State::Verifying);
  for (auto& r : presenter->data().recordList)
    if (r.id == id) r.id = 1000;
  presenter->RefreshRecordsMap();
  ASSERT_EQ(presenter->GetShowEntry(1, 1000, 0)->finalId(), presenter->GetShowEntry(2, 0, 0)->finalId());
  Open();
  std::vector<std::pair<int, int>> shown;
  for (const auto& e : Normal().showEntryList()) shown.emplace_back(e.redeemId, e.recordId);
  EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {1, 1000}}));
}

// Every subscription of the pages is keyed by the dialog: removing its key when it closes takes
// them all, the finger's re-arm included.
TEST_F(PageTest, SubscriptionsEndWithTheDialog) {
  Start(json{{"itemList", {Item(1, 1, 1.0, 1.0)}}, {"pageIdList", {1, 2}}});
  using E = P::EventType;
  auto count = [&] {
    int n = 0;
    for (E e : {E::OnCashOutSuccess, E::OnStateChange, E::OnAccountChange, E::OnQueueCountChange, E::OnAutoCashSuccess,
                E::OnAutoCashFailed})
      n += presenter->listener.items.Count(e);
    return n;
  };
  const int before = count();
  host.pageIds = {1, 2};
  Open({0, 1});
  EXPECT_GT(count(), before);
  Master::SPlayer::RemoveAllListener(host.listenerKey());
  EXPECT_EQ(count(), before);
}

}  // namespace
