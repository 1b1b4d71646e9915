// The cash-out UI manager: the instant-tips bubble on the main scene's entry, the collect
// countdown, translated texts in the designer's colour, the guide start, toasts and test ids.
// Regenerate the pictures after an intended change: REEL_UPDATE_GOLDENS=1 build/tests/cashout_ui_tests
#include "RedeemUIFixture.h"
#include "engine/ui/GTextField.h"
#include "framework/dialog/SDialog.h"
#include "ui/GObjectNode.h"

namespace redeemui {

// Stand-ins for the dialogs of the next Parts, registered under their class names.
class OpenedDialog : public Master::SDialog {
 public:
  // Static because the manager builds the dialogs through a factory and the test holds no pointer
  // to them. The values survive both the dialog and the test, so SetUp clears them before each
  // test.
  static inline std::vector<std::string> opened;
  static inline Args lastArgs;

 protected:
  // Keeps a copy of the arguments so that a test can unpack them later. A shared_ptr among them
  // keeps its component alive until the next dialog opens or lastArgs is cleared.
  void InitData(const Args& args) override { lastArgs = args; }
  void OnInit() override {
    // One class stands in for several dialogs, so the key is what tells them apart. The vector
    // keeps the order of opening and shows repeated openings.
    opened.push_back(dialogKey());
    auto content = std::make_shared<engine::ui::GComponent>();
    content->SetSize(200, 100);
    AddChild(content);
  }
  void OnEnter() override {}
  void OnExit() override {}
  void InitTouchListener() override {}
};

// A dialog that listens the way the cash-out dialogs do: presenter events, language changes,
// the player's clock, a presenter timer and a running tween, all keyed by the dialog.
class ListeningDialog : public Master::SDialog {
 protected:
  void OnInit() override {
    auto content = std::make_shared<engine::ui::GComponent>();
    content->SetSize(200, 100);
    AddChild(content);
  }
  void OnEnter() override {
    // One key serves the listeners and the timer, so everything registered here can be found and
    // removed by the dialog alone.
    const Master::ObjKey key = Master::KeyOf(this);
    auto& p = *SRedeem::SRedeemPresenter::Instance();
    p.listener.OnStateChange(key, [] {});
    p.listener.OnCashOutSuccess(key, [] {});
    Language::LanguageMgr::Instance()->listener.OnLanguageChange(key, [] {});
    Master::SPlayer::AddListener(key, "OnUpdate", [] {});
    p.timer.SetTimer(
        1, [] {}, key, 0);
    // The tween runs on the content and not on the dialog itself, so a count that returns to its
    // start shows that closing also stops tweens on a child.
    ui::tw::RunTween(contentOrSelf(), ui::tw::Sequence({ui::tw::Delay(1)})->SetLoop(-1));
  }
  void OnExit() override {
    // Only the language listener and the presenter timer are taken off by hand. The two presenter
    // listeners, the player listener and the tween are left to the closing of the dialog, which
    // the leak test checks by counting.
    const Master::ObjKey key = Master::KeyOf(this);
    Language::LanguageMgr::Instance()->listener.Remove(key);
    // Current() is tested for null here, while OnEnter dereferences Instance() directly: a dialog
    // may leave when there is no presenter, and then there is no timer to remove.
    if (auto* p = SRedeem::SRedeemPresenter::Current()) p->timer.RemoveTimer(key);
  }
  void InitTouchListener() override {}

 private:
  engine::ui::GObject* contentOrSelf() { return numChildren() > 0 ? GetChildAt(0) : this; }
};

}  // namespace redeemui

