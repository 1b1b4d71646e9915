/*
 * Builds small UI trees and checks three things over them: looking children up by name, the static
 * placement, controller and click helpers, and the script bindings of both. The tests keep most
 * nodes in shared pointers and hand raw pointers to the tree and the helpers, then read the
 * outcome back from the nodes themselves. The last test takes the same path from a script and
 * collects its results through script globals.
 */
#include <gtest/gtest.h>

#include "engine/lua/Api.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/State.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GList.h"
#include "engine/ui/GTextField.h"
#include "engine/ui/UiLua.h"
#include "framework/dialog/DialogLua.h"
#include "framework/dialog/SNameTree.h"
#include "framework/dialog/SUIExtend.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "ui/TweenLua.h"
#include "ui/Tw.h"

namespace {
using engine::ui::GButton;
using engine::ui::GComponent;
using engine::ui::GObject;
using engine::ui::GTextField;
using Master::SNameTree;
using X = Master::SUIExtend;

// Name, position and size are set before the node joins its parent. A null parent gives a root.
// Some callers drop the returned pointer, so the parent has to keep the child alive.
template <class T>
std::shared_ptr<T> Make(GComponent* parent, const char* name, float x = 0, float y = 0, float w = 10, float h = 10) {
  auto n = std::make_shared<T>();
  n->SetName(name);
  n->SetPosition(x, y);
  n->SetSize(w, h);
  if (parent) parent->AddChild(n);
  return n;
}

class NameTreeTest : public test::EngineTest {};

TEST_F(NameTreeTest, FindsCachesAndIndexesChildren) {
  auto root = Make<GComponent>(nullptr, "root");
  auto info = Make<GComponent>(root.get(), "payInfo");
  auto account = Make<GTextField>(info.get(), "account");
  auto list = Make<engine::ui::GList>(root.get(), "list");
  // The order of adding gives the indices 0 to 3, which is why "3" finds "d" below.
  for (const char* n : {"a", "b", "c", "d"}) Make<GButton>(list.get(), n);

  SNameTree tree(root.get());
  // The lookup returns a pointer to a wrapper, not a reference, so each further step down has to
  // dereference the one before.
  SNameTree* acc = (*tree["payInfo"])["account"];
  ASSERT_NE(acc, nullptr);
  acc->SetText("abc@x");
  EXPECT_EQ(account->text(), "abc@x");
  EXPECT_EQ(acc->asTextField(), account.get());
  // The typed accessors give null when the node is of another kind: a text field is no component.
  EXPECT_EQ(acc->asCom(), nullptr);
  EXPECT_EQ(tree["payInfo"], tree["payInfo"]);  // cached

  // A list answers by index when no child has that name; a plain component does not.
  EXPECT_EQ((*tree["list"])["3"]->owner()->name(), "d");
  // "x" is neither a child's name nor a number, so even a list answers with an empty wrapper.
  EXPECT_EQ((*tree["list"])["x"]->owner(), nullptr);
  SNameTree* missing = tree["3"];
  ASSERT_NE(missing, nullptr);
  // A failed lookup on a component still returns a wrapper, only with a null owner, so a caller
  // can go on using it without a null check.
  EXPECT_EQ(missing->owner(), nullptr);
  EXPECT_EQ(missing->text(), "");
  missing->SetVisible(false);  // nothing to forward to, no crash
  missing->RunTween(ui::tw::AlphaTo(0.1f, 0));

  // A missing child stays cached as empty until the owner changes.
  EXPECT_EQ(tree["late"]->owner(), nullptr);
  Make<GComponent>(root.get(), "late");
  EXPECT_EQ(tree["late"]->owner(), nullptr);
  // Going by way of info makes this a real change of owner, which clears the cached empty entry
  // for "late". Wrappers fetched earlier, such as acc, must not be used after it.
  tree.SetOwner(info.get());
  tree.SetOwner(root.get());
  EXPECT_NE(tree["late"]->owner(), nullptr);

  // Not a component: an error and no cache entry. (The owner change above dropped the old
  // children, so the account is looked up again.)
  acc = (*tree["payInfo"])["account"];
  test::LogCapture log;
  // Unlike a missing child, this gives null instead of an empty wrapper, so the result must not be
  // dereferenced blindly.
  EXPECT_EQ((*acc)["x"], nullptr);
  EXPECT_TRUE(log.Contains("not a component"));
}

TEST_F(NameTreeTest, PlacementFollowsPivotAnchor) {
  auto parent = Make<GComponent>(nullptr, "p", 0, 0, 1000, 1000);
  auto plain = Make<GComponent>(parent.get(), "plain", 100, 200, 40, 20);
  plain->SetScale(2, 2);
  auto anchored = Make<GComponent>(parent.get(), "anchored", 100, 200, 40, 20);
  anchored->SetPivot(0.5f, 0.5f, true);

  // Expected edges in the parent's coordinates. The plain node's position is its left top corner
  // and its scale counts: 40 * 2 = 80 wide, so it runs from 100 to 180 with the centre at 140. The
  // anchored node's position is its centre: 100 - 20 = 80 on the left and 100 + 20 = 120 on the
  // right.
  struct Case {
    GObject* node;
    float cx, cy, left, top, right, bottom;
  } cases[] = {
      {plain.get(), 140, 220, 100, 200, 180, 240},
      {anchored.get(), 100, 200, 80, 190, 120, 210},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node->name());
    EXPECT_FLOAT_EQ(X::GetCenterX(c.node), c.cx);
    EXPECT_FLOAT_EQ(X::GetCenterY(c.node), c.cy);
    EXPECT_FLOAT_EQ(X::GetLeftX(c.node), c.left);
    EXPECT_FLOAT_EQ(X::GetTopY(c.node), c.top);
    EXPECT_FLOAT_EQ(X::GetRightX(c.node), c.right);
    EXPECT_FLOAT_EQ(X::GetBottomY(c.node), c.bottom);
    // Each setter is checked through the getters, so both must treat pivot and scale alike. The
    // moves build on one another, and the node ends with its centre x at 300 and its bottom at
    // 700.
    X::SetToCenter(c.node, 500, 600);
    EXPECT_FLOAT_EQ(X::GetCenterX(c.node), 500);
    EXPECT_FLOAT_EQ(X::GetCenterY(c.node), 600);
    X::SetToLeftTop(c.node, 10, 20);
    EXPECT_FLOAT_EQ(X::GetLeftX(c.node), 10);
    EXPECT_FLOAT_EQ(X::GetTopY(c.node), 20);
    X::SetToRight(c.node, 900);
    EXPECT_FLOAT_EQ(X::GetRightX(c.node), 900);
    X::SetToCenterBottom(c.node, 300, 700);
    EXPECT_FLOAT_EQ(X::GetBottomY(c.node), 700);
    EXPECT_FLOAT_EQ(X::GetCenterX(c.node), 300);
  }
  // The local centre is measured from the node's own position and before scaling: 0 when the
  // anchor is already the centre, and 40 / 2 = 20 for the plain node despite its scale of 2.
  EXPECT_FLOAT_EQ(X::GetLocalCenter(anchored.get()).x, 0);
  EXPECT_FLOAT_EQ(X::GetLocalCenter(plain.get()).x, 20);
  X::SetToCenter(plain.get(), anchored.get());
  EXPECT_FLOAT_EQ(X::GetCenterX(plain.get()), X::GetCenterX(anchored.get()));

