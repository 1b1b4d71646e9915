// The main cash-out dialog on the stepped clock: the first page by entry way, page buttons,
// tabs and red dots, the account area, the close-guide finger, the count of dialogs on top,
// the return animation and a hundred openings that leave nothing behind.
// Regenerate the pictures after an intended change: REEL_UPDATE_GOLDENS=1 build/tests/cashout_dialog_tests
#include "DialogsFixture.h"
#include "cashout/SRewardAdapter.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GList.h"

namespace {

using nlohmann::json;
using test::Item;

class RedeemDialogTest : public test::DialogsTest {
 protected:
  // enterWay is compared with the page ids to choose the first page; a value that matches none
  // opens the first page in the list.
  std::shared_ptr<Dialog> Open(int enterWay) {
    auto d = Dialog::OpenDialog({enterWay});
    Run(0.5);  // shown
    return d;
  }
  engine::ui::GComponent* Content(const std::shared_ptr<Dialog>& d) { return d->contentPane(); }
  // Closes from the top down, the main dialog last. Find may give null for a dialog that was never
  // opened, and one already closed is skipped.
  void CloseAll() {
    for (const char* key : {"SRedeemInputDialog", "SRedeemSubmitDialog", "SRedeemDialog"})
      if (auto d = Master::SDialogManager::instance()->Find(key); d && d->isOpen()) d->Close();
    Run(0.3);
  }
  int ScriptListeners() { return std::stoi(LuaText("sui.DialogManager:ListenerCount()")); }
};

TEST_F(RedeemDialogTest, EntryWayChoosesThePageOnTheCashOutTab) {
  Start(json{{"itemList", {Item(1, 1, 1, 1, 2), Item(2, 2, 1, 1, 1), Item(3, 1, 1, 1, 3)}}, {"pageIdList", {2, 1, 3}}});
  struct Case {
    int enterWay, index;
  };
  // With the page ids 2, 1, 3, entry way 3 gives index 2 and entry way 1 gives index 1. No page
  // has id 7, so that case falls back to index 0.
  for (Case c : {Case{3, 2}, Case{7, 0}, Case{1, 1}}) {
    auto d = Open(c.enterWay);
    EXPECT_EQ(d->selectedPageIndex(), c.index) << c.enterWay;
    EXPECT_EQ(d->selectPageId(), d->pageIdList()[c.index]);
    EXPECT_EQ(presenter->curPageId, d->selectPageId());
    EXPECT_FALSE(d->isRecordTab());
    EXPECT_EQ(Page(Content(d), "tab"), "redeem");
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Page(d->pageItemList()[i].obj, "select"), i == c.index ? "yes" : "no") << c.enterWay << " " << i;
    // Closing between cases makes the next one choose its page on a fresh opening and not on a
    // dialog that is already shown.
    CloseAll();
  }
}

TEST_F(RedeemDialogTest, TwoPagesShareTheRowWithASeparator) {
  Start(json{{"itemList", {Item(1, 1, 1, 1, 1), Item(2, 2, 1, 1, 2)}}, {"pageIdList", {1, 2}}});
  auto d = Open(1);
  auto* list = Child(Content(d), "pageItemList")->asList();
  // The separator is a child of the list too, so child indexes differ from pageItemList indexes:
  // the second button is item 1 but child 2.
  ASSERT_EQ(list->numChildren(), 3);  // button, separator, button
  EXPECT_EQ(list->GetChildAt(1)->resourceURL().find("白色分割线") != std::string::npos, true);
  // Each button gets half of the 720 width less 10, which is 350.
  for (auto& item : d->pageItemList()) EXPECT_FLOAT_EQ(item.obj->width(), 720 * 0.5f - 10);
  EXPECT_EQ(Page(d->pageItemList()[0].obj, "type"), "1");
  EXPECT_EQ(Page(d->pageItemList()[1].obj, "type"), "2");
  ExpectScreen("redeem_dialog_two_pages");
}

