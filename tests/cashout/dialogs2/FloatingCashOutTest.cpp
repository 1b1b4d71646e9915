// The floating cash-out widget: the pay-app icon cycling every 5 s on the stepped clock.
#include "Dialogs2Fixture.h"
#include "cashout/ui/SRedeemFloatingCashOut.h"
#include "currency/PayApp.h"

namespace {
using engine::ui::GComponent;
using nlohmann::json;
using SRedeem::SFloatingCashOut;

class FloatingCashOutTest : public test::Dialogs2Test {
 protected:
  // The raw pointer returned stays valid because the root holds the button as its child; the local
  // reference ends with this function.
  GComponent* Button() {
    auto b = engine::ui::UIPackage::CreateObject("Main", "FloatButton");
    b->SetPosition(120, 200);
    root()->AddChild(b);
    return b->asCom();
  }
  static currency::PayAppList Apps(std::initializer_list<const char*> names) {
    auto list = std::make_shared<currency::PayAppArray>();
    for (const char* n : names) list->push_back(std::make_shared<currency::PayApp>(n, currency::PayApp::ACCOUNT));
    return list;
  }
  // "?" stands for a widget without an icon node and can never equal an expected address.
  std::string Icon(SFloatingCashOut& w) { return w.appIcon() ? w.appIcon()->url() : "?"; }
};

// From index 0 the four steps reach 1, 2, 0 and 1, so the list wraps after its last app. If the
// second StartPlay added a second cycle, each 5 s would move two places and AirPay would come
// first.
TEST_F(FloatingCashOutTest, IconsCycleEveryFiveSecondsAndARestartDoesNotDoubleTheStep) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  GComponent* button = Button();
  auto w = SFloatingCashOut::Create(button, false);
  ASSERT_NE(w->appIcon(), nullptr);
  EXPECT_EQ(w->showIndex, 0);
  // Three apps from here on; the next step shows the second.
  w->apps = Apps({"Alipay", "Amazon", "AirPay"});
  w->showIndex = 0;
  w->StartPlay();
  w->StartPlay();  // again: still one cycle
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    Run(5);
    shown.push_back(Icon(*w));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"ui://SRedeem/icon_Amazon", "ui://SRedeem/icon_AirPay",
                                             "ui://SRedeem/icon_Alipay", "ui://SRedeem/icon_Amazon"}));
  ExpectShot("floating_amazon");
}

TEST_F(FloatingCashOutTest, AnUnknownIconKeepsThePreviousAndAnEmptyListChangesNothing) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  auto w = SFloatingCashOut::Create(Button(), false);
  w->apps = Apps({"Alipay", "NoSuchApp"});
  // Each step raises the index before it shows an app, so -1 makes the next step show the first
  // one.
  w->showIndex = -1;
  w->ShowNextApp();
  EXPECT_EQ(Icon(*w), "ui://SRedeem/icon_Alipay");
  w->ShowNextApp();
  // The index moves on to the unknown app although the picture stays, so an app without an icon
  // uses up its turn and does not block the cycle.
  EXPECT_EQ(w->showIndex, 1);
  EXPECT_EQ(Icon(*w), "ui://SRedeem/icon_Alipay");
  w->apps = Apps({});
  w->ShowNextApp();
  EXPECT_EQ(Icon(*w), "ui://SRedeem/icon_Alipay");
  // A missing list must be tolerated just like an empty one, here over the full length of a cycle.
  w->apps = nullptr;
  Run(5);
  EXPECT_EQ(Icon(*w), "ui://SRedeem/icon_Alipay");
}

TEST_F(FloatingCashOutTest, TheCycleEndsWithTheButtonAndLeavesTheScriptsTweens) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  GComponent* button = Button();
  // Counted before the scripts' 100 s tween starts, so a count above this after StopPlay shows
  // that only the widget's own cycle was stopped and not everything running on the button.
  const size_t before = engine::tween::TweenEngine::Get().activeCount();
  ui::tw::RunTween(button, ui::tw::Sequence({ui::tw::Delay(100)}));  // the scripts' own
  // The weak pointer watches the widget's lifetime without extending it. Once the inner scope
  // drops w, the running cycle is the remaining owner, and disposing of the button must release
  // it.
  std::weak_ptr<SFloatingCashOut> weak;
  {
    auto w = SFloatingCashOut::Create(button, false);
    weak = w;
    w->StartPlay();
    EXPECT_TRUE(w->isPlaying());
    w->StopPlay();
    EXPECT_FALSE(w->isPlaying());
    EXPECT_GT(engine::tween::TweenEngine::Get().activeCount(), before);  // the scripts' tween runs on
    w->StartPlay();
  }
  EXPECT_FALSE(weak.expired());  // kept by its cycle
  button->Dispose();
  Run(0.1);
  EXPECT_TRUE(weak.expired());
}

TEST_F(FloatingCashOutTest, ScriptsCreateTheWidget) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  // The pointer is cast to GObject because the global is handed to scripts as the base node type,
  // sharing ownership with the root.
  lua.SetGlobal("button", std::static_pointer_cast<engine::ui::GObject>(Button()->shared_from_this()));
  // Create shows the first app at index 0. Calling Init again on the same widget moves one step on
  // to index 1 and does not start over.
  lua.DoString(R"(
    local W = host.SRedeem.SFloatingCashOut
    widget = W.Create(button, true)
    assert(widget.showIndex == 0 and widget.isPlaying)
    widget:Init(button, false)
    assert(widget.showIndex == 1)
    widget:StopPlay()
    assert(not widget.isPlaying)
  )",
               "floating");
}

}  // namespace