namespace {
using engine::ui::GComponent;
using engine::ui::GObject;
using nlohmann::json;
using redeemui::OpenedDialog;

class RedeemUIManagerTest : public test::RedeemUITest {
 protected:
  void SetUp() override {
    RedeemUITest::SetUp();
    OpenedDialog::opened.clear();
    OpenedDialog::lastArgs.clear();
    for (const char* key : {UI::kMainDialog, UI::kGuideDialog})
      Master::SDialogManager::RegisterFactory(key, [] { return std::make_shared<OpenedDialog>(); });
  }
  // A limited-time item (early amount 3.5) beside a normal one.
  void StartLimited() {
    auto limited = test::Item(1, 1, 1.0, 1.0);
    limited["limitTime"] = 3600;
    limited["instantList"] = "3.5";
    Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0), limited}}});
    ASSERT_TRUE(presenter->isLimitTimeMode());
  }
  // Each main scene carries its own bubble, so the scene has to be named; a test with two scenes
  // would otherwise look at the wrong one.
  GComponent* Tips(GComponent* scene) { return scene->GetChildByPath("cashEntry.redeemLimitInstantTips")->asCom(); }
  std::string Page(GComponent* c, const char* controller = "state") {
    return c->GetController(controller)->selectedPage();
  }
  size_t Tweens(GObject* node) {
    // Tweens are counted by the instance id of the node behind the object. An object without a
    // node counts as zero tweens.
    auto* n = ui::GObjectNode::Find(node);
    return n ? ui::tw::TweenCount(n->InstanceId()) : 0;
  }
};

// Follows one cycle on the stepped clock: shown at the check near 1 s, opaque at 1.3 s, still
// opaque at 7.2 s, gone at 7.6 s, still gone at 27.1 s and opaque again at 27.8 s. The margins
// leave room for the fades, so a change to the hold or gap time means changing these steps too.
TEST_F(RedeemUIManagerTest, InstantCashBubbleFadesInCyclesAndHidesUnderADialog) {
  StartLimited();
  // Without this the guide could open its own dialog, and a dialog on top hides the bubble this
  // test watches.
  presenter->SetLimitBonusGuide(1);  // the guide was seen
  GComponent* scene = MainScene();
  auto* entry = scene->GetChild("cashEntry")->asCom();
  ASSERT_TRUE(UI::StartEnterMainScene(entry));
  ASSERT_TRUE(UI::StartEnterMainScene(entry));  // the same entry: attached once
  GComponent* tips = Tips(scene);
  EXPECT_EQ(UI::redeemLimitInstantTips(), tips);
  EXPECT_FALSE(tips->visible());
  EXPECT_FALSE(tips->touchable());
  EXPECT_EQ(tips->sortingOrder(), 1);

  Run(1.05);  // the first 1-second check
  // These two conditions select page "s1": an early amount exists (3.5 from instantList) and the
  // player has not reached it yet.
  ASSERT_DOUBLE_EQ(presenter->limitTimeInstantCash(), 3.5);
  ASSERT_FALSE(presenter->isLimitTimeInstantEnoughCash());
  EXPECT_TRUE(tips->visible());
  EXPECT_EQ(Page(tips), "s1");
  EXPECT_NE(tips->GetChild("title")->asTextField()->shownText().find("3.5"), std::string::npos);
  Run(0.25);
  EXPECT_NEAR(tips->alpha(), 1, 0.05);
  ExpectScreen("main_bubble_s1");
  Run(5.9);
  EXPECT_NEAR(tips->alpha(), 1, 0.01);  // held 6 s
  Run(0.4);
  EXPECT_NEAR(tips->alpha(), 0, 0.01);  // faded out
  Run(19.5);
  EXPECT_NEAR(tips->alpha(), 0, 0.01);  // the 20 s gap
  Run(0.7);
  EXPECT_NEAR(tips->alpha(), 1, 0.05);  // and again
  // Over twenty checks have run by now. A count of one shows that a check leaves a running fade
  // alone instead of starting another on top of it.
  EXPECT_EQ(Tweens(tips), 1u);

  // A dialog on top: hidden at the next check, its fading stopped; back after it closes.
  auto d = Master::SDialogManager::instance()->OpenDialog(UI::kMainDialog);
  // The check runs once a second, so a full second is sure to contain one, whatever the phase.
  Run(1.0);
  EXPECT_FALSE(tips->visible());
  EXPECT_EQ(Tweens(tips), 0u);
  d->Close();
  Run(1.5);
  EXPECT_TRUE(tips->visible());
  EXPECT_EQ(Tweens(tips), 1u);
}

