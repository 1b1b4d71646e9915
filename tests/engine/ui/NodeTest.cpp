// The node tree: placement, children, typed views, disposal, texts and the root.
#include <cmath>

#include "UiFixture.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GImage.h"
#include "engine/ui/GLoader.h"
#include "engine/ui/GTextField.h"
#include "engine/ui/TextMarkup.h"

namespace {

using namespace engine;
using namespace engine::ui;
using test::Node;

// Builds small node trees by hand and checks the numbers that come out of them: matrices, child
// order, disposal logs, drawn vertices, text sizes and the root's size after a screen change.
// Nodes are shared pointers held by the test, so a node taken out of the tree stays readable
// through its local variable. Drawing is checked by running Draw into a plain DrawList and reading
// the vertex colours in order. Size changes reach listeners and relations inside the
// Screen::SetSize call, so the results are read straight after it, with no frame stepped between.
// The relation tests at the end use the same fixture and the same root.
class NodeTest : public test::UiTest {};

// One row of the placement table. With anchor false, x and y place the unscaled top left corner
// and the pivot is just the fixed point of scale and rotation. With anchor true, x and y place the
// pivot itself. The pivot is a fraction of the size, so 0.5 of a width of 100 is 50.
struct PlaceCase {
  const char* what;
  float x, y, w, h, sx, sy, px, py;
  bool anchor;
  float rotation;
  Vector2 local, expected;  // a local point and where it lands in the parent
};

TEST_F(NodeTest, PlacementMapsLocalPointsIntoTheParent) {
  const PlaceCase cases[] = {
      {"plain", 10, 20, 100, 50, 1, 1, 0, 0, false, 0, {0, 0}, {10, 20}},
      {"scaled from the top left", 10, 20, 100, 50, 2, 2, 0, 0, false, 0, {100, 50}, {210, 120}},
      {"scaled around the centre", 10, 20, 100, 50, 2, 2, 0.5f, 0.5f, false, 0, {0, 0}, {-40, -5}},
      {"centre stays put when scaled", 10, 20, 100, 50, 3, 3, 0.5f, 0.5f, false, 0, {50, 25}, {60, 45}},
      {"pivot as anchor places the pivot", 10, 20, 100, 50, 1, 1, 0.5f, 0.5f, true, 0, {50, 25}, {10, 20}},
      {"anchor at the bottom right", 100, 100, 40, 20, 1, 1, 1, 1, true, 0, {0, 0}, {60, 80}},
      {"negative y scale flips around the pivot", 0, 0, 10, 10, 1, -1, 0.5f, 0.5f, false, 0, {0, 0}, {0, 10}},
      {"negative y scale without pivot", 0, 100, 10, 10, 1, -1, 0, 0, false, 0, {0, 10}, {0, 90}},
      {"rotation 90 clockwise around the top left", 0, 0, 10, 10, 1, 1, 0, 0, false, 90, {10, 0}, {0, 10}},
      {"rotation 180 around the centre", 0, 0, 10, 10, 1, 1, 0.5f, 0.5f, false, 180, {0, 0}, {10, 10}},
  };
  // The expected points follow from pivot plus scaled offset. Scaled by 2 around the centre, the
  // pivot (50, 25) sits at (60, 45) in the parent, and local (0, 0) lands at 60 - 2 * 50 = -40 and
  // 45 - 2 * 25 = -5.
  for (const auto& c : cases) {
    auto n = Node<GObject>("n", c.x, c.y, c.w, c.h);
    n->SetScale(c.sx, c.sy);
    n->SetPivot(c.px, c.py, c.anchor);
    n->SetRotation(c.rotation);
    Vector2 p = n->LocalMatrix().Apply(c.local);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3) << c.what;
    EXPECT_NEAR(p.y, c.expected.y, 1e-3) << c.what;
    // The inverse has to undo scale, flip, pivot and rotation together, so the trip back must give
    // the starting point. The rows have no zero scale, which would leave the matrix without an
    // inverse.
    Vector2 back = n->LocalMatrix().Inverse().Apply(p);
    EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.what;
  }
}