  // The point (1, 1) of the anchored box in the coordinates of a shifted sibling.
  auto other = Make<GComponent>(parent.get(), "other", 50, 60, 10, 10);
  // The loop above has moved the node, so it goes back to where its right bottom corner is (120,
  // 210). The 1, 1 below are fractions of its size, not pixels.
  anchored->SetPosition(100, 200);
  engine::Vector2 p = X::ConvertToTargetXY(anchored.get(), other.get(), 1, 1);
  EXPECT_NEAR(p.x, 120 - 50, 1e-3);
  EXPECT_NEAR(p.y, 210 - 60, 1e-3);
  // The fraction (0, 0) of an unanchored node is its own position, so only the sibling's offset of
  // 50 is taken off.
  EXPECT_NEAR(::SUIExtend::ConvertToTargetXY(plain.get(), other.get(), 0, 0).x, plain->x() - 50, 1e-3);
}

TEST_F(NameTreeTest, ControllersRenderersAndThrottledClicks) {
  auto com = Make<GComponent>(nullptr, "c");
  // Each pair is a page's id and its name. The helpers below match the name.
  com->AddController("state", {{"0", "a"}, {"1", "b"}});
  EXPECT_EQ(X::ApplyControllerPage(com.get(), "state", "b"), com.get());
  EXPECT_TRUE(X::IsControllerPage(com.get(), "state", "b"));
  EXPECT_FALSE(X::IsControllerPage(com.get(), "state", "a"));
  EXPECT_FALSE(X::IsControllerPage(com.get(), "none", "b"));
  X::ApplyControllerPage(com.get(), "none", "a");  // no such controller: nothing

  auto inner = Make<GComponent>(com.get(), "inner");
  auto t1 = Make<GTextField>(com.get(), "t1");
  auto t2 = Make<GTextField>(inner.get(), "t2");
  auto skipped = Make<GComponent>(com.get(), "GComponent");
  Make<GTextField>(skipped.get(), "t3");
  auto renderers = ::SUIExtend::GetAllRendererList(com.get());
  // Containers are walked depth first in child order and are not listed themselves: t2 comes first
  // because inner was added before t1. The child named "GComponent" is left out with everything
  // below it, so t3 is absent.
  EXPECT_EQ(renderers, (std::vector<GObject*>{t2.get(), t1.get()}));

  // Two clicks 0.3 s apart with an interval of 0.5: one callback; the first click counts even
  // right after start-up.
  auto button = Make<GButton>(com.get(), "btn");
  int clicks = 0;
  EXPECT_EQ(X::AddButtonClick(
                button.get(), [&] { ++clicks; }, 0.5f),
            button.get());
  auto click = [&] {
    engine::ui::EventContext ctx;
    button->onClick.Call(ctx);
  };
  click();
  Frames(3, 0.1);
  click();
  EXPECT_EQ(clicks, 1);
  Frames(3, 0.1);
  click();
  // The clicks fall at 0, 0.3 and 0.6 s. The third counts because the interval runs from the last
  // accepted click (0.6 s), not from the ignored one (0.3 s).
  EXPECT_EQ(clicks, 2);
  auto direct = Make<GButton>(com.get(), "direct");
  int free = 0;
  // An interval of 0 turns throttling off: both clicks below come at the same moment and both
  // count.
  X::AddButtonClick(
      direct.get(), [&] { ++free; }, 0);
  engine::ui::EventContext ctx;
  direct->onClick.Call(ctx);
  direct->onClick.Call(ctx);
  EXPECT_EQ(free, 2);
  test::LogCapture log;
  EXPECT_EQ(X::AddButtonClick(
                nullptr, [] {}, 0.5f),
            nullptr);
  EXPECT_TRUE(log.Contains(":AddButtonClick Error"));
  // The count is static and may include other buttons, so the test compares it before and after.
  // Disposing of a throttled button has to remove its entry.
  const size_t throttled = X::throttledCount();
  button->Dispose();
  EXPECT_EQ(X::throttledCount(), throttled - 1);
}

