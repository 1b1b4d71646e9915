// Touches from engine::Input: who is hit, clicks, bubbling, capture and modal nodes.
#include "UiFixture.h"
#include "engine/ui/GButton.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/GImage.h"

namespace {

using namespace engine;
using namespace engine::ui;
using test::Node;

class TouchTest : public test::UiTest {
 protected:
  // Records "event:node" for every node of `nodes`.
  void Watch(std::initializer_list<GObject*> nodes) {
    for (GObject* n : nodes) {
      n->onClick.Add([this, n](EventContext&) { log.push_back("click:" + n->name()); });
      n->onTouchBegin.Add([this, n](EventContext&) { log.push_back("begin:" + n->name()); });
      n->onTouchEnd.Add([this, n](EventContext&) { log.push_back("end:" + n->name()); });
    }
  }
  std::vector<std::string> log;
};

TEST_F(TouchTest, HitOrderFollowsVisibilityTouchabilityAndSortingOrder) {
  auto panel = Node<GComponent>("panel", 0, 0, 400, 400);
  panel->SetOpaque(false);
  auto low = Node<GGraph>("low", 0, 0, 100, 100);
  auto high = Node<GGraph>("high", 0, 0, 100, 100);
  auto top = Node<GGraph>("top", 0, 0, 100, 100);
  panel->AddChild(low);
  panel->AddChild(high);
  panel->AddChild(top);
  root()->AddChild(panel);
  low->SetSortingOrder(5);  // above both later children
  EXPECT_EQ(root()->HitTestAt({50, 50}), low.get());
  low->SetVisible(false);
  EXPECT_EQ(root()->HitTestAt({50, 50}), top.get());
  top->SetTouchable(false);
  EXPECT_EQ(root()->HitTestAt({50, 50}), high.get());
  panel->SetTouchable(false);  // a whole subtree
  EXPECT_EQ(root()->HitTestAt({50, 50}), root());
  panel->SetTouchable(true);
  // Empty areas: through a transparent component, caught by an opaque one.
  EXPECT_EQ(root()->HitTestAt({300, 300}), root());
  panel->SetOpaque(true);
  EXPECT_EQ(root()->HitTestAt({300, 300}), panel.get());
  // A scaled, rotated child is hit in its own units.
  auto turned = Node<GGraph>("turned", 200, 200, 100, 20);
  turned->SetPivot(0.5f, 0.5f, true);
  turned->SetRotation(90);
  panel->AddChild(turned);
  EXPECT_EQ(root()->HitTestAt({200, 240}), turned.get());
  EXPECT_EQ(root()->HitTestAt({240, 200}), panel.get());
}

TEST_F(TouchTest, ClickBubblesUntilStopped) {
  auto dialog = Node<GComponent>("dialog", 0, 0, 400, 400);
  auto card = Node<GButton>("card", 10, 10, 200, 100);
  auto inner = Node<GButton>("inner", 10, 10, 50, 50);
  card->AddChild(inner);
  dialog->AddChild(card);
  root()->AddChild(dialog);
  Watch({dialog.get(), card.get(), inner.get()});
  Touch(TouchPhase::Began, 30, 30);
  Frames(1);
  EXPECT_TRUE(inner->down());
  Touch(TouchPhase::Ended, 30, 30);
  Frames(1);
  EXPECT_FALSE(inner->down());
  EXPECT_EQ(log, (std::vector<std::string>{"begin:inner", "begin:card", "begin:dialog", "end:inner", "end:card",
                                           "end:dialog", "click:inner", "click:card", "click:dialog"}));

  log.clear();
  inner->onClick.Add([](EventContext& c) { c.StopPropagation(); });
  inner->onTouchBegin.Add([](EventContext& c) { c.StopPropagation(); });
  Tap(30, 30);
  // Only the nodes the begin reached captured the touch.
  EXPECT_EQ(log, (std::vector<std::string>{"begin:inner", "end:inner", "click:inner"}));
}

TEST_F(TouchTest, ClickNeedsTheEndOnTheBeginNode) {
  auto a = Node<GButton>("a", 0, 0, 100, 100);
  auto b = Node<GButton>("b", 200, 0, 100, 100);
  auto title = Node<GGraph>("title", 10, 10, 20, 20);
  a->AddChild(title);
  root()->AddChild(a);
  root()->AddChild(b);
  Watch({a.get(), b.get()});
  // Began on a, ended on b: both ends seen by a (captured), no click anywhere.
  Touch(TouchPhase::Began, 50, 50);
  Frames(1);
  Touch(TouchPhase::Moved, 250, 50);
  Touch(TouchPhase::Ended, 250, 50);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"begin:a", "end:a"}));
  // Began on the title child, ended on the button's own area: the button is clicked.
  log.clear();
  Touch(TouchPhase::Began, 15, 15);
  Frames(1);
  Touch(TouchPhase::Ended, 80, 80);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"begin:a", "end:a", "click:a"}));
  // A cancelled click (a drag) and a canceled touch make none.
  log.clear();
  Touch(TouchPhase::Began, 50, 50);
  Frames(1);
  root()->CancelClick(0);
  Touch(TouchPhase::Ended, 50, 50);
  Touch(TouchPhase::Began, 50, 50);
  Touch(TouchPhase::Canceled, 50, 50);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"begin:a", "end:a", "begin:a", "end:a"}));
}

