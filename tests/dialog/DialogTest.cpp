// The dialog layer on the stepped clock: animations, the modal layer, layout, touches,
// throttled buttons, the registry and what the scripts' DialogManager is told.
// Regenerate the pictures after an intended change: REEL_UPDATE_GOLDENS=1 build/tests/dialog_tests
#include "DialogFixture.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GImage.h"
#include "framework/dialog/SDialog.h"
#include "framework/master/LanguageMgr.h"
#include "ui/GObjectNode.h"
#include "ui/Restart.h"

namespace dialogs {

using Master::SDialog;

struct Counts {
  int datas = 0, inits = 0, enters = 0, exits = 0, touches = 0, oks = 0, closes = 0;
};

// A centred panel with an OK button throttled at 0.5 s.
class PanelDialog : public Master::SDialogX<PanelDialog> {
 public:
  static inline Counts counts;
  static inline FixMode mode = FixMode::Center;

 protected:
  // Called only when the dialog is opened with arguments. The title is kept until OnEnter, when
  // OnInit has set the content that holds the label.
  void InitData(const Args& args) override {
    ++counts.datas;
    title_ = TryGetArgs<std::string>(args, 0, "");
  }
  void OnInit() override {
    ++counts.inits;
    SetContentWith("DialogTest", "Panel", mode);
  }
  void OnEnter() override {
    ++counts.enters;
    if (!title_.empty()) names()["title"]->SetText(title_);
    // Nothing in this class removes the listener: it is registered under the dialog's own key, and
    // the tests expect that key to be gone once the dialog is disposed.
    Master::SPlayer::AddListener(Master::KeyOf(this), "OnUpdate", [] {});
  }
  void OnExit() override { ++counts.exits; }
  void OnClose() override { ++counts.closes; }
  void InitTouchListener() override {
    ++counts.touches;
    AddButtonClick(
        "okBtn", [] { ++counts.oks; }, 0.5f);
  }

 private:
  std::string title_;
};

// A full-screen sheet whose close button sits in its "frame".
class SheetDialog : public Master::SDialogX<SheetDialog> {
 protected:
  void OnInit() override { SetContentWith("DialogTest", "Sheet", FixMode::Full); }
  void OnEnter() override {}
  void OnExit() override {}
  void InitTouchListener() override {}
};

// A dialog that animates its own content.
class OwnAnimationDialog : public Master::SDialogX<OwnAnimationDialog> {
 public:
  bool useContentAnimation() const override { return true; }
  float modalLayerAlpha() const override { return 0.5f; }

 protected:
  void OnInit() override { SetContentWith("DialogTest", "Panel", FixMode::Center); }
  void OnEnter() override {}
  void OnExit() override {}
  void InitTouchListener() override {}
};

}  // namespace dialogs

namespace {
using dialogs::PanelDialog;
using dialogs::SheetDialog;
using engine::TouchPhase;
using Master::SDialog;
using Master::SDialogManager;

class DialogLayerTest : public test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // These statics outlive a dialog and a test, so they are set afresh for each test.
    PanelDialog::counts = {};
    PanelDialog::mode = SDialog::FixMode::Center;
  }
  SDialogManager* mgr() { return SDialogManager::instance(); }
  // The OK button of the centred panel, in root units.
  static constexpr float kOkX = 30 + 150, kOkY = 220 + 145;
};

TEST_F(DialogLayerTest, OpensWithABounceAndTakesTapsOnceScaled) {
  auto d = PanelDialog::OpenDialog();
  EXPECT_FLOAT_EQ(d->scaleX(), 0.7f);
  EXPECT_FLOAT_EQ(d->alpha(), 0);
  EXPECT_FALSE(d->touchable());
  EXPECT_EQ(d->parent(), root());
  EXPECT_EQ(root()->GetChildIndex(d.get()), root()->numChildren() - 1);  // on top of its layer
  Run(0.2);
  ExpectScreen("dialog_open_0.2s");
  EXPECT_GT(d->alpha(), 0.3f);
  EXPECT_LT(d->alpha(), 0.7f);
  Tap(kOkX, kOkY);  // still scaling: nothing
  EXPECT_EQ(PanelDialog::counts.oks, 0);
  Run(0.2);
  EXPECT_FLOAT_EQ(d->scaleX(), 1);
  EXPECT_FLOAT_EQ(d->alpha(), 1);
  EXPECT_TRUE(d->touchable());
  ExpectScreen("dialog_open_done");
  Run(0.1);
  Tap(kOkX, kOkY);
  EXPECT_EQ(PanelDialog::counts.oks, 1);
}