TEST_F(NameTreeTest, ScriptsUseTreesAndHelpers) {
  engine::lua::Api api;
  engine::lua::State L;
  engine::lua::RegisterEngineLua(api);
  ui::RegisterTweenLua(api);
  engine::ui::RegisterUiLua(api);
  RegisterDialogLua(api);
  api.Install(L);
  // Names without "local" stay behind as globals for the later chunks to read. The helpers are
  // reached both as host.SUIExtend and as host.Master.SUIExtend. The only renderer under root is
  // acc, hence the count of 1.
  L.DoString(R"(
    local ui = host.ui
    root = ui.GComponent.New()
    local info = ui.GComponent.New(); info.name = "payInfo"; root:AddChild(info)
    local acc = ui.GTextField.New(); acc.name = "account"; info:AddChild(acc)
    root:AddController("tab", {"redeem", "result"})
    local tree = host.Master.SNameTree.New(root)
    tree:Get("payInfo"):Get("account").text = "me@pay"
    shown = acc.text
    missing = tree:Get("nope").asObject == nil
    host.SUIExtend.ApplyControllerPage(root, "tab", "result")
    page = host.Master.SUIExtend.IsControllerPage(root, "tab", "result")
    info.width = 100; info.height = 50
    host.Master.SUIExtend.SetToCenter(info, 300, 400)
    cx = host.Master.SUIExtend.GetCenterX(info)
    renderers = #host.SUIExtend.GetAllRendererList(root)
  )");
  EXPECT_EQ(L.DoString("return shown")[0].ToString(), "me@pay");
  EXPECT_TRUE(L.DoString("return missing")[0].As<bool>());
  EXPECT_TRUE(L.DoString("return page")[0].As<bool>());
  EXPECT_EQ(L.DoString("return cx")[0].As<double>(), 300);
  EXPECT_EQ(L.DoString("return renderers")[0].As<int>(), 1);
  L.Close();
}

}  // namespace
