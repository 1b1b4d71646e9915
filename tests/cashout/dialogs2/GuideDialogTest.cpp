// The limited-time guide: the live copy of the entry under the see-through window, the taps
// accepted 0.3 s after each step, the window over the main dialog's first card and account area.
#include "Dialogs2Fixture.h"
#include "cashout/ui/SRedeemLimitBonusGuideDialog.h"
#include "cashout/ui/SRedeemLimitBonusGuideTarget.h"
#include "engine/ui/Controller.h"
#include "engine/ui/GList.h"
#include "engine/ui/GTextField.h"

namespace {
using engine::ui::GComponent;
using engine::ui::GObject;
using nlohmann::json;
using SRedeem::SRedeemLimitBonusGuideDialog;

// Stand-ins for the main cash-out dialog (a list with one card, an account area) and the
// account input dialog, under their class names.
class FakeMainDialog : public Master::SDialog {
 public:
  // Counts OnInit runs over all instances, since each open makes a new dialog. Being static, it
  // can be read without holding the dialog, and SetUp must set it back to 0.
  static inline int opened = 0;
  // Read once, in OnInit, so a test that wants an empty list has to change it before it opens the
  // dialog.
  static inline int withCards = 1;
  // Not owned: the content pane holds the list through its shared pointer, so this is good only
  // while the dialog keeps its content.
  engine::ui::GList* list = nullptr;

 protected:
  void OnInit() override {
    ++opened;
    auto content = std::make_shared<GComponent>();
    content->SetSize(720, 1280);
    auto l = std::make_shared<engine::ui::GList>();
    l->SetName("redeemList");
    l->SetPosition(20, 300);
    l->SetSize(680, 600);
    content->AddChild(l);
    list = l.get();
    // With withCards at 0 the loop adds nothing and the list exists but is empty, which is the
    // case the last step-1001 test needs.
    for (int i = 0; i < withCards; ++i) list->AddItemFromPool("ui://SRedeem/兑换_列表_显示项");
    auto area = std::make_shared<engine::ui::GGraph>();
    area->SetName("enterAccountArea");
    area->SetPosition(60, 140);
    area->SetSize(600, 100);
    area->DrawRect(600, 100, 0, engine::render::Color::Rgba(0, 0, 0), engine::render::Color::Rgba(90, 160, 230));
    content->AddChild(area);
    AddChild(content);
  }
  void OnEnter() override {}
  void OnExit() override {}
  void InitTouchListener() override {}
};

class FakeInputDialog : public Master::SDialog, public SRedeem::SRedeemLimitBonusGuideTarget {
 public:
  static inline int guideWay = 0;
  // Only switching on is counted; a later call with false adds 0, so a count of 1 still means one
  // opening.
  void SetGuideWayOpen(bool on) override { guideWay += on ? 1 : 0; }

 protected:
  void OnInit() override {
    auto content = std::make_shared<GComponent>();
    content->SetSize(200, 100);
    AddChild(content);
  }
  void OnEnter() override {}
  void OnExit() override {}
  void InitTouchListener() override {}
};

class GuideDialogTest : public test::Dialogs2Test {
 protected:
  void SetUp() override {
    Dialogs2Test::SetUp();
    // The counters are static and outlive a test, so values left by an earlier test would spoil
    // the exact counts expected here.
    FakeMainDialog::opened = 0;
    FakeMainDialog::withCards = 1;
    FakeInputDialog::guideWay = 0;
    Master::SDialogManager::RegisterFactory("SRedeemDialog", [] { return std::make_shared<FakeMainDialog>(); });
    Master::SDialogManager::RegisterFactory(SRedeemLimitBonusGuideDialog::kInputDialog,
                                            [] { return std::make_shared<FakeInputDialog>(); });
    Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  }
  // Compared in global coordinates, because the nodes lie under different parents and one of them
  // is scaled; local positions would not match.
  static engine::Vector2 Centre(GObject* n) { return n->LocalToGlobal({n->width() / 2, n->height() / 2}); }
  static engine::Vector2 Corner(GObject* n) { return n->LocalToGlobal({0, 0}); }
  // Half a unit of tolerance on each axis absorbs rounding from scaling and from converting
  // between coordinate spaces.
  static void ExpectNear(engine::Vector2 a, engine::Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 0.5f);
    EXPECT_NEAR(a.y, b.y, 0.5f);
  }
  std::shared_ptr<SRedeemLimitBonusGuideDialog> OpenGuide(const Master::SDialog::Args& args) {
    // The cast does not check the type, but it keeps a null pointer null, so callers can still
    // test whether the dialog opened.
    return std::static_pointer_cast<SRedeemLimitBonusGuideDialog>(
        Master::SDialogManager::instance()->OpenDialog("SRedeemLimitBonusGuideDialog", args));
  }
};