// With only a normal item there is no time mode, and the bubble waits for allowShowTips.
// Permission is given at 1.5 s, the check at about 2 s shows the prompt, and five seconds later,
// at about 7 s, it goes; the last step of 4.6 s ends at 7.1 s.
TEST_F(RedeemUIManagerTest, ClosestItemPromptShowsFiveSecondsUntilAllowedAgain) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  GComponent* scene = MainScene();
  ASSERT_TRUE(UI::StartEnterMainScene(scene->GetChild("cashEntry")->asCom()));
  GComponent* tips = Tips(scene);
  Run(1.5);
  EXPECT_FALSE(tips->visible());  // the scripts have not allowed tips
  presenter->allowShowTips = true;
  // Showing the prompt has to reset alpha as well as visibility, or a bubble left at alpha 0 would
  // count as visible and still not be seen.
  tips->SetAlpha(0);  // as a stopped fade leaves it
  Run(1.0);
  EXPECT_TRUE(tips->visible());
  EXPECT_EQ(Page(tips), "s2");
  EXPECT_FLOAT_EQ(tips->alpha(), 1);
  const std::string shown = tips->GetChild("title1")->asTextField()->shownText();
  EXPECT_NE(shown.find("5"), std::string::npos) << shown;
  ExpectScreen("main_bubble_s2");
  Run(4.6);
  EXPECT_FALSE(tips->visible());
  // Hiding uses up the permission. That is why the next three seconds stay empty until the flag is
  // set again.
  EXPECT_FALSE(presenter->allowShowTips);
  Run(3);
  EXPECT_FALSE(tips->visible());
  presenter->allowShowTips = true;
  Run(1.0);
  EXPECT_TRUE(tips->visible());
}

TEST_F(RedeemUIManagerTest, ReturnModePromptShowsWhatIsLeftAndTheTime) {
  auto limited = test::Item(1, 1, 1.0, 5.0);
  limited["limitTime"] = 3600;
  // The return factor makes the difference to the next test: a limited item with a time but no
  // factor gets no prompt.
  limited["returnFactor"] = 1.0;
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0), limited}}});
  ASSERT_TRUE(presenter->limitTimeIsReturnMode());
  presenter->SetLimitBonusGuide(1);
  GComponent* scene = MainScene();
  // This test attaches through the Lua binding instead of the C++ call. The entry is handed over
  // as a shared_ptr to the GObject base, so the binding must find the component behind it, and the
  // global holds a reference of its own.
  lua.SetGlobal("entry", std::static_pointer_cast<GObject>(scene->GetChild("cashEntry")->shared_from_this()));
  lua.DoString("host.SRedeem.SRedeemUIManager.StartEnterMainScene(entry)");
  GComponent* tips = Tips(scene);
  EXPECT_EQ(UI::redeemLimitInstantTips(), tips);
  presenter->allowShowTips = true;
  Run(1.05);
  EXPECT_TRUE(tips->visible());
  EXPECT_EQ(Page(tips), "s3");
  EXPECT_EQ(tips->GetChild("time")->text(), presenter->limitBonusCollectLeftTimeStr());
  const std::string shown = tips->GetChild("title1")->asTextField()->shownText();
  EXPECT_NE(shown.find("5"), std::string::npos) << shown;
  ExpectScreen("main_bubble_s3");
}

TEST_F(RedeemUIManagerTest, TimeModeWithoutReturnClearsTheScriptsPermission) {
  auto limited = test::Item(1, 1, 1.0, 5.0);
  limited["limitTime"] = 3600;
  Start(json{{"itemList", {limited}}});
  presenter->SetLimitBonusGuide(1);
  GComponent* scene = MainScene();
  ASSERT_TRUE(UI::StartEnterMainScene(scene->GetChild("cashEntry")->asCom()));
  presenter->allowShowTips = true;
  Run(1.05);
  EXPECT_FALSE(Tips(scene)->visible());
  // The flag is cleared even though nothing was shown, so a permission given in this mode does not
  // linger and raise a prompt later.
  EXPECT_FALSE(presenter->allowShowTips);
}