TEST_F(NodeTest, PointsConvertBetweenNodesThroughTheRoot) {
  auto a = Node<GComponent>("a", 100, 100, 200, 200);
  auto b = Node<GComponent>("b", 10, 10, 50, 50);
  b->SetScale(2, 2);
  auto other = Node<GObject>("other", 300, 0, 10, 10);
  a->AddChild(b);
  root()->AddChild(a);
  root()->AddChild(other);
  // From the inside out: 5 is scaled by 2 to 10, b's own offset makes it 20, and a's offset makes
  // it 120.
  Vector2 g = b->LocalToGlobal({5, 5});
  EXPECT_NEAR(g.x, 120, 1e-3);
  EXPECT_NEAR(g.y, 120, 1e-3);
  Vector2 l = b->GlobalToLocal(g);
  EXPECT_NEAR(l.x, 5, 1e-3);
  // Converting to a node in another branch goes up through the shared root and down again: 120
  // minus other's x of 300 gives -180, while y stays 120 because other sits at y 0.
  Vector2 o = b->LocalToNode({5, 5}, other.get());
  EXPECT_NEAR(o.x, -180, 1e-3);
  EXPECT_NEAR(o.y, 120, 1e-3);
}

TEST_F(NodeTest, ChildrenAreFoundByNameIndexAndPath) {
  auto com = Node<GComponent>("com", 0, 0, 100, 100);
  auto apps = Node<GComponent>("apps", 0, 0, 10, 10);
  auto icon = Node<GLoader>("icon", 0, 0, 10, 10);
  auto first = Node<GObject>("测试按钮开关", 0, 0, 1, 1);
  auto twin = Node<GObject>("测试按钮开关", 0, 0, 1, 1);
  apps->AddChild(icon);
  com->AddChild(first);
  com->AddChild(apps);
  // Inserting at 1 pushes apps from index 1 to 2, so the order is first, twin, apps. The two equal
  // names stay legal, and lookup by name answers the one with the lower index.
  com->AddChildAt(twin, 1);
  EXPECT_EQ(com->numChildren(), 3);
  EXPECT_EQ(com->GetChild("测试按钮开关"), first.get());  // first match
  EXPECT_EQ(com->GetChildAt(1), twin.get());
  EXPECT_EQ(com->GetChildIndex(apps.get()), 2);
  EXPECT_EQ(com->GetChildByPath("apps.icon"), icon.get());
  EXPECT_EQ(com->GetChildByPath("apps.nothing"), nullptr);
  EXPECT_EQ(com->GetChildByPath("测试按钮开关.icon"), nullptr);  // not a component
  EXPECT_EQ(com->GetChildAt(3), nullptr);
  EXPECT_EQ(com->GetChildAt(-1), nullptr);

  // Adding moves a child; a component cannot hold itself or an ancestor.
  auto other = Node<GComponent>("other", 0, 0, 1, 1);
  other->AddChild(icon);
  EXPECT_EQ(icon->parent(), other.get());
  EXPECT_EQ(apps->numChildren(), 0);
  // At this point com is the parent of apps, so this add would close a loop in the tree. It
  // answers null and leaves the tree as it was, and the next line covers a node added to itself.
  EXPECT_EQ(apps->AddChild(com), nullptr);
  EXPECT_EQ(com->AddChild(com), nullptr);
  // An index past the end is clamped to the end, not refused: 99 with three children becomes 3.
  EXPECT_EQ(com->AddChildAt(other, 99), other.get());
  EXPECT_EQ(com->GetChildIndex(other.get()), 3);

  // The end index -1 means through the last child, so indices 1 to 3 go and first stays. Removal
  // merely detaches: apps loses its parent but is not disposed, and can be added again.
  com->RemoveChildren(1, -1);
  EXPECT_EQ(com->numChildren(), 1);
  EXPECT_EQ(apps->parent(), nullptr);
  EXPECT_FALSE(apps->isDisposed());
}