TEST_F(TouchTest, ModalComponentSwallowsTouchesBelowIt) {
  auto under = Node<GButton>("under", 0, 0, 720, 1280);
  auto modal = Node<GComponent>("modal", 100, 100, 100, 100);
  modal->SetOpaque(false);
  modal->SetModal(true);
  auto ok = Node<GButton>("ok", 0, 0, 50, 50);
  modal->AddChild(ok);
  root()->AddChild(under);
  root()->AddChild(modal);
  Watch({under.get(), ok.get(), modal.get()});
  Tap(600, 600);  // far outside the modal box
  Tap(110, 110);
  EXPECT_EQ(log, (std::vector<std::string>{"begin:modal", "end:modal", "click:modal", "begin:ok", "begin:modal",
                                           "end:ok", "end:modal", "click:ok", "click:modal"}));
}

TEST_F(TouchTest, CapturedNodesFollowTheFingerAndSurviveDisposal) {
  auto a = Node<GButton>("a", 0, 0, 100, 100);
  root()->AddChild(a);
  int moves = 0;
  a->onTouchMove.Add([&](EventContext& c) {
    ++moves;
    EXPECT_NEAR(c.position.x, 500, 1e-3);
  });
  // Disposing the touched node mid-touch: the rest of the touch finds nothing and crashes nothing.
  a->onTouchBegin.Add([&](EventContext&) {});
  Touch(TouchPhase::Began, 50, 50);
  Frames(1);
  Touch(TouchPhase::Moved, 500, 500);
  Frames(1);
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(root()->touchTarget(0), a.get());
  a->Dispose();
  EXPECT_EQ(root()->touchTarget(0), nullptr);
  Touch(TouchPhase::Moved, 500, 500);
  Touch(TouchPhase::Ended, 500, 500);
  Frames(1);
  EXPECT_EQ(moves, 1);
}

TEST_F(TouchTest, TouchesFollowTheContentScale) {
  Screen::SetSize(360, 640);  // half the design size
  auto b = Node<GButton>("b", 600, 1200, 100, 60);
  root()->AddChild(b);
  int clicks = 0;
  b->onClick.Add([&](EventContext&) { ++clicks; });
  Input::Touch(TouchPhase::Began, 325, 615);  // screen pixels
  Input::Touch(TouchPhase::Ended, 325, 615);
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(TouchTest, ReverseMaskIsASeeThroughWindowForDrawingAndTouches) {
  // A card under a modal dark overlay whose "mask" child is the window over the card.
  auto card = Node<GGraph>("card", 40, 40, 40, 40);
  card->DrawRect(40, 40, 0, {}, render::Color::Rgba(255, 255, 255));
  auto overlay = Node<GComponent>("overlay", 0, 0, 200, 200);
  overlay->SetModal(true);
  auto dark = Node<GGraph>("dark", 0, 0, 200, 200);
  dark->DrawRect(200, 200, 0, {}, render::Color::Rgba(0, 0, 0));
  auto window = Node<GGraph>("mask", 30, 30, 60, 60);
  window->DrawRect(60, 60, 0, {}, render::Color::Rgba(255, 0, 0));
  overlay->AddChild(dark);
  overlay->AddChild(window);
  overlay->SetMask(window.get(), true);
  root()->AddChild(card);
  root()->AddChild(overlay);
  Watch({card.get(), overlay.get(), dark.get()});

  render::DrawList list;
  Canvas canvas(list);
  root()->Draw(canvas, {}, 1);
  auto px = test::RenderList(list, 200, 200);
  ASSERT_TRUE(px);
  struct Case {
    int x, y;
    uint32_t rgba;
  } cases[] = {
      {10, 10, 0x000000FF}, {150, 150, 0x000000FF}, {10, 60, 0x000000FF},  // the overlay around it
      {95, 60, 0x000000FF}, {60, 95, 0x000000FF},   {60, 60, 0xFFFFFFFF},  // the card through it
      {35, 35, 0x202020FF},                                                // the background, no red
  };
  for (const auto& c : cases) EXPECT_EQ(px->GetPixel(c.x, c.y), c.rgba) << c.x << "," << c.y;

  Tap(60, 60);   // inside the window: to the card below
  Tap(150, 20);  // outside: the overlay takes it
  EXPECT_EQ(log, (std::vector<std::string>{"begin:card", "end:card", "click:card", "begin:dark", "begin:overlay",
                                           "end:dark", "end:overlay", "click:dark", "click:overlay"}));
  // Not reversed: only what lies inside the mask's box shows and takes touches.
  overlay->SetMask(window.get(), false);
  EXPECT_EQ(root()->HitTestAt({60, 60}), dark.get());
  GObject* outside = root()->HitTestAt({150, 20});
  EXPECT_TRUE(outside != dark.get() && outside != overlay.get());
  window->Dispose();  // a gone mask clears itself
  EXPECT_EQ(overlay->mask(), nullptr);
  EXPECT_EQ(root()->HitTestAt({150, 20}), dark.get());
}

}  // namespace