TEST_F(RedeemUIManagerTest, NoListenerTweenOrTimerOutlivesADialog) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  using E = SRedeem::SRedeemPresenter::EventType;
  auto presenterListeners = [&] {
    return presenter->listener.items.Count(E::OnStateChange) + presenter->listener.items.Count(E::OnCashOutSuccess);
  };
  auto languageListeners = [] {
    return Language::LanguageMgr::Instance()->listener.items.Count(Language::LanguageMgr::EventType::OnLanguageChange);
  };
  // The baselines are taken after Start, so what the world itself registers is not counted as a
  // leak. One leftover per dialog would show up as a difference of 100.
  const int listeners = presenterListeners(), langs = languageListeners(), timers = presenter->timer.Count();
  // The entries are counted with pairs because the tables are keyed by listener; the length
  // operator only suits sequences.
  const int players =
      int(LuaInt("(function() local n = 0 for _ in pairs(player.updates) do n = n + 1 end return n end)()"));
  const int scripts =
      int(LuaInt("(function() local n = 0 for _, l in pairs(sui.DialogManager._listeners) do for _ in pairs(l) do n = "
                 "n + 1 end end return n end)()"));
  const size_t tweens = engine::tween::TweenEngine::Get().activeCount();
  // The class is registered under its bare name, without the namespace, and that is the name
  // OpenDialog is given below.
  Master::SDialogManager::RegisterDialogClass<redeemui::ListeningDialog>();
  for (int i = 0; i < 100; ++i) {
    auto d = Master::SDialogManager::instance()->OpenDialog("ListeningDialog");
    ASSERT_TRUE(d);
    Run(0.02);
    // The two extra entries are the OnStateChange and OnCashOutSuccess listeners of the open
    // dialog. Checking them here proves that OnEnter ran, without which the final counts would
    // mean nothing.
    EXPECT_EQ(presenterListeners(), listeners + 2);
    d->Close();
    // A dialog lives for about 0.27 s in all, less than the one second of its timer and tween, so
    // neither can end by itself and hide a missing clean-up.
    Run(0.25);
  }
  EXPECT_EQ(presenterListeners(), listeners);
  EXPECT_EQ(languageListeners(), langs);
  EXPECT_EQ(presenter->timer.Count(), timers);
  EXPECT_EQ(LuaInt("(function() local n = 0 for _ in pairs(player.updates) do n = n + 1 end return n end)()"), players);
  EXPECT_EQ(LuaInt("(function() local n = 0 for _, l in pairs(sui.DialogManager._listeners) do for _ in pairs(l) do n "
                   "= n + 1 end end return n end)()"),
            scripts);
  // The script adds one for each opening and takes one off for each closing, so a dialog that
  // never reported its closing would leave this above zero.
  EXPECT_EQ(LuaInt("sui.DialogManager.dialogCount"), 0);
  EXPECT_EQ(engine::tween::TweenEngine::Get().activeCount(), tweens);
}

TEST_F(RedeemUIManagerTest, EntryWithoutABubbleIsRefused) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  auto bare = std::make_shared<GComponent>();
  // The capture has to exist before the call whose message it is to collect.
  test::LogCapture log;
  EXPECT_FALSE(UI::StartEnterMainScene(bare.get()));
  EXPECT_TRUE(log.Contains("redeemLimitInstantTips"));
  EXPECT_EQ(UI::redeemLimitInstantTips(), nullptr);
  // The same refusal is a false return in C++ but a raised error in Lua, so a script cannot
  // overlook it.
  EXPECT_THROW(lua.DoString("host.SRedeem.SRedeemUIManager.StartEnterMainScene(host.ui.GComponent.New())"),
               engine::lua::LuaError);
}

// The entry gets a new label from the package, while the floating button already has a "time" text
// that is taken over under the common name. Both stay on page "normal" until an account is
// submitted and collecting starts.
TEST_F(RedeemUIManagerTest, CollectCountdownTicksInTimeMode) {
  StartLimited();
  GComponent* scene = MainScene();
  auto* entry = scene->GetChild("cashEntry")->asCom();
  auto* floating = scene->GetChild("floatBtn")->asCom();
  UI::ShowLimitBonusCollectTimeInfo(entry);
  UI::ShowLimitBonusCollectTimeInfo(entry);  // once
  UI::ShowLimitBonusCollectTimeInfo(floating);
  GObject* label = entry->GetChild("redeemLimitCollectTime");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->resourceURL(), "ui://SRedeem/限时_倒计时");
  EXPECT_FLOAT_EQ(label->x(), 75);
  EXPECT_FLOAT_EQ(label->y(), entry->height() - 30);
  int labels = 0;
  // Children are counted by name because GetChild returns a single match and would not reveal a
  // second label from the repeated call.
  for (const auto& c : entry->children()) labels += c->name() == "redeemLimitCollectTime";
  EXPECT_EQ(labels, 1);
  GObject* floatTime = floating->GetChild("redeemLimitCollectTime");
  ASSERT_NE(floatTime, nullptr);  // its own "time" text, renamed
  EXPECT_EQ(floating->GetChild("time"), nullptr);
  EXPECT_EQ(Page(entry, "limitMode"), "normal");

  // Submitting the account is what starts the countdown; time mode alone does not switch the page.
  ASSERT_EQ(presenter->SubmitLimitBonusAccount(currency::PayApp::PayPal.get(), "p@x.y", "Pat", 1), Code::Ok);
  ASSERT_TRUE(presenter->isLimitBonusStartCollect());
  Run(0.2);
  EXPECT_EQ(Page(entry, "limitMode"), "time");
  EXPECT_EQ(Page(floating, "limitMode"), "time");
  GObject* title = label->asCom()->GetChild("title");
  const std::string first = title->text();
  EXPECT_EQ(first, presenter->limitBonusCollectLeftTimeStr());
  EXPECT_EQ(floatTime->text(), first);
  ExpectScreen("main_collect_countdown");
  Second();
  Run(0.2);
  EXPECT_NE(title->text(), first);
  EXPECT_EQ(title->text(), presenter->limitBonusCollectLeftTimeStr());
}

