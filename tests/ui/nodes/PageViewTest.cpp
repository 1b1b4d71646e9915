/*
 * Drives a paged scroll view and checks which page it settles on. Build assembles the view, its
 * PageView and a PageViewController in code; the tests then feed positions through testFuc or a
 * real drag, step frames so the glide can finish, and read the page index and scroll position
 * back. The controller writes the page number, so that text shows whether page changes reach it.
 */
#include <gtest/gtest.h>

#include "engine/classic_ui/ClassicFixture.h"
#include "support/LogCapture.h"
#include "ui/PageView.h"

using namespace engine;
using namespace engine::classic;

namespace {

// A scroll view 200 × 100 with `pages` pages in its content, three indicators and a page number.
class PageViewTest : public test::ClassicTest {
 protected:
  void Build(int pages) {
    GameObject* viewNode = Node("View", nullptr, 200, 100);
    viewNode->AddComponent<Image>();  // what touches hit
    scroll = viewNode->AddComponent<ScrollRect>();
    GameObject* contentNode = Node("Content", viewNode, 200, 100);
    RT(contentNode)->SetPivot({0, 0.5f});
    RT(contentNode)->SetAnchors({0, 0.5f}, {0, 0.5f});
    scroll->SetContent(RT(contentNode));
    for (int i = 0; i < pages; ++i) Node(("Page" + std::to_string(i)).c_str(), contentNode, 200, 100);
    view = viewNode->AddComponent<PageView>();
    view->content = Ref<RectTransform>(RT(contentNode));
    for (int i = 0; i < 3; ++i) view->toggle.emplace_back(Node(("Dot" + std::to_string(i)).c_str(), nullptr, 8, 8));
    auto* number = Node("Number", nullptr, 50, 20)->AddComponent<Text>();
    controller = viewNode->AddComponent<PageViewController>();
    controller->pageView = Ref<PageView>(view);
    controller->pageNumber = Ref<Text>(number);
    // The fields above must be filled before this frame, because the page positions are worked out
    // when the components start.
    Frames(1);
  }
  Text* number() { return controller->pageNumber.get(); }
  ScrollRect* scroll = nullptr;
  PageView* view = nullptr;
  PageViewController* controller = nullptr;
};

TEST_F(PageViewTest, SettlesOnTheNearestPageAndIndicatorsFollow) {
  Build(3);
  // Three pages of 200 in a view of 200 leave 400 to scroll, so the pages lie at 0/400, 200/400
  // and 400/400.
  EXPECT_EQ(view->posList, (std::vector<float>{0, 0.5f, 1}));
  EXPECT_FLOAT_EQ(RT(view->content.get()->gameObject())->rect().width, 600);
  EXPECT_EQ(number()->text(), "0");
  // 0.3 is 0.2 away from 0.5 but 0.3 away from 0, so page 1 wins. Index, number and dots change
  // before any frame has moved the view.
  view->testFuc(0.3f);
  EXPECT_EQ(view->currentPageIndex, 1);
  EXPECT_EQ(number()->text(), "1");
  EXPECT_FALSE(view->toggle[0]->activeSelf());
  EXPECT_TRUE(view->toggle[1]->activeSelf());
  Frames(90);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-3f);
  EXPECT_TRUE(view->stopMove);
  view->testFuc(0.25f);  // a tie: the first page
  EXPECT_EQ(view->currentPageIndex, 0);

  // A fling: the drag's distance scaled by sensitivity decides.
  view->sensitivity = 2;
  // Finishes the glide to page 0, so that the drag starts from position 0.
  Frames(90);
  Drag(160, 160, 80, 160);  // 160 units to the left: the position grows by 0.4, carried to 1.2
  Frames(90);
  // 0.4 at release plus 0.4 × 2 gives 1.2, nearest to page 2; 0.4 alone would settle on page 1.
  EXPECT_EQ(view->currentPageIndex, 2);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-3f);

  test::LogCapture log;
  view->SetPageIndex(7);
  EXPECT_TRUE(log.Contains("no page 7", LogType::Error));
  EXPECT_EQ(view->currentPageIndex, 2);
  Object::Destroy(controller);
  EXPECT_FALSE(view->OnPageChanged);  // nothing left to call
}

TEST_F(PageViewTest, OnePageOrNoneGivesNoNaN) {
  // One page is exactly as wide as the view, so the scrollable width is 0 and must not end up as a
  // divisor.
  Build(1);
  EXPECT_EQ(view->posList, (std::vector<float>{0}));
  view->testFuc(0.8f);
  Frames(60);
  EXPECT_EQ(view->currentPageIndex, 0);
  EXPECT_FALSE(std::isnan(scroll->horizontalNormalizedPosition()));

  PageView loose;  // never started: no pages
  loose.testFuc(0.5f);
  EXPECT_FALSE(loose.isDrag);
  EXPECT_TRUE(loose.stopMove);
}

}  // namespace
