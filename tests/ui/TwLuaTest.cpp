/*
 * Drives the tween facade from Lua scripts and checks the outcome from C++. SetUp registers the
 * engine, the tweens and TestNode with one Api and installs it in a state. Scripts then create
 * nodes and tweens, C++ steps time with Run or UpdateTweenX, and short return scripts read the
 * values back. Names needed by later scripts are therefore Lua globals.
 */
#include <gtest/gtest.h>

#include "TwFixture.h"
#include "engine/lua/Api.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/State.h"
#include "ui/TweenLua.h"

namespace {
namespace lua = engine::lua;

class TwLuaTest : public test::TwTest {
 protected:
  void SetUp() override {
    TwTest::SetUp();
    lua::RegisterEngineLua(api_);
    ui::RegisterTweenLua(api_);
    api_.Class<test::TestNode>("TestNode").Base<ui::UINode>().StaticMethod("New", [] {
      return test::TestNode::Make();
    });
    // Comes after the registrations, so that the state receives all the classes registered above.
    api_.Install(L_);
  }
  // Actions made by scripts hold their Lua callbacks: close the state so that none outlives it.
  void TearDown() override {
    L_.Close();
    TwTest::TearDown();
  }
  // Declared before L_ so that it is destroyed after it: members go in reverse order.
  lua::Api api_;
  lua::State L_;
};

TEST_F(TwLuaTest, ScriptsRunStopAndComposeTweens) {
  L_.DoString(R"(
    local tw = host.tw
    node = host.TestNode.New()
    move = tw.RunTween(node, tw.MoveTo(0.5, 10, 20, "Linear"))
    ticks = 0
    tw.RunTween(node, tw.Sequence(tw.Callback(0.25, function() ticks = ticks + 1 end)):SetLoop(-1))
    counter = host.TestNode.New()
    tw.RunNumber(counter, 0, 1000, tw.NumberMode.Normal, "", " coins", 1, function() done = true end)
    manual = host.TestNode.New()
    tw.RunTweenX(manual, tw.ScaleTo(0.2, 2, 3, "Linear"))
    go = host.engine.GameObject.Create("box")
    tw.RunTween(go, tw.RotateZBy(1, 90, "Linear"))
    body = host.engine.Body2D.AddTo(host.engine.GameObject.Create("body"), host.engine.BodyType.Kinematic)
    tw.RunTween(body, tw.MoveTo(0.5, 3, 4, "Linear"))
    kind = tw.Shake(1, 2):SetDelay(0.1).kind
  )");
  // RunNumber writes the start value at once, before any frame has run.
  EXPECT_EQ(L_.DoString("return counter.text")[0].ToString(), "0 coins");
  Run(0.5);
  // The manual scale lasts 0.2 s and was untouched by the frames, so it takes these two steps to
  // finish.
  L_.DoString("tw2 = host.tw; tw2.UpdateTweenX(0.1); tw2.UpdateTweenX(0.1)");
  EXPECT_EQ(L_.DoString("return node.position.x")[0].As<double>(), 10);
  EXPECT_FALSE(L_.DoString("return move:IsActive()")[0].As<bool>());
  // The endless sequence fires every 0.25 s: at 0.25 and 0.5 so far.
  EXPECT_EQ(L_.DoString("return ticks")[0].As<int>(), 2);
  EXPECT_EQ(L_.DoString("return manual.scale.y")[0].As<double>(), 3);
  EXPECT_EQ(L_.DoString("return kind")[0].ToString(), "TWShake");
  // The total is now 1.1 s, past the end of the 1 s count and rotation.
  Run(0.6);
  EXPECT_EQ(L_.DoString("return counter.text")[0].ToString(), "1000 coins");
  EXPECT_TRUE(L_.DoString("return done")[0].As<bool>());
  EXPECT_NEAR(L_.DoString("return go.transform.localEulerAngles.z")[0].As<double>(), 90, 1e-4);
  EXPECT_NEAR(L_.DoString("return body.position.x")[0].As<double>(), 3, 1e-4);
  L_.DoString("host.tw.StopAllTween(node)");
  Run(1);
  // Ticks came at 0.25, 0.5, 0.75 and 1.0 s; the stop at 1.1 s prevents the one due at 1.25.
  EXPECT_EQ(L_.DoString("return ticks")[0].As<int>(), 4);
  // Killing by owner id or by target, without killing everything.
  L_.DoString(R"(
    local a = host.tw.RunTween(host.TestNode.New(), host.tw.MoveTo(9, 1, 1)); a:SetId(77)
    killed = host.engine.Tween.KillById(77)
    killedTarget = host.engine.Tween.KillByTarget(node:GetInstanceID())
  )");
  EXPECT_EQ(L_.DoString("return killed")[0].As<int>(), 1);
  EXPECT_EQ(L_.DoString("return killedTarget")[0].As<int>(), 0);  // its tweens were stopped
  L_.DoString("host.tw.ClearAllTween()");
  EXPECT_EQ(Live(), 0u);
  // An unknown ease name is an error in the script rather than a silent default.
  EXPECT_THROW(L_.DoString("host.tw.MoveTo(1, 2, 3, 'Wobbly')"), lua::LuaError);
}

// The callback empties the manual list while UpdateTweenX is walking it. The tween of b comes
// later in that list, so it must be gone before its turn and b must stay at 0.
TEST_F(TwLuaTest, ALuaCallbackMayClearEverythingMidWalk) {
  L_.DoString(R"(
    local tw = host.tw
    a, b = host.TestNode.New(), host.TestNode.New()
    tw.RunTweenX(a, tw.Callback(0.1, function() tw.ClearAllTween() end))
    tw.RunTweenX(b, tw.MoveTo(1, 5, 5))
    tw.UpdateTweenX(0.1)
  )");
  EXPECT_EQ(L_.DoString("return b.position.x")[0].As<double>(), 0);
  EXPECT_EQ(Live(), 0u);
}

}  // namespace
