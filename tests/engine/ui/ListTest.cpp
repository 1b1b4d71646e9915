// Lists: layouts, pools, drag scrolling on the stepped clock, virtual lists and item clicks.
#include "UiFixture.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GList.h"
#include "engine/ui/UIPackage.h"

namespace {

using namespace engine;
using namespace engine::ui;
using test::Node;

const char* kRows = R"({"name": "Rows", "items": {
  "Row": {"type": "component", "kind": "button", "size": [200, 50], "children": [
    {"type": "text", "name": "title", "size": [200, 50]}]},
  "Page": {"type": "component", "size": [400, 400], "children": [
    {"type": "list", "name": "list", "size": [200, 300], "defaultItem": "Row", "virtual": true, "numItems": 1000, "lineGap": 10}]}
}})";

class ListTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(UIPackage::AddPackage("Rows", [](const std::string& f, const std::string&) -> std::shared_ptr<Asset> {
      if (f != "package.json") return nullptr;
      auto a = std::make_shared<Asset>();
      a->bytes = kRows;
      return a;
    }));
  }
  void TearDown() override {
    UIPackage::RemoveAllPackages();
    UiTest::TearDown();
  }
  void Drag(float x, float y0, float y1, int steps = 5) {
    Touch(TouchPhase::Began, x, y0);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      Touch(TouchPhase::Moved, x, y0 + (y1 - y0) * float(i) / float(steps));
      Frames(1);
    }
    Touch(TouchPhase::Ended, x, y1);
    Frames(1);
  }
};

TEST_F(ListTest, LayoutsPlaceChildrenWithGaps) {
  struct Case {
    ListLayout layout;
    std::vector<Vector2> expected;
  } cases[] = {
      {ListLayout::Column, {{0, 0}, {0, 35}, {0, 70}, {0, 105}}},
      {ListLayout::Row, {{0, 0}, {45, 0}, {90, 0}, {135, 0}}},
      {ListLayout::Flow, {{0, 0}, {45, 0}, {0, 35}, {45, 0 + 35}}},  // 100 wide: two a line
      {ListLayout::Grid, {{0, 0}, {45, 0}, {90, 0}, {0, 35}}},       // three columns
  };
  for (const auto& c : cases) {
    auto list = Node<GList>("list", 0, 0, 100, 100);
    list->SetLayout(c.layout);
    list->SetLineGap(5);
    list->SetColumnGap(5);
    list->SetColumnCount(3);
    for (int i = 0; i < 4; ++i) list->AddChild(Node<GObject>("i", 0, 0, 40, 30));
    list->Layout();
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(list->GetChildAt(i)->x(), c.expected[size_t(i)].x) << int(c.layout) << " item " << i;
      EXPECT_EQ(list->GetChildAt(i)->y(), c.expected[size_t(i)].y) << int(c.layout) << " item " << i;
    }
  }
}

TEST_F(ListTest, PoolsReuseItemsOfTheDefaultURL) {
  GList list;
  list.SetDefaultItem("ui://Rows/Row");
  GObject* a = list.AddItemFromPool();
  ASSERT_TRUE(a && a->asButton());
  list.RemoveChildrenToPool();
  EXPECT_EQ(list.numChildren(), 0);
  EXPECT_EQ(list.AddItemFromPool(), a);  // the same node again
  EXPECT_EQ(list.AddItemFromPool("ui://Rows/Nothing"), nullptr);
  std::vector<int> bound;
  list.SetItemRenderer([&](int i, GObject*) { bound.push_back(i); });
  list.SetNumItems(3);
  EXPECT_EQ(list.numChildren(), 3);
  EXPECT_EQ(bound, (std::vector<int>{0, 1, 2}));
}

TEST_F(ListTest, DragScrollsCancelsTheClickAndBouncesBack) {
  auto list = Node<GList>("list", 0, 0, 200, 300);
  list->SetDefaultItem("ui://Rows/Row");
  list->SetNumItems(20);  // 1000 high
  root()->AddChild(list);
  int clicks = 0, itemClicks = 0;
  GObject* clickedItem = nullptr;
  list->GetChildAt(2)->onClick.Add([&](EventContext&) { ++clicks; });
  list->onClickItem.Add([&](EventContext& c) {
    ++itemClicks;
    clickedItem = c.data;
  });
  // A tap is a click on the item, and an item click of the list.
  Tap(50, 120);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(itemClicks, 1);
  EXPECT_EQ(clickedItem, list->GetChildAt(2));
  // A small wobble stays a click.
  Drag(50, 120, 126);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(list->scrollY(), 0);
  // A drag scrolls and makes no click.
  Drag(50, 200, 100);
  EXPECT_EQ(clicks, 2);
  EXPECT_GT(list->scrollY(), 80);
  Frames(120);  // inertia runs out
  EXPECT_FALSE(list->isMoving());
  float settled = list->scrollY();
  EXPECT_GT(settled, 100);  // it kept going after the finger left
  EXPECT_LE(settled, 700);
  // Past the top edge it follows at half speed, then springs back to 0.
  list->SetScrollPosition(0, 0);
  Drag(50, 100, 200);
  EXPECT_LT(list->scrollY(), 0);
  EXPECT_GT(list->scrollY(), -100);
  Frames(120);
  EXPECT_EQ(list->scrollY(), 0);
  // Scrolling off: a drag is just a touch.
  list->SetTouchScrollable(false);
  Drag(50, 200, 100);
  EXPECT_EQ(list->scrollY(), 0);
}