TEST_F(NodeTest, TypedViewsAnswerOnlyTheirKind) {
  std::vector<GObjectPtr> nodes = {std::make_shared<GObject>(),    std::make_shared<GComponent>(),
                                   std::make_shared<GButton>(),    std::make_shared<GLabel>(),
                                   std::make_shared<GTextField>(), std::make_shared<GRichTextField>(),
                                   std::make_shared<GImage>(),     std::make_shared<GGraph>(),
                                   std::make_shared<GLoader>(),    std::make_shared<GProgressBar>()};
  // One string per node above, in the same order, with a letter for each view that answers. The
  // kinds nest: a button, a label and a progress bar also answer as components, and a rich text
  // also answers as a text field. The letters must follow the order of the checks in the loop.
  const char* expected[] = {"", "C", "CB", "CL", "T", "TR", "I", "G", "O", "CP"};
  for (size_t i = 0; i < nodes.size(); ++i) {
    GObject& n = *nodes[i];
    std::string kinds;
    if (n.asCom()) kinds += "C";
    if (n.asButton()) kinds += "B";
    if (n.asLabel()) kinds += "L";
    if (n.asProgress()) kinds += "P";
    if (n.asTextField()) kinds += "T";
    if (n.asRichTextField()) kinds += "R";
    if (n.asImage()) kinds += "I";
    if (n.asGraph()) kinds += "G";
    if (n.asLoader()) kinds += "O";
    EXPECT_EQ(kinds, expected[i]) << i;
  }
}

TEST_F(NodeTest, RendererListSkipsPlainComponents) {
  auto dialog = Node<GComponent>("dialog", 0, 0, 100, 100);
  auto holder = Node<GComponent>("holder", 0, 0, 50, 50);
  auto icon = Node<GImage>("icon", 0, 0, 10, 10);
  auto title = Node<GTextField>("title", 0, 0, 10, 10);
  auto btn = Node<GButton>("btn", 0, 0, 10, 10);
  holder->AddChild(icon);
  dialog->AddChild(title);
  dialog->AddChild(holder);
  dialog->AddChild(btn);
  title->SetSortingOrder(1);  // drawn last
  EXPECT_EQ(holder->displayObjectName(), "GComponent");
  EXPECT_EQ(btn->displayObjectName(), "GButton");
  // The holder still has its default display name, so it is left out while its icon is listed in
  // its place. The title was added first but comes last, because its sorting order of 1 outranks
  // the children at 0.
  EXPECT_EQ(dialog->GetRendererList(), (std::vector<GObject*>{icon.get(), btn.get(), title.get()}));
  // Giving the component a display name of its own is enough to get it listed, ahead of its
  // children.
  holder->SetDisplayObjectName("holder");
  EXPECT_EQ(dialog->GetRendererList(), (std::vector<GObject*>{holder.get(), icon.get(), btn.get(), title.get()}));
}

TEST_F(NodeTest, DisposeFiresOnceDetachesAndClearsWeakHandles) {
  auto parent = Node<GComponent>("parent", 0, 0, 10, 10);
  auto child = Node<GComponent>("child", 0, 0, 10, 10);
  auto leaf = Node<GObject>("leaf", 0, 0, 10, 10);
  child->AddChild(leaf);
  parent->AddChild(child);
  root()->AddChild(parent);
  std::vector<std::string> log;
  // The listeners copy the raw pointer n, since the loop variable is gone by the time they fire,
  // and take the log by reference. The shared pointers above keep both nodes alive while their
  // names are read.
  for (GObject* n : {static_cast<GObject*>(child.get()), leaf.get()}) {
    n->onDisposed.Add([&log, n](EventContext&) { log.push_back("disposed " + n->name()); });
    n->onRemovedFromStage.Add([&log, n](EventContext&) { log.push_back("off " + n->name()); });
  }
  // The test itself still holds leaf, so this handle going empty later is the work of Dispose and
  // not of the last shared pointer being dropped.
  Ref<GObject> weak(leaf);
  // Disposing from the node's own listener is safe.
  child->onDisposed.Add([&](EventContext&) { child->Dispose(); });
  child->Dispose();
  // Together with the call from the listener this makes three Dispose calls on one node, yet the
  // log below holds one pair of entries for it.
  child->Dispose();
  EXPECT_FALSE(weak);
  EXPECT_TRUE(child->isDisposed());
  EXPECT_EQ(parent->numChildren(), 0);
  EXPECT_EQ(child->numChildren(), 0);
  // Children are disposed before their parent, and within a node the disposed event comes before
  // the removal from the stage.
  EXPECT_EQ(log, (std::vector<std::string>{"disposed leaf", "off leaf", "disposed child", "off child"}));
  EXPECT_EQ(parent->AddChild(child), nullptr);  // a disposed node cannot come back
}

