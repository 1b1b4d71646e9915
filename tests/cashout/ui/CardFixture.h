#pragma once
// The cash-out presenter of the test world with the "SRedeem" package loaded on a small
// screen: cards and pages made from the package, fed with the presenter's show entries, their
// taps injected as touches on the stepped clock and what they ask of the dialogs recorded.
#include <memory>
#include <string>
#include <vector>

#include "cashout/presenter/PresenterFixture.h"
#include "cashout/ui/SRedeemCardHooks.h"
#include "cashout/ui/SRedeemCardMiniItem.h"
#include "cashout/ui/SRedeemCardShowItem.h"
#include "cashout/ui/SRedeemPage.h"
#include "cashout/ui/SRedeemUIManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/NodeTween.h"
#include "engine/ui/UIPackage.h"

namespace test {

inline constexpr const char* kFullCardUrl = "ui://SRedeem/兑换_列表_显示项";
inline constexpr const char* kMiniCardUrl = "ui://SRedeem/兑换_列表_显示项_小";

class CardTest : public PresenterTest {
 protected:
  using Card = SRedeem::SRedeemCardShowItem;
  using Mini = SRedeem::SRedeemCardMiniItem;
  using Entry = SRedeem::SRedeemShowEntry;
  using Mode = SRedeem::SRedeemMode;

  void SetUp() override {
    PresenterTest::SetUp();
    engine::ui::GRoot::Reset();
    engine::Screen::Reset();
    engine::Input::Reset();
    engine::render::RenderSystem::Get().Reset();
    engine::Input::Install();
    engine::render::RenderSystem::Get().Install();
    engine::ui::TweenDriver::Set(nullptr);
    ASSERT_TRUE(engine::ui::UIPackage::AddPackageFromFolder(std::string(REEL_SOURCE_DIR) + "/games/demo/ui/SRedeem"));
    SRedeem::SRedeemPageManager::InstallCardClasses(kFullCardUrl, kMiniCardUrl);
    SetScreen(700, 260);
    SRedeem::SRedeemCardHooks::Reset();
    auto& h = SRedeem::SRedeemCardHooks::Get();
    h.showTips = [this](const std::string& t) { calls.push_back("tips:" + t); };
    h.openInputDialog = [this](const Entry& e) { calls.push_back("input:" + std::to_string(e.redeemId)); };
    h.openSubmitDialog = [this](const Entry& e) { calls.push_back("submit:" + std::to_string(e.redeemId)); };
    h.closeToGame = [this] { calls.push_back("game"); };
    Card::_clickAdTimeInterval = -1;
    // The demo's texts for the coloured fields (result codes keep their names as tips).
    Lua(R"(LanguageConfig = {
      S_QueueTipsText = { en = "You are number [color=#229E63]{value}[/color] in the queue" },
      S_TaskCodeTextAd = { en = "Watch ads [color=#229E63]{value}/{max}[/color]" },
    })");
    Master::SPlayer::LanguageConfig = lua.GetGlobal<engine::lua::LuaRef>("LanguageConfig");
    // The tap guard compares with the presenter's last click at 0: start past it.
    Step(1);
  }
  void TearDown() override {
    Master::SPlayer::LanguageConfig = engine::lua::LuaRef();
    SRedeem::SRedeemUIManager::Reset();
    SRedeem::SRedeemCardHooks::Reset();
    engine::ui::GRoot::Reset();
    engine::ui::UIPackage::ClearExtensions();
    engine::ui::UIPackage::RemoveAllPackages();
    engine::ui::TweenDriver::Set(nullptr);
    engine::render::RenderSystem::Get().Reset();
    engine::Input::Reset();
    engine::Screen::Reset();
    PresenterTest::TearDown();
  }

  engine::ui::GRoot* root() { return engine::ui::GRoot::inst(); }
  // A screen of w × h pixels with one UI unit a pixel.
  void SetScreen(int w, int h) {
    engine::Screen::SetSize(w, h);
    root()->SetContentScale(w, h, engine::ui::ScreenMatch::Both);
  }
  // Game frames of 1/60 s for `seconds` (the engine's scaled clock moves with them).
  void Step(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i)
      engine::Application::Instance().Step(1.0 / 60);
  }
  void Touch(engine::TouchPhase phase, float x, float y) {
    auto p = root()->RootToScreen({x, y});
    engine::Input::Touch(phase, p.x, p.y, 0);
  }
  // A tap at a root position: down for one frame, up on the next.
  void Tap(float x, float y) {
    Touch(engine::TouchPhase::Began, x, y);
    Step(1.0 / 60);
    Touch(engine::TouchPhase::Ended, x, y);
    Step(1.0 / 60);
  }
  // A tap on the middle of a node.
  void TapNode(engine::ui::GObject* node) {
    ASSERT_NE(node, nullptr);
    Step(1.0 / 60);  // laid out
    auto c = node->LocalToGlobal({node->width() / 2, node->height() / 2});
    Tap(c.x, c.y);
  }

  template <class T>
  std::shared_ptr<T> Make(const std::string& url) {
    auto obj = engine::ui::UIPackage::CreateObjectFromURL(url);
    auto card = std::dynamic_pointer_cast<T>(obj);
    EXPECT_TRUE(card) << url;
    return card;
  }
  // A card on the stage at (10, 10).
  template <class T>
  std::shared_ptr<T> Stage(const std::string& url) {
    auto card = Make<T>(url);
    if (!card) return card;
    card->SetPosition(10, 10);
    root()->AddChild(card);
    return card;
  }

  Entry EntryOf(int redeemId, int recordId = 0, int bonusId = 0) {
    presenter->curPageId = 1;  // the dialog's page: cards without a record show its pay app
    auto e = presenter->GetShowEntry(redeemId, recordId, bonusId);
    EXPECT_TRUE(e) << redeemId << "/" << recordId << "/" << bonusId;
    return e.value_or(Entry{});
  }
  // The entry of the running limited-time round.
  Entry RoundEntry() {
    const auto* cur = bonus().data().curItem ? &*bonus().data().curItem : nullptr;
    EXPECT_NE(cur, nullptr);
    presenter->curPageId = 1;
    return presenter->GetShowEntry(bonus().redeemItemConfig(), nullptr, cur);
  }
  // The entry of a finished limited-time round.
  Entry FinishedEntry(size_t index) {
    const auto& list = bonus().data().finishItemList;
    EXPECT_LT(index, list.size());
    return index < list.size() ? EntryOf(bonus().redeemItemConfig()->id, 0, list[index].bonusId) : Entry{};
  }

  std::shared_ptr<engine::Texture2D> Shot() { return engine::render::RenderSystem::Get().CaptureNow(); }

  std::vector<std::string> calls;
};

}  // namespace test
