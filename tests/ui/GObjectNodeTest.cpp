/*
 * Checks that tweens can drive toolkit nodes through GObjectNode adapters. RunTween and
 * StopAllTween take the toolkit node directly, while TweenCount goes by the adapter's instance id,
 * so the tests show that both lead to the same tweens. Disposal is checked in both directions: a
 * disposed node takes its adapter and tweens along, whereas disposing the adapter leaves the node
 * usable. The last test repeats the main calls from Lua.
 */
#include <gtest/gtest.h>

#include "TwFixture.h"
#include "engine/lua/Api.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/State.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/GTextField.h"
#include "engine/ui/UiLua.h"
#include "ui/GObjectNode.h"
#include "ui/TweenLua.h"

namespace {
using engine::ui::GComponent;
using engine::ui::GTextField;
using ui::GObjectNode;
using ui::tw;

class GObjectNodeTest : public test::TwTest {};

TEST_F(GObjectNodeTest, MovesToolkitNodesAndStopsWithThem) {
  auto parent = std::make_shared<GComponent>();
  auto child = std::make_shared<GComponent>();
  parent->AddChild(child);
  child->SetPosition(10, 20);

  GObjectNode* node = GObjectNode::Of(child.get());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(GObjectNode::Of(child.get()), node);  // one adapter per node
  EXPECT_EQ(node->object(), child.get());

  bool done = false;
  // The sequence moves until 0.5 s, scales until 1.0 s and then calls back; the alpha and rotation
  // tweens below run beside it.
  tw::RunTween(child.get(), tw::Sequence({tw::MoveTo(0.5f, 110, 220, engine::tween::Ease::Linear),
                                          tw::ScaleTo(0.5f, 2.0f, engine::tween::Ease::Linear),
                                          tw::Callback([&] { done = true; })}));
  tw::RunTween(child.get(), tw::AlphaTo(0.5f, 0.0f));
  tw::RunTween(child.get(), tw::Rotate(ui::TWKind::TWRotateTo, 0.5f, 90));
  Run(0.25);
  // Halfway through the move: 10 + (110 - 10) / 2 = 60 and 20 + (220 - 20) / 2 = 120.
  EXPECT_NEAR(child->x(), 60, 0.5);
  EXPECT_NEAR(child->y(), 120, 0.5);
  EXPECT_NEAR(child->alpha(), 0.5, 0.02);
  // Brings the total to 1.05 s, just past the end of the sequence.
  Run(0.8);
  EXPECT_FLOAT_EQ(child->scaleX(), 2);
  EXPECT_FLOAT_EQ(child->rotation(), 90);
  EXPECT_TRUE(done);

  // Stopping by the toolkit node stops the adapter's tweens; disposing the parent takes the
  // child's adapter and every tween with it.
  tw::RunTween(child.get(), tw::MoveBy(1, 100, 0));
  tw::StopAllTween(child.get());
  EXPECT_EQ(tw::TweenCount(node->InstanceId()), 0u);
  EXPECT_EQ(Live(), 0u);
  bool late = false;
  tw::RunTween(child.get(), tw::Sequence({tw::Delay(1), tw::Callback([&] { late = true; })}));
  const size_t before = GObjectNode::liveCount();
  // A Ref does not keep the adapter alive: it must read null once the adapter is gone, where the
  // raw pointer node would dangle.
  engine::Ref<ui::UINode> ref(node);
  parent->Dispose();
  EXPECT_EQ(GObjectNode::liveCount(), before - 1);
  EXPECT_EQ(ref.get(), nullptr);
  // Runs past the 1 s delay, so a surviving sequence would have set late.
  Run(1.5);
  EXPECT_FALSE(late);
  EXPECT_EQ(Live(), 0u);
  EXPECT_EQ(GObjectNode::Of(child.get()), nullptr);  // a disposed node gets none
  EXPECT_EQ(GObjectNode::Of(nullptr), nullptr);
}

TEST_F(GObjectNodeTest, TextsAndTemplateVariablesOfFieldsAndButtons) {
  auto field = std::make_shared<GTextField>();
  field->SetText("{coins} coins");
  auto button = std::make_shared<engine::ui::GButton>();
  auto title = std::make_shared<GTextField>();
  title->SetName("title");
  title->SetText("x{n}");
  button->AddChild(title);

  tw::RunTemplateValue(GObjectNode::Of(field.get()), 0, 100, "coins", 0.5f);
  // The button has no template of its own here; the variable must reach its child named "title".
  tw::RunTemplateValue(GObjectNode::Of(button.get()), 0, 7, "n", 0.5f);
  Run(1);
  EXPECT_EQ(field->shownText(), "100 coins");
  EXPECT_EQ(title->shownText(), "x7");
  GObjectNode::Of(field.get())->SetText("plain");
  EXPECT_EQ(field->text(), "plain");

  // Disposing the adapter alone leaves the node; a later use makes a fresh adapter.
  GObjectNode* a = GObjectNode::Of(field.get());
  // From here on a must not be used; the next Of call makes a new adapter for the same field.
  a->Dispose();
  EXPECT_FALSE(field->isDisposed());
  EXPECT_NE(GObjectNode::Of(field.get()), nullptr);
  field->Dispose();
  button->Dispose();
  EXPECT_EQ(GObjectNode::liveCount(), 0u);
}

TEST_F(GObjectNodeTest, ScriptsTweenToolkitNodes) {
  engine::lua::Api api;
  engine::lua::State L;
  engine::lua::RegisterEngineLua(api);
  ui::RegisterTweenLua(api);
  engine::ui::RegisterUiLua(api);
  api.Install(L);
  L.DoString(R"(
    local tw = host.tw
    box = host.ui.GComponent.New()
    tw.RunTween(box, tw.MoveTo(0.5, 40, 50, "Linear"))
    tw.RunTweenX(box, tw.AlphaTo(0.2, 0.25))
    other = host.ui.GComponent.New()
    tw.RunTween(other, tw.MoveTo(0.5, 40, 50, "Linear"))
    tw.StopAllTween(other)
    adapter = host.GObjectNode.Of(box)
  )");
  // Holds the script's adapter object in C++, to check below that it is no longer live once its
  // node is disposed.
  auto adapter = L.DoString("return adapter")[0];
  // The frames finish the 0.5 s move of box but leave its alpha alone: that tween was started with
  // RunTweenX and waits for UpdateTweenX.
  Run(0.6);
  L.DoString("host.tw.UpdateTweenX(0.3)");
  EXPECT_EQ(L.DoString("return box.x")[0].As<double>(), 40);
  EXPECT_EQ(L.DoString("return box.alpha")[0].As<double>(), 0.25);
  // Stopped before the first frame, so it never left its starting place.
  EXPECT_EQ(L.DoString("return other.x")[0].As<double>(), 0);
  EXPECT_TRUE(L.DoString("return adapter.object == box")[0].As<bool>());
  L.DoString("box:Dispose(); other:Dispose()");
  EXPECT_FALSE(engine::lua::IsLiveObject(adapter));  // gone with its node
  L.Close();
}

}  // namespace