TEST_F(NodeTest, SortingOrderDrawsAboveChildOrder) {
  auto com = Node<GComponent>("com", 0, 0, 4, 4);
  auto red = Node<GGraph>("red", 0, 0, 4, 4);
  auto blue = Node<GGraph>("blue", 0, 0, 4, 4);
  red->DrawRect(4, 4, 0, {}, render::Color::Rgba(255, 0, 0));
  blue->DrawRect(4, 4, 0, {}, render::Color::Rgba(0, 0, 255));
  // The order is set before the node has a parent, so AddChild has to respect it too and not just
  // a later SetSortingOrder.
  red->SetSortingOrder(1);
  com->AddChild(red);
  com->AddChild(blue);
  render::DrawList list;
  Canvas canvas(list);
  com->Draw(canvas, {}, 1);
  // Two filled rectangles without a line make four vertices each. Index 0 therefore belongs to the
  // first one drawn and index 4 to the second.
  ASSERT_EQ(list.vertices().size(), 8u);
  EXPECT_EQ(list.vertices()[0].color, render::Color::Rgba(0, 0, 255));  // red drawn last
  EXPECT_EQ(list.vertices()[4].color, render::Color::Rgba(255, 0, 0));
  red->SetAlpha(0.5f);
  com->SetAlpha(0.5f);
  // The list is emptied before each new pass. Without that, index 4 would still read the vertices
  // of the previous pass. The alpha then comes to 255 * 0.5 * 0.5 = 63.75, rounded to 64.
  list.Clear();
  com->Draw(canvas, {}, 1);
  EXPECT_EQ(list.vertices()[4].color.a, 64);  // opacity multiplies down the tree
  com->SetVisible(false);
  list.Clear();
  com->Draw(canvas, {}, 1);
  EXPECT_TRUE(list.vertices().empty());
}

TEST_F(NodeTest, TemplateVariablesAndColourTags) {
  struct Case {
    const char* text;
    std::map<std::string, std::string> vars;
    const char* shown;
  } cases[] = {
      {"Cash {value=0} USD", {}, "Cash 0 USD"},
      {"Cash {value=0} USD", {{"value", "12.5"}}, "Cash 12.5 USD"},
      {"{a}{b=x}", {{"a", "1"}}, "1x"},
      {"{missing} stays", {}, "{missing} stays"},
      {"{not a var} {}", {{"not", "1"}}, "{not a var} {}"},
      {"剩余{time=00:00}", {{"time", "05:10"}}, "剩余05:10"},
      {"{open", {}, "{open"},
  };
  // A name with a value is replaced, a name without one falls back to the text after the equals
  // sign, and with no such default the braces stay as written. Braces around spaces or nothing are
  // not variables, even if a value is set for the first word.
  for (const auto& c : cases) EXPECT_EQ(ApplyTemplate(c.text, c.vars), c.shown) << c.text;

  // Span ends are exclusive: the outer tag covers 1 to 6, which is redgr, and the inner one begins
  // at 4 on the g. The tag with the colour bad is refused, so the closing tag after it has nothing
  // to close and stays in the text as well.
  MarkedText m = ParseColorTags("a[color=#FF0000]red[color=#00FF00]g[/color]r[/color]b [x] [color=bad]z[/color]");
  EXPECT_EQ(m.text, "aredgrb [x] [color=bad]z[/color]");  // what is not a tag shows as written
  ASSERT_EQ(m.spans.size(), 2u);
  EXPECT_EQ(m.spans[0].begin, 1u);  // the outer span first: the inner one wins where both apply
  EXPECT_EQ(m.spans[0].end, 6u);
  EXPECT_EQ(m.spans[1].color, render::Color::Rgba(0, 255, 0));
  EXPECT_EQ(m.spans[1].begin, 4u);
  EXPECT_EQ(ParseColorTags("[color=#0000FF]open").spans.size(), 1u);
}

TEST_F(NodeTest, TextFieldAppliesVariablesOnlyWhenAsked) {
  GTextField t;
  t.SetText("[color=#FFCC00]{value=0}[/color] coins");
  EXPECT_EQ(t.shownText(), "{value=0} coins");  // variables off until one is set
  t.SetVar("value", "7");
  EXPECT_EQ(t.shownText(), "{value=0} coins");  // set, not yet applied
  t.ApplyVars();
  EXPECT_EQ(t.shownText(), "7 coins");
  t.SetVar("value", "8");
  t.SetText(t.text());  // setting the text to itself applies again
  EXPECT_EQ(t.shownText(), "8 coins");
  EXPECT_EQ(t.text(), "[color=#FFCC00]{value=0}[/color] coins");
}