TEST_F(GuideDialogTest, Step1000CoversTheLiveEntryAndItsTapOpensTheMainDialog) {
  auto scene = engine::ui::UIPackage::CreateObject("Main", "MainScene");
  root()->AddChild(scene);
  auto* entry = scene->asCom()->GetChild("cashEntry")->asCom();
  entry->SetScale(1.25f, 1.25f);  // a scaled entry: the copy must still sit exactly over it
  // The arguments of step 1000 are the number 1 and a shared pointer to the entry itself, so the
  // guide follows the node the test goes on changing.
  auto guide = OpenGuide({1, std::static_pointer_cast<GComponent>(entry->shared_from_this())});
  ASSERT_TRUE(guide);
  Run(0.35);
  ASSERT_EQ(guide->guideId(), 1000);
  GObject* copy = guide->entryCopy();
  ASSERT_NE(copy, nullptr);
  ExpectNear(Centre(copy), Centre(entry));
  ExpectNear(Corner(guide->maskAreaObj()), Corner(entry));
  ExpectNear(Corner(guide->boxObj()), Corner(entry));
  // The window is drawn unscaled, so its own width has to carry the entry's scale: the entry's
  // width times 1.25.
  EXPECT_NEAR(guide->maskAreaObj()->width(), entry->width() * 1.25f, 0.5f);

  // The copy mirrors the entry's texts and controller pages.
  entry->GetChild("title")->SetText("Cash $9");
  entry->GetController("limitMode")->SetSelectedIndex(1);
  // The copy does not change within the SetText call; it needs a little running time to pick up
  // the new text and page.
  Run(0.15);
  EXPECT_EQ(copy->asCom()->GetChild("title")->text(), "Cash $9");
  EXPECT_EQ(copy->asCom()->GetController("limitMode")->selectedIndex(), 1);
  ExpectShot("guide_1000");
  // With the 0.35 s and 0.15 s before it this makes 7 s since opening, past the end of the
  // mirroring, so the text set next must not arrive.
  Run(6.5);  // it stops after 6 s
  entry->GetChild("title")->SetText("later");
  Run(0.3);
  EXPECT_EQ(copy->asCom()->GetChild("title")->text(), "Cash $9");

  // Calls the handler directly; the tap path and its waiting time have their own test below.
  guide->OnClickGuide();
  EXPECT_EQ(FakeMainDialog::opened, 1);
}

TEST_F(GuideDialogTest, TapsWithinAThirdOfASecondOfAStepDoNothing) {
  auto scene = engine::ui::UIPackage::CreateObject("Main", "MainScene");
  root()->AddChild(scene);
  auto* entry = scene->asCom()->GetChild("cashEntry")->asCom();
  auto guide = OpenGuide({1, std::static_pointer_cast<GComponent>(entry->shared_from_this())});
  Run(0.32);
  ASSERT_EQ(guide->guideId(), 1000);
  // This tap comes right after the step began and must be dropped, not kept for later: the count
  // is still 0 after another 0.1 s.
  Tap(360, 1000);
  Run(0.1);
  EXPECT_EQ(FakeMainDialog::opened, 0);
  // Together with the 0.1 s above, 0.3 s have now passed since the ignored tap, so the same tap at
  // the same place counts.
  Run(0.2);
  Tap(360, 1000);
  EXPECT_EQ(FakeMainDialog::opened, 1);
  Tap(360, 1000);  // taps are taken until the next step
  EXPECT_EQ(FakeMainDialog::opened, 1);
}