TEST_F(RedeemDialogTest, TapsSwitchPagesAndTabsAndTheResultsTabReadsRecords) {
  Start(json{{"itemList", {Item(1, 1, 1, 1, 1), Item(2, 2, 1, 1, 2)}}, {"pageIdList", {1, 2}}});
  auto d = Open(1);
  TapNode(d->pageItemList()[1].obj);
  EXPECT_EQ(d->selectedPageIndex(), 1);
  EXPECT_EQ(Page(d->pageItemList()[0].obj, "select"), "no");
  EXPECT_EQ(Page(d->pageItemList()[1].obj, "select"), "yes");
  // Both pages stay in existence after the switch and only their visibility changes, so page 0 can
  // still be asked for its container.
  auto* page0 = d->pageManager().GetPage(0)->container();
  auto* page1 = d->pageManager().GetPage(1)->container();
  EXPECT_FALSE(page0->visible());
  EXPECT_TRUE(page1->visible());
  // This pointer is used again after further page switches, so the account area with its tab
  // buttons has to outlive a change of page.
  auto* tab2 = Child(Content(d), "payInfo.tabBtn2");
  TapNode(tab2);
  EXPECT_TRUE(d->isRecordTab());
  EXPECT_EQ(Page(Content(d), "tab"), "result");
  EXPECT_EQ(Page(tab2, "select"), "yes");
  EXPECT_EQ(Page(Child(Content(d), "payInfo.tabBtn1"), "select"), "no");
  TapNode(Child(Content(d), "tabSwitchBtn"));
  EXPECT_FALSE(d->isRecordTab());
  TapNode(d->pageItemList()[0].obj);  // another page starts on the cash-out tab
  TapNode(tab2);
  TapNode(d->pageItemList()[1].obj);
  EXPECT_FALSE(d->isRecordTab());
  ExpectScreen("redeem_dialog_page2");
}

TEST_F(RedeemDialogTest, RedDotsFollowThePresenter) {
  // Enough cash for item 1 on page 1: its page button shows red, page 2's does not.
  Start(json{{"itemList", {Item(1, 1, 0.5, 0.5, 1), Item(2, 2, 1, 1000, 2)}}, {"pageIdList", {1, 2}}});
  Lua("game:SetCash(5)");
  auto d = Open(1);
  // Together with the half second in Open, more than one second has passed before the dots are
  // read.
  Run(0.6);
  EXPECT_EQ(Page(d->pageItemList()[0].obj, "red_state"), "show");
  EXPECT_EQ(Page(d->pageItemList()[1].obj, "red_state"), "hide");
  // Nothing has been cashed out yet, so the dots that concern records stay hidden although page 1
  // has one.
  EXPECT_EQ(Page(Child(Content(d), "recordBtn"), "red_state"), "hide");
  EXPECT_EQ(Page(Child(Content(d), "tabSwitchBtn"), "red_state"), "hide");
  ExpectScreen("redeem_dialog_red");
}

TEST_F(RedeemDialogTest, AccountAreaShowsTheStoredAccountAndLogo) {
  Start(json{{"itemList", {Item(1, 1, 1, 1, 1)}}, {"pageIdList", {1}}});
  auto d = Open(1);
  auto* payInfo = Child(Content(d), "payInfo");
  EXPECT_EQ(Page(payInfo, "fill_account"), "no");
  ExpectScreen("redeem_dialog_no_account");
  // The account goes in through the presenter while the dialog is open. One frame later the dialog
  // must show it without being reopened.
  ASSERT_EQ(presenter->SubmitLimitBonusAccount(currency::PayApp::PayPal.get(), "pat@example.com", "Pat", 1),
            SRedeem::ResultCode::Ok);
  Frame(0.01);
  EXPECT_EQ(Page(payInfo, "fill_account"), "yes");
  EXPECT_EQ(Child(payInfo->asCom(), "account")->text(), "pat@example.com");
  EXPECT_EQ(Child(payInfo->asCom(), "payAppIcon")->asLoader()->url(), "ui://SRedeem/logo_PayPal");
  ExpectScreen("redeem_dialog_account");
}

TEST_F(RedeemDialogTest, CloseFingerAfterTenQuietSecondsOnceEver) {
  Start(json{{"itemList", {Item(1, 1, 1, 1, 1)}}, {"pageIdList", {1}}});
  auto d = Open(1);
  // The mark is stored on opening, long before the finger appears, so this opening uses up the
  // only chance.
  EXPECT_EQ(presenter->closeGuide(), 1);  // set at once
  Run(6);
  Tap(360, 1000);  // a touch restarts the 10 s
  // 12.5 s have now passed since the opening began but only 6 s since the touch, so a finger here
  // would mean the touch did not restart the wait. The next 4.5 s bring it to 10.5 s.
  Run(6);
  EXPECT_EQ(d->closeGuideFinger(), nullptr);
  Run(4.5);
  auto* finger = d->closeGuideFinger();
  ASSERT_NE(finger, nullptr);
  auto* close = Child(Content(d), "btnClose");
  EXPECT_FLOAT_EQ(finger->x(), close->x() + 60);
  EXPECT_FLOAT_EQ(finger->y(), close->y() + 67);
  EXPECT_FLOAT_EQ(finger->rotation(), 40);
  EXPECT_FLOAT_EQ(finger->width(), 160);
  ExpectScreen("redeem_dialog_close_finger");
  // A touch anywhere removes the finger. It is asked for again through the dialog, as the earlier
  // pointer must not be used after this.
  Tap(360, 1000);
  EXPECT_EQ(d->closeGuideFinger(), nullptr);
  CloseAll();
  // The second opening waits 12 s, longer than the 10 s that brought the finger before, and still
  // shows none.
  d = Open(1);
  Run(12);
  EXPECT_EQ(d->closeGuideFinger(), nullptr);  // never again
}