TEST_F(NodeTest, ShadowOfColourTagSpansIsTheShadowColour) {
  GTextField t;
  t.SetSize(300, 40);
  t.SetText("ab[color=#FF0000]cd[/color]");
  t.SetShadow({2, 2}, render::Color::Rgba(0, 0, 0, 255));
  render::DrawList list;
  Canvas canvas(list);
  t.Draw(canvas, {}, 1);
  size_t n = list.vertices().size();
  ASSERT_GT(n, 0u);
  ASSERT_EQ(n % 2, 0u);  // the shadow pass, then the text
  bool red = false;
  // Both passes draw the same glyphs, so the first half of the vertices is the shadow and the
  // second half the text. The coloured span must not leak into the first half, and must still show
  // up in the second.
  for (size_t i = 0; i < n; ++i) {
    render::Color c = list.vertices()[i].color;
    if (i < n / 2) EXPECT_EQ(c, render::Color::Rgba(0, 0, 0, 255)) << i;
    else red = red || c == render::Color::Rgba(255, 0, 0);
  }
  EXPECT_TRUE(red);
}

TEST_F(NodeTest, TextFieldSizing) {
  GTextField t;
  t.SetSize(100, 30);
  t.SetText("Latin 中文 text that is long");
  t.SetAutoSize(AutoSize::Both);
  float w = t.textWidth();
  EXPECT_GT(w, 100);
  EXPECT_FLOAT_EQ(t.width(), w);
  t.SetAutoSize(AutoSize::Height);
  t.SetWidth(100);
  t.layout();
  EXPECT_FLOAT_EQ(t.width(), 100);
  EXPECT_GT(t.layout().lineCount(), 1);
  EXPECT_FLOAT_EQ(t.height(), t.textHeight());
  // In the Height mode above the field sets its own height from the text, so auto sizing goes off
  // before a fixed box is given again.
  t.SetAutoSize(AutoSize::None);
  t.SetSingleLine(true);
  t.SetSize(100, 30);
  EXPECT_EQ(t.layout().lineCount(), 1);
  EXPECT_LE(t.textWidth(), 100.5f);
  // Text cut to one line ends in an ellipsis, U+2026, which takes three bytes in UTF-8. That is
  // why the last three bytes are compared and not the last one.
  EXPECT_EQ(t.shownText().substr(t.shownText().size() - 3), "\xE2\x80\xA6");
  t.SetSingleLine(false);
  t.SetAutoSize(AutoSize::Shrink);
  EXPECT_LT(t.layout().style().font.size, 24);
  EXPECT_LE(t.textHeight(), 30.5f);
}

TEST_F(NodeTest, ButtonAndLabelTitlesGoToTheirTitleChild) {
  auto button = Node<GButton>("b", 0, 0, 100, 40);
  // There is no title child yet, so the button has to remember the title itself and answer it from
  // text(). Once a child named title exists, SetText passes the text on to it.
  button->SetTitle("Go");
  EXPECT_EQ(button->text(), "Go");
  auto title = Node<GTextField>("title", 0, 0, 100, 40);
  button->AddChild(title);
  button->SetText("AD +1");
  EXPECT_EQ(title->text(), "AD +1");
  EXPECT_EQ(button->titleField(), title.get());
  button->SetEnabled(false);
  EXPECT_TRUE(button->grayed());
  EXPECT_FALSE(button->touchable());

  GProgressBar bar;
  bar.SetSize(200, 10);
  auto fill = Node<GImage>("bar", 0, 0, 200, 10);
  bar.AddChild(fill);
  bar.SetMax(100);
  // The fill is the child named bar, sized to value over max: 25 / 100 of 200 is 50. A value above
  // max is held at the full 200, and a max of 0 gives an empty bar instead of a division by zero.
  bar.SetValue(25);
  EXPECT_FLOAT_EQ(fill->width(), 50);
  bar.SetValue(250);
  EXPECT_FLOAT_EQ(fill->width(), 200);
  bar.SetMax(0);
  EXPECT_FLOAT_EQ(fill->width(), 0);
}