TEST_F(DialogLayerTest, ModalLayerDimsSwallowsTapsAndFadesOnClose) {
  auto below = std::make_shared<engine::ui::GButton>();
  below->SetSize(360, 640);
  int belowClicks = 0;
  below->onClick.Add([&](engine::ui::EventContext&) { ++belowClicks; });
  root()->AddChild(below);

  auto d = PanelDialog::OpenDialog();
  engine::ui::GGraph* layer = d->modalLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->name(), "DialogModalLayer");
  EXPECT_FLOAT_EQ(layer->alpha(), 0);
  Run(0.2);
  EXPECT_NEAR(layer->alpha(), 0.7f, 1e-4);
  EXPECT_EQ(layer->fillColor(), engine::render::Color::Rgba(0, 0, 0));
  EXPECT_FLOAT_EQ(layer->width(), 360);
  Run(0.3);
  Tap(10, 10);  // the dimmed area: does not close and does not reach the button below
  EXPECT_TRUE(d->isOpen());
  EXPECT_EQ(belowClicks, 0);

  // Close() detaches the layer from the dialog at once, yet the layer goes on fading. This Ref
  // does not keep it alive: it turns null when the layer is disposed.
  engine::Ref<engine::ui::GGraph> ref(layer);
  d->Close();
  EXPECT_EQ(d->modalLayer(), nullptr);
  Run(0.1);
  ASSERT_NE(ref.get(), nullptr);
  // Half of 0.7 after 0.1 s; the further 0.15 s takes the fade past its end.
  EXPECT_NEAR(ref->alpha(), 0.35f, 0.03f);
  Run(0.15);
  EXPECT_EQ(ref.get(), nullptr);  // faded out and disposed
  Tap(10, 10);
  EXPECT_EQ(belowClicks, 1);
}

TEST_F(DialogLayerTest, FullCoversAndCenterStaysCentredAfterAResize) {
  auto sheet = SheetDialog::OpenDialog();
  auto panel = PanelDialog::OpenDialog();
  Run(0.5);
  EXPECT_FLOAT_EQ(sheet->width(), 360);
  EXPECT_FLOAT_EQ(sheet->height(), 640);
  // At 480 × 640 the 360 × 640 design is limited by its height, so the scale stays 1 and the root
  // becomes 480 units wide.
  engine::Screen::SetSize(480, 640);
  Frames(1, 0.01);
  EXPECT_FLOAT_EQ(root()->width(), 480);
  EXPECT_FLOAT_EQ(sheet->width(), 480);
  EXPECT_FLOAT_EQ(sheet->height(), 640);
  EXPECT_FLOAT_EQ(sheet->contentPane()->width(), 480);
  // The centre moves from 360 / 2 = 180 to 480 / 2 = 240 without the panel being reopened.
  EXPECT_FLOAT_EQ(panel->x() + panel->width() / 2, 240);
  EXPECT_FLOAT_EQ(panel->y() + panel->height() / 2, 320);
  EXPECT_FLOAT_EQ(panel->modalLayer()->width(), 480);
  ExpectScreen("dialog_resized");
}