// A dialog on top must stop the wait for the finger, and the wait must start again once that
// dialog has closed. The count rises and falls with the script manager's open and close events.
TEST_F(RedeemDialogTest, DialogsOnTopHoldTheFingerAndAreCountedNeverBelowZero) {
  Start(json{{"itemList", {Item(1, 1, 1, 1, 1)}}, {"pageIdList", {1}}});
  auto d = Open(1);
  EXPECT_EQ(d->newDialogCount(), 0);
  auto input = Input::OpenDialog();
  Run(0.5);
  EXPECT_EQ(d->newDialogCount(), 1);
  Run(12);
  EXPECT_EQ(d->closeGuideFinger(), nullptr);  // restarted every second while covered
  input->Close();
  Run(0.3);
  EXPECT_EQ(d->newDialogCount(), 0);
  // A close the dialog did not see open (a script dialog) does not take it below zero.
  Lua("sui.DialogManager.dialogCount = 1; sui.DialogManager:OnDialogCloseX(nil)");
  EXPECT_EQ(d->newDialogCount(), 0);
  // The wait runs in full again after the input dialog closes: 10.5 s are enough, although the
  // earlier 12 s under cover brought nothing.
  Run(10.5);
  EXPECT_NE(d->closeGuideFinger(), nullptr);
}

// The config has no pageIdList and no items. Index -1 stands for no selected page, and the second
// that follows checks that the running dialog copes with it.
TEST_F(RedeemDialogTest, NoPagesOpensEmptyAndRuns) {
  Start(json{{"itemList", json::array()}});
  auto d = Open(1);
  EXPECT_TRUE(d->pageIdList().empty());
  EXPECT_EQ(d->selectedPageIndex(), -1);
  Run(1);
  EXPECT_EQ(Child(Content(d), "itemCountText")->text(), "");
  d->Close();
  Run(0.3);
}

TEST_F(RedeemDialogTest, AHundredOpeningsLeaveNoListenerTimerOrNode) {
  Start(json{{"itemList", {Item(1, 1, 1, 1, 1), Item(2, 2, 1, 1, 2)}}, {"pageIdList", {1, 2}}});
  // All counts are taken after Start and before the first opening, so what the world itself
  // registers is part of the baseline.
  const int children = root()->numChildren();
  const int scripts = ScriptListeners();
  // The updates table is keyed by listener, so Lua's # operator would not count it; the inline
  // function walks it with pairs instead.
  const std::string updates = "(function() local n = 0 for _ in pairs(player.updates) do n = n + 1 end return n end)()";
  const std::string frameListeners = LuaText(updates);
  using Ev = SRedeem::SRedeemPresenter::EventType;
  const int accountListeners = presenter->listener.items.Count(Ev::OnAccountChange);
  auto& language = Language::LanguageMgr::Instance()->listener;
  const int languageListeners = language.items.Count(Language::LanguageMgr::EventType::OnLanguageChange);
  for (int i = 0; i < 100; ++i) {
    // Entry ways 1 and 2 alternate, so both pages take turns as the first page shown.
    auto d = Open(1 + i % 2);
    auto input = Input::OpenDialog();
    Run(0.45);
    TapNode(Child(input->contentPane(), "closeBtn"));
    Run(0.3);
    d->Close();
    Run(0.3);
  }
  EXPECT_EQ(root()->numChildren(), children);
  EXPECT_EQ(ScriptListeners(), scripts);
  EXPECT_EQ(LuaText(updates), frameListeners);
  EXPECT_EQ(presenter->listener.items.Count(Ev::OnAccountChange), accountListeners);
  EXPECT_EQ(language.items.Count(Language::LanguageMgr::EventType::OnLanguageChange), languageListeners);
  // The four tables are added up because a tween left in just one of them would already keep a
  // closed dialog's node or object busy.
  const auto tweens = ui::tw::counts();
  EXPECT_EQ(tweens.nodesA + tweens.nodesX + tweens.objectsB + tweens.objectsY, 0u);
  // A language change and dialog events after they closed touch nothing.
  language.EmitEvent(Language::LanguageMgr::EventType::OnLanguageChange);
  Lua("sui.DialogManager:OnOpenDialog(); sui.DialogManager:OnDialogCloseX(nil)");
}