TEST_F(RedeemUIManagerTest, TranslatedTextsKeepTheSourceColour) {
  struct Case {
    const char* key;
    const char* src;
    const char* expected;
  } cases[] = {
      {"TaskCodeTextAd", "[color=#FF6600]{value}[/color] of {max}", "Watch [color=#FF6600]{value}/{max}[/color] ads"},
      {"TaskCodeTextAd", "[color=red]{value}[/color]", "Watch [color=red]{value}/{max}[/color] ads"},
      {"TaskCodeTextAd", "no colour", "Watch {value}/{max} ads"},
      {"QueueTipsText", "[color=#FF0000]x[/color]",
       "Queue [color=#FF0000]{value}[/color] of [color=#FF0000]{max}[/color]"},
      {"MissingKey", "[color=#FF0000]x[/color]", "MissingKey"},
  };
  // The key is looked up with "S_" in front, and each colour opening in the translation is
  // replaced by the one from the source. A source without a colour removes the tags altogether,
  // and a key without a translation comes back as it is, with no colour added. The first three
  // cases share a key but not a source, so a cached result must depend on both.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " / " + c.src);
    EXPECT_EQ(UI::GetLanguageColorText(c.key, c.src), c.expected);
    EXPECT_EQ(UI::GetLanguageColorText(c.key, c.src), c.expected);  // cached
  }
  EXPECT_FALSE(UI::ColorOpening("[color=#12"));  // an unclosed opening is no colour
  EXPECT_EQ(UI::GetLanguageText("NotEnoughCash"), "Not enough cash");
  EXPECT_EQ(UI::GetLanguageText("Nope"), "Nope");

  // Drawn: the designer's orange, not the translation's blue.
  auto field = std::make_shared<engine::ui::GTextField>();
  field->SetSize(600, 60);
  field->SetPosition(40, 300);
  field->SetFontSize(40);
  // White as the field's own colour makes sure that any orange in the picture comes from the tag.
  field->SetColor(engine::render::Color::Rgba(255, 255, 255));
  field->SetText(UI::GetLanguageColorText("TaskCodeTextAd", "[color=#FF6600]{value}[/color]"));
  field->SetVar("value", "3");
  field->SetVar("max", "5");
  // The placeholders are still in the text after translation. They are filled from the variables
  // here, and shownText then gives the result without the colour tags.
  field->ApplyVars();
  root()->AddChild(field);
  EXPECT_EQ(field->shownText(), "Watch 3/5 ads");
  ExpectScreen("main_color_text");
  EXPECT_EQ(lua.DoString("return host.SRedeem.SRedeemUIManager.GetLanguageColorText('TaskCodeTextAd', "
                         "'[color=#00FF00]x[/color]')")[0]
                .ToString(),
            "Watch [color=#00FF00]{value}/{max}[/color] ads");
}