TEST_F(DialogLayerTest, CloseGrowsFadesIgnoresTapsAndDisposes) {
  auto d = PanelDialog::OpenDialog({std::string("Closing soon")});
  EXPECT_EQ(PanelDialog::counts.datas, 1);
  Run(0.5);
  engine::Ref<SDialog> ref(d.get());
  d->Close();
  // Close() settles the bookkeeping at once: the registry, the script's count and OnClose are done
  // before any frame passes, and the animation and the disposal follow.
  EXPECT_FALSE(d->isOpen());
  EXPECT_EQ(mgr()->GetDialog<PanelDialog>(), nullptr);
  EXPECT_EQ(ScriptInt("sui.DialogManager.dialogCount"), 0);
  EXPECT_EQ(L_.DoString("return sui.DialogManager.closed[1]")[0].ToString(), "PanelDialog");
  EXPECT_EQ(PanelDialog::counts.closes, 1);
  // The test gives up its own pointer, so the dialog has to be kept alive during the fade by
  // something other than the test.
  d.reset();
  Run(0.1);
  ASSERT_NE(ref.get(), nullptr);
  EXPECT_GT(ref->scaleX(), 1.0f);
  EXPECT_LT(ref->scaleX(), 1.2f);
  EXPECT_NEAR(ref->alpha(), 0.5f, 0.03f);
  ExpectScreen("dialog_closing_0.1s");
  // These two frames belong to the hide animation too: 0.1 + 0.02 + 0.1 = 0.22 s have passed when
  // the disposal is checked.
  Touch(TouchPhase::Began, kOkX, kOkY);
  Frames(1, 0.01);
  Touch(TouchPhase::Ended, kOkX, kOkY);
  Frames(1, 0.01);
  EXPECT_EQ(PanelDialog::counts.oks, 0);
  Run(0.1);
  EXPECT_EQ(ref.get(), nullptr);  // disposed at the end of the fade
  EXPECT_EQ(PanelDialog::counts.exits, 1);
  EXPECT_EQ(ScriptInt("player:ListenerKeys()"), 0);
}

TEST_F(DialogLayerTest, ThrottledButtonGivesOneCallbackForTwoTapsInHalfASecond) {
  PanelDialog::OpenDialog();
  Run(0.5);
  Tap(kOkX, kOkY);
  // A tap lasts 0.02 s, so 0.28 s of waiting puts the two releases 0.3 s apart, inside the 0.5 s
  // window.
  Run(0.28);
  Tap(kOkX, kOkY);  // 0.3 s after the first
  EXPECT_EQ(PanelDialog::counts.oks, 1);
  // The third release comes 0.62 s after the first but only 0.32 s after the ignored second, so an
  // ignored tap does not start the window anew.
  Run(0.3);
  Tap(kOkX, kOkY);
  EXPECT_EQ(PanelDialog::counts.oks, 2);
}

TEST_F(DialogLayerTest, RegistryKeepsOneLiveInstancePerClass) {
  EXPECT_FALSE(mgr()->hasAnyDialog());
  mgr()->CloseDialog<PanelDialog>();  // none: nothing
  auto a = PanelDialog::OpenDialog();
  // The class already has an open instance, so that one is returned as it is and the new arguments
  // are dropped.
  auto again = PanelDialog::OpenDialog({std::string("ignored")});
  EXPECT_EQ(a, again);
  EXPECT_EQ(PanelDialog::counts.inits, 1);
  EXPECT_EQ(PanelDialog::counts.enters, 1);
  EXPECT_EQ(PanelDialog::counts.touches, 1);
  EXPECT_EQ(PanelDialog::counts.datas, 0);  // no arguments, and the second Open did nothing
  EXPECT_EQ(a->name(), "PanelDialog");
  EXPECT_EQ(a->contentPane()->name(), "PanelDialog");
  EXPECT_EQ(ScriptInt("sui.DialogManager.opened"), 1);
  EXPECT_TRUE(mgr()->hasAnyDialog());

  // Reopened during the hide animation: a fresh instance, while the old one finishes.
  Run(0.5);
  mgr()->CloseDialog<PanelDialog>();
  mgr()->CloseDialog<PanelDialog>();  // already closing: nothing
  EXPECT_EQ(PanelDialog::counts.closes, 1);
  auto b = PanelDialog::OpenDialog();
  // a is still held here, so its address cannot be reused and the comparison really shows a new
  // object.
  EXPECT_NE(a, b);
  EXPECT_EQ(mgr()->GetDialog<PanelDialog>(), b);
  a->Open();  // a closed instance stays closed
  EXPECT_FALSE(a->isOpen());
  EXPECT_EQ(PanelDialog::counts.inits, 2);
  Run(0.3);
  EXPECT_TRUE(a->isDisposed());
  EXPECT_EQ(PanelDialog::counts.exits, 1);
  EXPECT_TRUE(b->isOpen());

  // The automatic "closeButton" binding (direct child) closes the panel; the sheet's sits in
  // its "frame".
  Run(0.3);
  // Panel corner (30, 220) plus the button's offset (250, 5) plus 20 each way gives (300, 245). b
  // has been open for 0.6 s by now, so its show animation is over and it takes touches.
  Tap(30 + 250 + 20, 220 + 5 + 20);
  EXPECT_FALSE(b->isOpen());
  auto sheet = SheetDialog::OpenDialog();
  Run(0.5);
  Tap(20 + 50, 20 + 25);
  EXPECT_FALSE(sheet->isOpen());
}