TEST_F(NodeTest, RootCoversTheScreenAndFollowsResizes) {
  struct Case {
    int sw, sh;
    ScreenMatch match;
    float scale, w, h;
  } cases[] = {
      {720, 1280, ScreenMatch::Both, 1, 720, 1280},
      {360, 640, ScreenMatch::Both, 0.5f, 720, 1280},
      {1080, 1280, ScreenMatch::Both, 1, 1080, 1280},  // wider screen: the height fits
      {1080, 1280, ScreenMatch::Width, 1.5f, 720, 1280 / 1.5f},
      {720, 2560, ScreenMatch::Height, 2, 360, 1280},
  };
  auto full = Node<GObject>("full", 0, 0, root()->width(), root()->height());
  root()->AddChild(full);
  root()->onSizeChanged.Add([&](EventContext&) { full->SetSize(root()->width(), root()->height()); });
  // Both takes the smaller of the two ratios: 1080 / 720 = 1.5 and 1280 / 1280 = 1 give scale 1,
  // so the root becomes 1080 wide. Width and Height take their own ratio, and the root's size is
  // the screen divided by the scale.
  for (const auto& c : cases) {
    root()->SetContentScale(720, 1280, c.match);
    Screen::SetSize(c.sw, c.sh);
    EXPECT_NEAR(root()->contentScale(), c.scale, 1e-4) << c.sw << "x" << c.sh;
    EXPECT_NEAR(root()->width(), c.w, 1e-2) << c.sw << "x" << c.sh;
    EXPECT_NEAR(root()->height(), c.h, 1e-2) << c.sw << "x" << c.sh;
    EXPECT_NEAR(full->width(), root()->width(), 1e-3);
  }
  EXPECT_NEAR(root()->center().x, root()->width() / 2, 1e-3);
}

}  // namespace

#include "engine/ui/Relations.h"

namespace {

using namespace engine;
using namespace engine::ui;

class RelationTest : public test::UiTest {};

TEST_F(RelationTest, NodesFollowTheRootOnResize) {
  struct Case {
    RelationType type;
    float x, y, w, h;  // after the screen grows from 720 x 1280 to 1080 x 1280 (root 1080 wide)
  } cases[] = {
      {RelationType::Width, 10, 20, 460, 50},        {RelationType::Height, 10, 20, 100, 50},
      {RelationType::Size, 10, 20, 460, 50},         {RelationType::LeftLeft, 10, 20, 100, 50},
      {RelationType::RightRight, 370, 20, 100, 50},  {RelationType::CenterCenter, 190, 20, 100, 50},
      {RelationType::MiddleMiddle, 10, 20, 100, 50}, {RelationType::BottomBottom, 10, 20, 100, 50},
  };
  // Relations work from the change in the target's size, so the starting size is set before they
  // are added. The root then grows by 360 in width and 0 in height: a width of 100 becomes 460, a
  // right edge moves x from 10 to 370, and a centre moves it by half, to 190.
  Screen::SetSize(720, 1280);
  std::vector<GObjectPtr> nodes;
  for (const auto& c : cases) {
    auto n = test::Node<GObject>("n", 10, 20, 100, 50);
    root()->AddChild(n);
    EXPECT_TRUE(AddRelation(*n, root(), c.type));
    nodes.push_back(n);
  }
  // A node cannot follow itself, since its own resize would set off the next one.
  EXPECT_FALSE(AddRelation(*nodes[0], nodes[0].get(), RelationType::Width));
  Screen::SetSize(1080, 1280);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(nodes[i]->x(), c.x) << i;
    EXPECT_EQ(nodes[i]->y(), c.y) << i;
    EXPECT_EQ(nodes[i]->width(), c.w) << i;
    EXPECT_EQ(nodes[i]->height(), c.h) << i;
  }
  // A disposed node drops its relation.
  nodes[0]->Dispose();
  // The count is taken after Dispose and still includes the dead node's listener. That listener
  // goes at the next size change, which is why the count drops by one after SetSize and not
  // before.
  size_t before = root()->onSizeChanged.count();
  Screen::SetSize(720, 1280);
  EXPECT_EQ(root()->onSizeChanged.count(), before - 1);
}

}  // namespace
