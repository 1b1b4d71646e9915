// The demo game's UI package drawn headless and compared with its golden picture.
// Regenerate after an intended change: REEL_UPDATE_GOLDENS=1 build/tests/engine_ui_tests
#include "UiFixture.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/GList.h"
#include "engine/ui/GTextField.h"
#include "engine/ui/GTextInput.h"
#include "engine/ui/UIPackage.h"

namespace {

using namespace engine;
using namespace engine::ui;

class DemoScreenTest : public test::UiTest {
 protected:
  void TearDown() override {
    UIPackage::RemoveAllPackages();
    UiTest::TearDown();
  }

  // The main screen with its texts, tabs, input and rows filled in.
  GComponent* ShowMain() {
    EXPECT_TRUE(UIPackage::AddPackageFromFolder(std::string(REEL_SOURCE_DIR) + "/games/demo/ui/Demo"));
    auto main = UIPackage::CreateObject("Demo", "Main");
    if (!main) return nullptr;
    root()->AddChild(main);
    GComponent* com = main->asCom();
    auto* headline = com->GetChild("headline")->asTextField();
    headline->SetVar("amount", "1,250");
    headline->ApplyVars();
    auto* tips = com->GetChild("tips")->asTextField();
    tips->SetVar("time", "05:10");
    tips->ApplyVars();
    com->GetController("tab")->SetSelectedPage("cash");
    GList* buttons = com->GetChild("buttons")->asList();
    for (int i = 0; i < buttons->numChildren(); ++i) buttons->GetChildAt(i)->SetText("Btn " + std::to_string(i + 1));
    GList* rows = com->GetChild("rows")->asList();
    rows->SetItemRenderer(
        [](int i, GObject* row) { row->SetText("第 " + std::to_string(i) + " 行 row " + std::to_string(i)); });
    rows->ScrollToView(501);
    rows->RefreshVirtualList();
    EXPECT_LE(rows->numChildren(), 28);  // 2 columns of the rows in view, of 1000
    Tap(100, 420);                       // focus the input and type
    Input::Type("player@example.com");
    Frames(1);
    EXPECT_EQ(com->GetChild("account")->text(), "player@example.com");
    return com;
  }
};

TEST_F(DemoScreenTest, MainScreenMatchesItsGolden) {
  Screen::SetSize(360, 640);
  GComponent* com = ShowMain();
  ASSERT_TRUE(com);
  EXPECT_GT(com->GetChild("rows")->asList()->ScrollBarGrip().h, 0);
  auto shot = render::RenderSystem::Get().CaptureNow();
  ASSERT_TRUE(shot);
  test::ExpectMatchesGolden(*shot, "ui_demo_main", 8, 200);
}

// The guide's dark overlay with a see-through window over the tabs.
TEST_F(DemoScreenTest, GuideOverlayMatchesItsGolden) {
  Screen::SetSize(360, 640);
  ASSERT_TRUE(ShowMain());
  auto guide = UIPackage::CreateObject("Demo", "Guide");
  ASSERT_TRUE(guide && guide->asCom()->reversedMask());
  root()->AddChild(guide);
  GObject* tab = root()->HitTestAt({150, 230});  // a tab, through the window
  while (tab && tab->name() != "coinsTab") tab = tab->parent();
  EXPECT_TRUE(tab);
  EXPECT_EQ(root()->HitTestAt({150, 600})->parent(), guide.get());  // the overlay elsewhere
  auto shot = render::RenderSystem::Get().CaptureNow();
  ASSERT_TRUE(shot);
  test::ExpectMatchesGolden(*shot, "ui_demo_guide", 8, 200);
}

}  // namespace