TEST_F(DialogLayerTest, ADialogRemovedWhileOpenDoesNotBlockItsClass) {
  auto a = PanelDialog::OpenDialog();
  Run(0.5);
  // This goes around Close(): the dialog is removed through its parent and still has to run
  // OnExit, leave the registry and lower the script's count, all without a frame passing.
  root()->RemoveChildren(0, -1, true);  // e.g. a scene switch clears the root
  EXPECT_FALSE(a->isOpen());
  EXPECT_EQ(PanelDialog::counts.exits, 1);
  EXPECT_EQ(mgr()->GetDialog<PanelDialog>(), nullptr);
  EXPECT_EQ(ScriptInt("sui.DialogManager.dialogCount"), 0);
  auto b = PanelDialog::OpenDialog();
  EXPECT_NE(a, b);
  EXPECT_TRUE(b->isOpen());
  EXPECT_EQ(PanelDialog::counts.inits, 2);
}

TEST_F(DialogLayerTest, CloseRightAfterOpenStopsTheShowTweens) {
  auto d = PanelDialog::OpenDialog();
  Run(0.1);
  // Values from the middle of the show animation. After 0.1 s of hiding, alpha must be lower and
  // the scale higher than these; a surviving fade-in would push alpha the other way.
  const float alpha = d->alpha(), scale = d->scaleX();
  d->Close();
  // Only the hide tweens drive the dialog: the fade-in no longer pulls the alpha up.
  EXPECT_EQ(ui::tw::TweenCount(ui::GObjectNode::Find(d.get())->InstanceId()), 2u);
  Run(0.1);
  EXPECT_LT(d->alpha(), alpha);
  EXPECT_GT(d->scaleX(), scale);
  Run(0.15);
  EXPECT_TRUE(d->isDisposed());
}

TEST_F(DialogLayerTest, ContentAnimationKeepsFullAlphaAndTakesTapsAfterSixTenths) {
  auto d = dialogs::OwnAnimationDialog::OpenDialog();
  // The outer dialog is neither scaled nor faded in, since the content animates itself; the delay
  // before touches and the modal layer's fade still apply.
  EXPECT_FLOAT_EQ(d->alpha(), 1);
  EXPECT_FLOAT_EQ(d->scaleX(), 1);
  Run(0.5);
  // Touches come on between 0.5 s and 0.65 s, later than with the standard animation, which is
  // done by 0.42 s.
  EXPECT_FALSE(d->touchable());
  EXPECT_NEAR(d->modalLayer()->alpha(), 0.5f, 1e-4);
  Run(0.15);
  EXPECT_TRUE(d->touchable());
  EXPECT_FLOAT_EQ(d->alpha(), 1);
}