TEST_F(RedeemUIManagerTest, GuideOpensOnceAllowedWithTheLatestEntry) {
  StartLimited();
  // With the guide unseen but not yet allowed, attaching the entry leaves a repeating check
  // waiting and opens nothing.
  presenter->SetAllowStartLimitBonusGuide(0);
  GComponent* scene = MainScene();
  auto* entry = scene->GetChild("cashEntry")->asCom();
  ASSERT_TRUE(UI::StartEnterMainScene(entry));
  Run(0.5);
  EXPECT_TRUE(OpenedDialog::opened.empty());
  // A new entry while the check waits: the guide takes that one.
  GComponent* scene2 = MainScene();
  auto* entry2 = scene2->GetChild("cashEntry")->asCom();
  ASSERT_TRUE(UI::StartEnterMainScene(entry2));
  presenter->SetAllowStartLimitBonusGuide(1);
  // A step of 0.05 s is enough, so the guide check runs much more often than the one-second bubble
  // check.
  Run(0.05);
  ASSERT_EQ(OpenedDialog::opened, (std::vector<std::string>{UI::kGuideDialog}));
  ASSERT_EQ(OpenedDialog::lastArgs.size(), 2u);
  EXPECT_EQ(std::any_cast<int>(OpenedDialog::lastArgs[0]), 1);
  // any_cast needs the exact stored type. The manager must pass a shared_ptr to GComponent; a
  // pointer to the GObject base would throw here.
  EXPECT_EQ(std::any_cast<std::shared_ptr<GComponent>>(OpenedDialog::lastArgs[1]).get(), entry2);
  EXPECT_FALSE(presenter->timer.HasTimer(UI::kCheckGuideTimer));
}

TEST_F(RedeemUIManagerTest, GuideNeverOpensOnceSeenOrWithoutTimeMode) {
  StartLimited();
  // The seen mark outweighs the permission set on the next line: nothing opens and no check timer
  // stays behind.
  presenter->SetLimitBonusGuide(1);
  presenter->SetAllowStartLimitBonusGuide(1);
  GComponent* scene = MainScene();
  ASSERT_TRUE(UI::StartEnterMainScene(scene->GetChild("cashEntry")->asCom()));
  Run(1);
  EXPECT_TRUE(OpenedDialog::opened.empty());
  EXPECT_FALSE(presenter->timer.HasTimer(UI::kCheckGuideTimer));
}

TEST_F(RedeemUIManagerTest, EntranceToastsAndTestIds) {
  EXPECT_FALSE(UI::OnClickEntranceBtn(2));  // no configuration yet
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  Lua("player.openMoney = false");
  EXPECT_FALSE(UI::OnClickEntranceBtn(2));
  Lua("player.openMoney = true");
  EXPECT_TRUE(UI::OnClickEntranceBtn(2));
  // A single entry also proves that the two refused clicks opened nothing. The number given to the
  // click arrives as the first dialog argument.
  EXPECT_EQ(OpenedDialog::opened, (std::vector<std::string>{UI::kMainDialog}));
  EXPECT_EQ(std::any_cast<int>(OpenedDialog::lastArgs.at(0)), 2);

  // A result code is turned into a language key and translated. A plain string without a
  // translation is shown unchanged, from C++ and from Lua alike.
  UI::ShowBigTips(SRedeem::ResultCode::NotEnoughCash);
  UI::ShowBigTips("Countdown is in progress.");
  lua.DoString("host.SRedeem.SRedeemUIManager.ShowBigTips('Nope')");
  EXPECT_EQ(LuaText("sui.BigTips.shown[1]"), "Not enough cash");
  EXPECT_EQ(LuaText("sui.BigTips.shown[2]"), "Countdown is in progress.");
  EXPECT_EQ(LuaText("sui.BigTips.shown[3]"), "Nope");

  auto card = std::make_shared<GComponent>();
  auto testId = std::make_shared<engine::ui::GTextField>();
  testId->SetName("testId");
  testId->SetVisible(false);
  card->AddChild(testId);
  SRedeem::SRedeemShowEntry entry;
  entry.redeemId = 3;
  entry.acid = 7;
  entry.recordId = 12;
  entry.limitBonusId = 4;
  UI::CheckShowTestId(card.get(), &entry);
  EXPECT_FALSE(testId->visible());  // log switch off
  SUtil::IsLog = true;
  UI::CheckShowTestId(card.get(), &entry);
  EXPECT_TRUE(testId->visible());
  // The whole string is compared, including the single space before "rid", so the four ids must
  // keep this order and spacing.
  EXPECT_EQ(testId->text(), "id=3,acid=7, rid=12,bonusId=4");
}

}  // namespace