TEST_F(GuideDialogTest, Steps1001And1002FrameTheFirstCardAndTheAccountAreaThenOpenTheInput) {
  auto main = std::static_pointer_cast<FakeMainDialog>(Master::SDialogManager::instance()->OpenDialog("SRedeemDialog"));
  Run(0.5);
  // Without arguments the guide skips the entry step and begins at 1001, on the main dialog that
  // is already open.
  auto guide = OpenGuide({});
  Run(0.85);
  ASSERT_EQ(guide->guideId(), 1001);
  GObject* bg = main->list->GetChildAt(0)->asCom()->GetChild("bg");
  ExpectNear(Corner(guide->maskAreaObj()), Corner(bg));
  EXPECT_NEAR(guide->maskAreaObj()->width(), bg->width(), 0.5f);
  // The list must not scroll while the window frames its card, or the card would move out from
  // under it. Close gives the scrolling back, as the last check shows.
  EXPECT_FALSE(main->list->touchScrollable());
  ExpectShot("guide_1001");
  Run(0.35);
  // The list ends at y 900 and the account area at y 240, so a tap at y 1200 also shows that the
  // step advances from a tap outside the window.
  Tap(360, 1200);
  ASSERT_EQ(guide->guideId(), 1002);
  GObject* area = main->GetChildAt(0)->asCom()->GetChild("enterAccountArea");
  ExpectNear(Corner(guide->maskAreaObj()), Corner(area));
  ExpectShot("guide_1002");
  Run(0.35);
  Tap(360, 1200);
  EXPECT_EQ(FakeInputDialog::guideWay, 1);
  guide->Close();
  EXPECT_TRUE(main->list->touchScrollable());
}

TEST_F(GuideDialogTest, WithoutACardStep1001ShowsNoWindowButATapStillAdvances) {
  FakeMainDialog::withCards = 0;
  Master::SDialogManager::instance()->OpenDialog("SRedeemDialog");
  auto guide = OpenGuide({});
  Run(0.85);
  ASSERT_EQ(guide->guideId(), 1001);
  // Having nothing to frame hides the mask, but the step still runs, so a player without a card
  // does not get stuck in the guide.
  EXPECT_FALSE(guide->maskObj()->visible());
  EXPECT_EQ(guide->contentPane()->GetController("limit_instant_state")->selectedPage(), "hide");
  Run(0.35);
  Tap(360, 600);
  EXPECT_EQ(guide->guideId(), 1002);
}

}  // namespace

namespace {

// The box explains the round with 1000 in cash; its second line names the early amount only
// when the round has one (never as a time).
TEST_F(GuideDialogTest, TheBoxNamesTheRoundsCashAndTheEarlyAmount) {
  struct Case {
    const char* instantList;
    const char* page;
    const char* n6;
  };
  // A null list leaves the key out of the item altogether. With "3.5" the page turns to "show" and
  // the amount is written with two decimals, $3.50.
  const Case cases[] = {
      {nullptr, "hide", "Collect $1000.00 before the time runs out"},
      {"3.5", "show", "Collect $1000.00 in time, or cash out $3.50 at once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    auto limited = test::Item(1, 1, 1.0, 1.0);
    limited["limitTime"] = 3600;
    if (c.instantList != nullptr) limited["instantList"] = c.instantList;
    // Each case needs its own item settings from the start, so the presenter is restarted instead
    // of being changed in place.
    Restart(json{{"itemList", {test::Item(2, 1, 1.0, 5.0), limited}}});
    ASSERT_TRUE(presenter->isLimitTimeMode());
    Master::SDialogManager::instance()->OpenDialog("SRedeemDialog");
    auto guide = OpenGuide({});
    ASSERT_TRUE(guide);
    GComponent* content = guide->contentPane();
    EXPECT_EQ(content->GetController("limit_instant_state")->selectedPage(), c.page);
    EXPECT_EQ(content->GetChild("n2")->asTextField()->shownText(), "Cash out $1000.00 now!");
    EXPECT_EQ(content->GetChild("n6")->asTextField()->shownText(), c.n6);
    guide->Close();
    // The loop closes only the guide, not the main dialog, so the manager is reset before the next
    // case opens both again.
    Master::SDialogManager::instance()->Reset();
  }
}

}  // namespace