TEST_F(ListTest, VirtualListMakesOnlyVisibleRowsAndKeepsThemBound) {
  auto page = UIPackage::CreateObject("Rows", "Page");
  root()->AddChild(page);
  GList* list = page->asCom()->GetChild("list")->asList();
  ASSERT_TRUE(list && list->isVirtual());
  list->SetItemRenderer([](int i, GObject* item) { item->SetText("row " + std::to_string(i)); });
  list->RefreshVirtualList();
  EXPECT_EQ(list->numItems(), 1000);
  // 300 high, rows every 60: rows 0..5 show.
  auto check = [&](int first) {
    list->Layout();
    EXPECT_LE(list->numChildren(), 7);
    for (int c = 0; c < list->numChildren(); ++c) {
      int item = list->ChildIndexToItemIndex(c);
      EXPECT_EQ(item, first + c);
      EXPECT_EQ(list->GetChildAt(c)->text(), "row " + std::to_string(item));
      EXPECT_EQ(list->GetChildAt(c)->y(), item * 60.0f);
      EXPECT_EQ(list->ItemIndexToChildIndex(item), c);
    }
  };
  check(0);
  EXPECT_EQ(list->numChildren(), 6);
  EXPECT_EQ(list->ItemIndexToChildIndex(500), -1);
  list->ScrollToView(500);
  EXPECT_EQ(list->scrollY(), 500 * 60.0f + 50 - 300);
  check(495);
  EXPECT_EQ(list->GetChildAt(list->ItemIndexToChildIndex(500))->text(), "row 500");
  list->ScrollToView(0, true);
  Frames(30);
  EXPECT_EQ(list->scrollY(), 0);
  check(0);
  Drag(50, 250, 50);
  Frames(120);
  check(list->ChildIndexToItemIndex(0));
  EXPECT_GT(list->ChildIndexToItemIndex(0), 2);
  list->SetNumItems(3);
  EXPECT_EQ(list->scrollY(), 0);
  EXPECT_EQ(list->numChildren(), 3);
}

TEST_F(ListTest, ScrollBarGripFollowsTheScrollAndDrags) {
  auto list = Node<GList>("list", 0, 0, 200, 300);
  list->SetDefaultItem("ui://Rows/Row");
  list->SetNumItems(4);  // 200 high: fits, no bar
  list->SetScrollBar(true);
  root()->AddChild(list);
  EXPECT_EQ(list->ScrollBarTrack().w, 0);
  list->SetNumItems(12);  // 600 high: the grip is half the track
  render::RectF track = list->ScrollBarTrack(), grip = list->ScrollBarGrip();
  EXPECT_EQ(track.x, 200 - GList::kScrollBarSize - 2);
  EXPECT_EQ(track.h, 296);
  EXPECT_FLOAT_EQ(grip.h, 148);
  EXPECT_EQ(grip.y, track.y);
  list->SetScrollPosition(0, 150);  // halfway
  EXPECT_FLOAT_EQ(list->ScrollBarGrip().y, track.y + 74);
  list->SetScrollPosition(0, 0);
  // Dragging the grip by a quarter of the track's free room scrolls a quarter of the way; the
  // press is no click of what lies under it.
  int clicks = 0;
  list->onClick.Add([&](EventContext&) { ++clicks; });
  float gx = track.x + 4;
  Touch(TouchPhase::Began, gx, 50);
  Frames(1);
  EXPECT_TRUE(list->isDraggingGrip());
  Touch(TouchPhase::Moved, gx, 50 + 37);
  Frames(1);
  EXPECT_FLOAT_EQ(list->scrollY(), 75);
  Touch(TouchPhase::Moved, gx, 50 + 1000);  // held to the end
  Frames(1);
  EXPECT_FLOAT_EQ(list->scrollY(), 300);
  Touch(TouchPhase::Ended, gx, 50 + 1000);
  Frames(1);
  EXPECT_FALSE(list->isDraggingGrip());
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(list->ScrollBarGrip().bottom(), track.bottom());
  // A row list has its bar at the bottom; touch scrolling off still lets the grip drag.
  list->SetLayout(ListLayout::Row);
  list->SetTouchScrollable(false);
  list->SetScrollPosition(0, 0);
  list->SetSize(300, 100);
  track = list->ScrollBarTrack();
  EXPECT_EQ(track.y, 100 - GList::kScrollBarSize - 2);
  Touch(TouchPhase::Began, track.x + 5, track.y + 4);
  Frames(1);
  Touch(TouchPhase::Moved, track.x + 5 + 400, track.y + 4);
  Frames(1);
  Touch(TouchPhase::Ended, track.x + 5 + 400, track.y + 4);
  Frames(1);
  EXPECT_FLOAT_EQ(list->scrollX(), list->contentSize().x - 300);
}

}  // namespace