TEST_F(DialogLayerTest, NothingOfADialogOutlivesIt) {
  auto language = [] {
    return Language::LanguageMgr::Instance()->listener.items.Count(Language::LanguageMgr::EventType::OnLanguageChange);
  };
  // Baselines are taken first, as other objects may already hold listeners, tweens or adapters;
  // the loop must bring each count back to where it started.
  const int players = ScriptInt("player:ListenerKeys()");
  const int scripts = ScriptInt("sui.DialogManager:ListenerCount()");
  const int langs = language();
  const size_t tweens = engine::tween::TweenEngine::Get().activeCount();
  const size_t adapters = ui::GObjectNode::liveCount();
  const int children = root()->numChildren();
  for (int i = 0; i < 100; ++i) {
    auto d = PanelDialog::OpenDialog();
    // Closing at 0.05 s leaves show tweens to be cancelled, while at 0.5 s they have ended. The
    // 0.3 s after Close() outlasts the hide animation, so each dialog is gone before the next
    // opens, and one leftover per dialog would add up to 100.
    Run(i % 2 ? 0.5 : 0.05);  // closed after the show animation, or during it
    d->Close();
    Run(0.3);
  }
  EXPECT_EQ(PanelDialog::counts.exits, 100);
  EXPECT_EQ(ScriptInt("player:ListenerKeys()"), players);
  EXPECT_EQ(ScriptInt("sui.DialogManager:ListenerCount()"), scripts);
  EXPECT_EQ(ScriptInt("sui.DialogManager.dialogCount"), 0);
  EXPECT_EQ(language(), langs);
  EXPECT_EQ(engine::tween::TweenEngine::Get().activeCount(), tweens);
  EXPECT_EQ(ui::GObjectNode::liveCount(), adapters);
  EXPECT_EQ(root()->numChildren(), children);
  EXPECT_EQ(mgr()->registeredCount(), 0u);
}

TEST_F(DialogLayerTest, ScriptsReachDialogsAndTheirEvents) {
  PanelDialog::OpenDialog();
  Run(0.5);
  // The results are left in Lua globals because m and d are local to this chunk and the checks
  // below run in chunks of their own. AddButtonClick answers nil for a child that does not exist.
  L_.DoString(R"(
    local m = host.Master.SDialogManager.instance
    local d = m:GetDialog("PanelDialog")
    open = d.isOpen
    hasAny = m.hasAnyDialog
    count = m.dialogCount
    d.names:Get("title").text = "From Lua"
    taps = 0
    d:AddButtonClick("okBtn", function() taps = taps + 1 end)
    missing = d:AddButtonClick("nope", function() end) == nil
    host.Master.SDialogManager.listener.OnDialogClose("lua", function(dialog) closedKey = dialog.dialogKey end)
  )");
  EXPECT_TRUE(L_.DoString("return open")[0].As<bool>());
  EXPECT_TRUE(L_.DoString("return hasAny")[0].As<bool>());
  EXPECT_EQ(ScriptInt("count"), 1);
  EXPECT_TRUE(L_.DoString("return missing")[0].As<bool>());
  EXPECT_EQ(mgr()->GetDialog<PanelDialog>()->contentPane()->GetChild("title")->text(), "From Lua");
  Tap(kOkX, kOkY);
  // The script's handler is added beside the C++ one, so a single tap runs both.
  EXPECT_EQ(ScriptInt("taps"), 1);
  EXPECT_EQ(PanelDialog::counts.oks, 1);
  L_.DoString(R"(host.Master.SDialogManager.instance:CloseDialog("PanelDialog"))");
  // The close listener has already run within CloseDialog; no frame is needed.
  EXPECT_EQ(L_.DoString("return closedKey")[0].ToString(), "PanelDialog");
  EXPECT_FALSE(mgr()->hasAnyDialog());
}

TEST_F(DialogLayerTest, AnInAppRestartDisposesTheOpenDialogs) {
  SDialogManager::InstallRestartCleanup();
  SDialogManager::InstallRestartCleanup();  // once
  const int before = root()->numChildren();
  auto d = PanelDialog::OpenDialog({std::string("Open at restart")});
  Run(0.5);
  engine::Ref<SDialog> ref(d.get());
  d.reset();
  ASSERT_GT(root()->numChildren(), before);
  restart::RunDisposers();
  // Checked before any frame runs: the disposer removes open dialogs at once, without waiting for
  // a hide animation.
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(mgr()->registeredCount(), 0u);
  EXPECT_EQ(mgr()->GetDialog<PanelDialog>(), nullptr);
  Run(0.5);
  EXPECT_EQ(root()->numChildren(), before) << "the modal layer goes with its dialog";
  // The dialog class opens again in the new world.
  auto again = PanelDialog::OpenDialog({std::string("After the restart")});
  EXPECT_TRUE(again->isOpen());
}

}  // namespace