TEST_F(RedeemDialogTest, ReturnAnimationScrollsTheSelectedPageAndFliesToItsFirstCard) {
  // Page 1 gets five of the six items, so its list is long enough to scroll. As its id stands
  // second in pageIdList, entry way 1 selects index 1.
  Start(json{{"itemList",
              {Item(1, 1, 1, 1, 1), Item(2, 1, 2, 2, 1), Item(3, 1, 3, 3, 1), Item(4, 2, 1, 1, 2), Item(5, 1, 4, 4, 1),
               Item(6, 1, 5, 5, 1)}},
             {"pageIdList", {2, 1}}});
  auto d = Open(1);  // the second page
  ASSERT_EQ(d->selectedPageIndex(), 1);
  auto* page = dynamic_cast<SRedeem::SRedeemPageShowNormal*>(d->pageManager().GetPage(1));
  ASSERT_NE(page, nullptr);
  // The list is moved 200 down first, so that the return to 0 checked below is the work of the
  // animation.
  page->redeemListView()->SetScrollPosition(0, 200);
  Run(0.1);
  bool done = false;
  presenter->rewardAdapter()->PlayReturnCashAni(1, nullptr, [&] { done = true; });
  // The callback must not run inside the call: while a dialog is open, scrolling and flight come
  // first, and both finish within the next half second.
  EXPECT_FALSE(done);
  Run(0.5);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(page->redeemListView()->scrollY(), 0);
  ASSERT_EQ(LuaText("#sui.TweenTool.flights"), "1");
  EXPECT_EQ(LuaText("sui.TweenTool.flights[1].x"), "360.0");
  EXPECT_EQ(LuaText("sui.TweenTool.flights[1].y"), "640.0");
  EXPECT_EQ(LuaText("sui.TweenTool.flights[1].icon"), presenter->rewardAdapter()->GetItemIcon(1));
  // The target is kept in a Lua global so that C++ can fetch it as a node and compare it with the
  // first card by identity.
  Lua("flownTo = sui.TweenTool.flights[1].target");
  EXPECT_EQ(LuaText("flownTo == nil"), "false");
  EXPECT_EQ(lua.GetGlobal<engine::ui::GObject*>("flownTo"), page->firstShowItem());
  ExpectScreen("redeem_dialog_return");
  // Closed during the effect: it completes with the dialog, without a flight.
  done = false;
  presenter->rewardAdapter()->PlayReturnCashAni(1, nullptr, [&] { done = true; });
  // Close itself must run the waiting callback, since done is checked before another frame passes.
  // The 0.6 s afterwards show that the cancelled effect starts no late flight: the count stays at
  // 1.
  d->Close();
  EXPECT_TRUE(done);
  Run(0.6);
  EXPECT_EQ(LuaText("#sui.TweenTool.flights"), "1");
  done = false;
  presenter->rewardAdapter()->PlayReturnCashAni(1, nullptr, [&] { done = true; });
  EXPECT_TRUE(done);  // no dialog: at once
}

TEST_F(RedeemDialogTest, ScriptsOpenTheDialogAndSwitchPages) {
  Start(json{{"itemList", {Item(1, 1, 1, 1, 1), Item(2, 2, 1, 1, 2)}}, {"pageIdList", {1, 2}}});
  // SelectPageIndex counts from 0 in scripts too, so index 0 is page id 1, and tab 1 is the
  // records tab. No frame runs in between, so each selection has to take effect at once. The
  // global dlg lets the later checks read the dialog.
  Lua(R"(
    local D = host.SRedeem.SRedeemDialog
    dlg = D.OpenDialog(2)
    first = dlg.selectPageId
    dlg:SelectPageIndex(0)
    dlg:SelectTabBtn(1)
  )");
  EXPECT_EQ(LuaText("first"), "2");
  EXPECT_EQ(LuaText("dlg.selectPageId"), "1");
  EXPECT_EQ(LuaText("dlg.isRecordTab"), "true");
  EXPECT_EQ(LuaText("#dlg.pageIdList"), "2");
}

}  // namespace
