/*
 * Checks the tween facade on plain nodes, game object transforms and physics bodies. Tweens
 * started with RunTween advance with the frames that Run steps, while those started with RunTweenX
 * wait for UpdateTweenX, and many tests use both to show that stopping and disposal cover the two
 * kinds. After a stop the tests look at values and callbacks as well as at the registry counts,
 * listeners and live tweens, so that a leftover entry is noticed even when it has no visible
 * effect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TwFixture.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Body2D.h"

namespace {
using engine::Vector3;
using ui::tw;
using Ease = engine::tween::Ease;

class FacadeTest : public test::TwTest {};

TEST_F(FacadeTest, StopAllTweenRunsNoCallbackAndLeavesNoEntry) {
  auto node = test::TestNode::Make();
  int calls = 0;
  tw::RunTween(node.get(), tw::Callback(1, [&] { ++calls; }));
  tw::RunTweenX(node.get(), tw::MoveTo(1, 5, 5));
  Run(0.5);
  // One listener for the engine-driven tweens of the node and one for the manual ones.
  EXPECT_EQ(node->disposedListenerCount(), 2u);
  tw::StopAllTween(node.get());
  Run(1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tw::TweenCount(node->InstanceId()), 0u);
  auto c = tw::counts();
  // The counts are unsigned, so a sum of 0 means that each of them is 0.
  EXPECT_EQ(c.nodesA + c.nodesX + c.listX, 0u);
  EXPECT_EQ(node->disposedListenerCount(), 0u);
  EXPECT_EQ(Live(), 0u);
}

TEST_F(FacadeTest, DisposingStopsEngineDrivenAndManualTweens) {
  auto node = test::TestNode::Make();
  int completes = 0;
  tw::RunTween(node.get(), tw::MoveTo(1, 10, 0)).OnComplete([&] { ++completes; });
  tw::RunTween(node.get(), tw::AlphaTo(1, 0));
  tw::RunTweenX(node.get(), tw::ScaleTo(1, 2.0f));
  Run(0.2);
  node->Dispose();
  auto c = tw::counts();
  EXPECT_EQ(c.nodesA + c.nodesX + c.listX, 0u);
  EXPECT_EQ(Live(), 0u);
  Run(1);
  // Time passes on both drives beyond the tweens' ends, so a surviving one would move the node or
  // complete.
  tw::UpdateTweenX(1);
  EXPECT_EQ(completes, 0);
  // A MoveTo without an ease uses OutQuad: at 0.2 that is 1 - 0.8 × 0.8 = 0.36, so x stopped at
  // 3.6.
  EXPECT_NEAR(node->pos.x, 10 * Ease(Ease::OutQuad).Evaluate(0.2f), 1e-4);  // frozen where it was
}

TEST_F(FacadeTest, ManualMoveReachesItsEndOnTheThirdStepAndLeavesTheList) {
  auto node = test::TestNode::Make();
  // The move is built without z, so the 7 must survive it.
  node->pos = {0, 0, 7};
  tw::RunTweenX(node.get(), tw::MoveTo(0.3f, 30, 60, Ease::Linear));
  Run(1);  // the frame loop does not drive manual tweens
  EXPECT_EQ(node->pos, (Vector3{0, 0, 7}));
  tw::UpdateTweenX(0.1f);
  tw::UpdateTweenX(0.1f);
  EXPECT_NEAR(node->pos.x, 20, 1e-3);
  EXPECT_EQ(tw::counts().listX, 1u);
  // 0.1f is not exact in binary, yet three such steps must count as the full 0.3 s and finish the
  // tween.
  tw::UpdateTweenX(0.1f);
  EXPECT_NEAR(node->pos.x, 30, 1e-4);
  EXPECT_NEAR(node->pos.y, 60, 1e-4);
  EXPECT_EQ(tw::counts().listX, 0u);
  EXPECT_EQ(tw::TweenCount(node->InstanceId()), 0u);
}

TEST_F(FacadeTest, UpdateTweenXSurvivesCallbacksThatRemoveEntries) {
  // A RemoveSelf completion disposes its node (removing its manual tweens, the stepped one
  // included); another callback clears everything; the rest of the list is still stepped.
  auto a = test::TestNode::Make("a"), b = test::TestNode::Make("b"), c = test::TestNode::Make("c");
  bool disposed = false;
  a->AddDisposedListener([&](ui::UINode&) { disposed = true; });
  tw::RunTweenX(a.get(), tw::RemoveSelf(0.1f));
  tw::RunTweenX(a.get(), tw::MoveTo(1, 5, 5, Ease::Linear));
  tw::RunTweenX(b.get(), tw::MoveTo(1, 10, 0, Ease::Linear));
  // RemoveSelf ends first and disposes a, so a's own move is removed before its step and a stays
  // at 0. The move of b is still stepped: a tenth of 10 is 1.
  tw::UpdateTweenX(0.1f);
  EXPECT_TRUE(disposed);
  EXPECT_NEAR(b->pos.x, 1, 1e-4);
  EXPECT_EQ(tw::counts().listX, 1u);
  EXPECT_EQ(a->pos.x, 0);

  int after = 0;
  tw::RunTweenX(c.get(), tw::Callback(0.1f, [&] { tw::ClearAllTween(); }));
  tw::RunTweenX(c.get(), tw::NumberFromTo(1, 0, 1, [&](double) { ++after; }));
  tw::UpdateTweenX(0.1f);
  EXPECT_EQ(tw::counts().listX, 0u);
  EXPECT_EQ(after, 0);  // cleared before its turn came
  EXPECT_EQ(Live(), 0u);
}

// The first callback stops its own target (form 0), clears everything (form 1) or disposes its
// node (form 2), while the sequence that called it is still running.
TEST_F(FacadeTest, CallbacksMayStopTheirOwnTargetOrEverything) {
  for (int form = 0; form < 3; ++form) {
    auto node = test::TestNode::Make();
    auto other = test::TestNode::Make();
    int later = 0;
    tw::RunTween(node.get(), tw::Sequence({tw::Callback([&] {
                                             if (form == 0) tw::StopAllTween(node.get());
                                             if (form == 1) tw::ClearAllTween();
                                             if (form == 2) node->Dispose();
                                             // Started after the stop, so it must survive all
                                             // three forms and bring other to (1, 1).
                                             tw::RunTween(other.get(), tw::MoveTo(0.1f, 1, 1));
                                           }),
                                           tw::Callback(0.1f, [&] { ++later; })}));
    tw::RunTween(other.get(), tw::Callback(0.5f, [&] { ++later; }));
    Run(1);
    // The node's second callback never runs. The one on other runs at 0.5 s except in form 1,
    // where it was cleared too, which gives 1, 0 and 1.
    EXPECT_EQ(later, form == 1 ? 0 : 1) << form;
    EXPECT_EQ(other->pos, (Vector3{1, 1, 0})) << form;
    EXPECT_EQ(tw::TweenCount(node->InstanceId()), 0u) << form;
  }
}

TEST_F(FacadeTest, EveryDSecondsNeedsTheSequenceForm) {
  auto node = test::TestNode::Make();
  int lone = 0, every = 0;
  tw::RunTween(node.get(), tw::Callback(0.5f, [&] { ++lone; })->SetLoop(-1));
  tw::RunTween(node.get(), tw::Sequence({tw::Callback(0.5f, [&] { ++every; })})->SetLoop(-1));
  // The checks fall at 0.45, 0.55 and 2.55 s, each 0.05 s away from a tick, so the rounding of
  // frame times cannot change the counts. By 2.55 s the ticks are 0.5, 1.0, 1.5, 2.0 and 2.5.
  Run(0.45);
  EXPECT_EQ(every, 0);
  Run(0.1);
  EXPECT_EQ(every, 1);
  Run(2);
  EXPECT_EQ(every, 5);
  EXPECT_EQ(lone, 1);  // a lone callback takes no loops: once, after d
  // Just the endless sequence is left; the lone callback's tween ended after its call.
  EXPECT_EQ(tw::TweenCount(node->InstanceId()), 1u);
}

TEST_F(FacadeTest, ClearAllTweenRemovesSubscriptions) {
  auto node = test::TestNode::Make();
  tw::RunTween(node.get(), tw::MoveTo(1, 1, 1));
  tw::RunTween(node.get(), tw::MoveTo(1, 1, 1));
  // Two tweens on one node share a single subscription.
  EXPECT_EQ(node->disposedListenerCount(), 1u);
  tw::ClearAllTween();
  EXPECT_EQ(node->disposedListenerCount(), 0u);
  tw::RunTween(node.get(), tw::MoveTo(1, 1, 1));
  // Clearing must also forget that the node was subscribed, or the new tween would go without a
  // listener.
  EXPECT_EQ(node->disposedListenerCount(), 1u);
  EXPECT_EQ(Live(), 1u);
}

TEST_F(FacadeTest, NodeActionsTouchWhatTheirTableSays) {
  auto node = test::TestNode::Make();
  node->pos = {1, 2, 3};
  tw::RunTween(node.get(), tw::MoveByX(1, 10, Ease::Linear));
  tw::RunTween(node.get(), tw::ScaleBy(1, 1.0f, 2.0f, Ease::Linear));
  tw::RunTween(node.get(), tw::Rotate(ui::TWKind::TWRotateZTo, 1, 45, Ease::Linear));
  tw::RunTween(node.get(), tw::AlphaTo(1, 0.5f));
  tw::RunTween(node.get(), tw::TextIntFromTo(1, 0, 12345, ui::TWNumberMode::Thousand, "$", "!", Ease::Linear));
  Run(0.5);
  // Linear gives 1 - 0.5 / 2 = 0.75; OutQuad, the default of MoveTo, would already be at 0.625.
  EXPECT_NEAR(node->alp, 0.75f, 1e-4);  // linear without an ease
  Run(0.6);
  EXPECT_EQ(node->pos, (Vector3{11, 2, 3}));
  // ScaleBy adds to the scale: 1 + 1 = 2 and 1 + 2 = 3, where multiplying would give 1 and 2.
  EXPECT_EQ(node->scl, (engine::Vector2{2, 3}));
  EXPECT_FLOAT_EQ(node->rot, 45);
  EXPECT_EQ(node->txt, "$12,345!");
}

TEST_F(FacadeTest, TransformTargets) {
  auto go = engine::GameObject::Create("t");
  auto& tr = go->transform();
  tr.localPosition = {1, 2, 3};
  int cb = 0;
  // The callback takes no time, so the move still ends at 0.5 s.
  tw::RunTween(go.get(), tw::Sequence({tw::Callback([&] { ++cb; }), tw::MoveTo(0.5f, 10, 20, Ease::Linear)}));
  tw::RunTween(go.get(), tw::Rotate(ui::TWKind::TWRotateZBy, 1, 90, Ease::Linear));
  tw::RunTween(go.get(), tw::ScaleTo(1, 2.0f, 3.0f, Ease::Linear));
  Run(1.1);
  EXPECT_EQ(cb, 1);
  EXPECT_EQ(tr.localPosition, (Vector3{10, 20, 3}));  // built without z: z kept
  EXPECT_EQ(tr.localEulerAngles, (Vector3{0, 0, 90}));
  // The scale is given for x and y; z keeps its 1.
  EXPECT_EQ(tr.localScale, (Vector3{2, 3, 1}));
  EXPECT_EQ(tw::counts().objectsB, 0u);  // the entry goes with its last tween
  // No tween for actions a transform does not have.
  EXPECT_FALSE(tw::RunTween(go.get(), tw::Rotate(ui::TWKind::TWRotateTo, 1, 90)).valid());
}

TEST_F(FacadeTest, ATweenOnADestroyedTransformDiesAtItsNextUpdate) {
  auto a = engine::GameObject::Create("a");
  auto b = engine::GameObject::Create("b");
  tw::RunTween(a.get(), tw::MoveBy(1, 1, 0)->SetLoop(-1));
  tw::RunTweenX(a.get(), tw::MoveBy(1, 1, 0)->SetLoop(-1));
  tw::RunTween(b.get(), tw::MoveBy(1, 1, 0)->SetLoop(-1));
  Run(0.1);
  engine::Object::Destroy(a.get());
  // Drops the test's own reference as well, so the tweens must cope with a target that nothing
  // here holds any more.
  a.reset();
  Run(0.1);
  // The frames above let the engine-driven tween notice the loss; the manual one needs this step
  // of its own.
  tw::UpdateTweenX(0.1f);
  // The endless tween on b is the one left, which shows that the clean-up did not reach other
  // targets.
  EXPECT_EQ(Live(), 1u);
  EXPECT_EQ(tw::counts().objectsB, 1u);
  EXPECT_EQ(tw::counts().objectsY, 0u);  // the gone target's entries went with its tweens
  tw::StopAllTween(b.get());
  EXPECT_EQ(Live(), 0u);
}

TEST_F(FacadeTest, BodiesMoveThroughMovePosition) {
  // Gravity is static and outlives the test, so it is set again at the end.
  engine::physics::Body2D::SetGravity({0, 0});
  auto go = engine::GameObject::Create("body");
  go->transform().localPosition = {0, 0, 5};
  auto* body = go->AddComponent<engine::physics::Body2D>(engine::physics::BodyType::Kinematic);
  tw::RunTween(body, tw::MoveTo(0.5f, 4, 2, Ease::Linear));
  tw::RunTween(body, tw::ScaleTo(0.5f, 3.0f));  // a timer on a body
  Run(0.3);
  // An even move would be at 4 × 0.3 / 0.5 = 2.4; the wide bounds only show that the body is under
  // way and did not jump to the end.
  EXPECT_GT(body->position().x, 1);
  EXPECT_LT(body->position().x, 4);
  Run(0.5);
  EXPECT_NEAR(body->position().x, 4, 1e-4);
  EXPECT_NEAR(body->position().y, 2, 1e-4);
  EXPECT_NEAR(go->transform().localPosition.x, 4, 1e-4);
  // The body moves in two dimensions, so the transform's z must stay at 5.
  EXPECT_EQ(go->transform().localPosition.z, 5);
  // The ScaleTo on the body ran for its time without changing the scale.
  EXPECT_EQ(go->transform().localScale, (Vector3{1, 1, 1}));
  // Axis moves of a body go to the value.
  tw::RunTween(body, tw::MoveByX(0.2f, 1, Ease::Linear));
  Run(0.4);
  // From x = 4 the body goes to 1, not to 5: the argument is the target here, unlike MoveByX on a
  // node.
  EXPECT_NEAR(body->position().x, 1, 1e-4);
  tw::RunTween(body, tw::RemoveSelf(0.1f));
  Run(0.2);
  // RemoveSelf on a body destroys the whole game object, not just the component.
  EXPECT_TRUE(go->IsDestroyed());
  engine::physics::Body2D::SetGravity({0, -9.81f});
}

// For a count from 0 to 1000 in 1 s the value passes 200 at 0.12 s and 800 at 0.30 s, then slows
// down towards the end. The runs add up to 0.11, 0.12, 0.29, 0.30, 0.99 and 1.01 s, one frame on
// either side of each point.
TEST_F(FacadeTest, RunNumberCountsThroughItsSplitPoints) {
  auto node = test::TestNode::Make();
  int done = 0;
  tw::RunNumber(node.get(), 0, 1000, ui::TWNumberMode::Normal, "", "", 1, [&] { ++done; });
  EXPECT_EQ(node->txt, "0");
  // Parsing works because this count has no prefix, suffix or thousands separator.
  auto value = [&] { return std::stoll(node->txt); };
  Run(0.11);
  EXPECT_LT(value(), 200);
  Run(0.01);
  EXPECT_GE(value(), 200);
  Run(0.17);
  EXPECT_LT(value(), 800);
  Run(0.01);
  EXPECT_GE(value(), 800);
  EXPECT_FLOAT_EQ(node->scl.x, 1);  // the pop is over
  Run(0.69);
  EXPECT_GT(value(), 990);
  EXPECT_EQ(done, 0);
  Run(0.02);
  EXPECT_EQ(node->txt, "1000");
  EXPECT_EQ(done, 1);
  // The pop: 1.2 at 15 % of the time.
  auto n2 = test::TestNode::Make();
  tw::RunNumber(n2.get(), 5, 10, ui::TWNumberMode::Currency2, "$", "", 1);
  EXPECT_EQ(n2->txt, "$0");
  Run(0.15);
  EXPECT_NEAR(n2->scl.x, 1.2f, 1e-3);
  // Absent or disposed: nothing.
  n2->Dispose();
  // A marker: a write by either call below would replace it.
  n2->txt = "x";
  tw::RunNumber(n2.get(), 0, 1, ui::TWNumberMode::Normal, "", "", 1);
  tw::RunNumber(nullptr, 0, 1, ui::TWNumberMode::Normal, "", "", 1);
  EXPECT_EQ(n2->txt, "x");
}

TEST_F(FacadeTest, RunTemplateValueSetsTheVariable) {
  auto node = test::TestNode::Make();
  node->templateText = "Coins: {coins}";
  tw::RunTemplateValue(node.get(), 10, 110, "coins", 1);
  // The start value is filled in at once, before the first frame.
  EXPECT_EQ(node->txt, "Coins: 10");
  Run(1.01);
  EXPECT_EQ(node->txt, "Coins: 110");
  node->Dispose();
  // The text alone could be rewritten with the same content, so the number of flushes is compared.
  int flushes = node->flushes;
  tw::RunTemplateValue(node.get(), 0, 5, "coins", 1);
  EXPECT_EQ(node->flushes, flushes);
  EXPECT_EQ(Live(), 0u);
}

TEST_F(FacadeTest, BezierArcsBendBySign) {
  // Side of the midpoint relative to the chord from (0,0) to (100,0): the sign of y.
  auto mid2 = [&](int dir) {
    auto n = test::TestNode::Make();
    tw::RunTween(n.get(), tw::BezierFromTo(1, 0, 0, 100, 0, 0.2f, 0.2f, 0.8f, 0.2f, dir));
    Run(0.5);
    float y = n->pos.y;
    Run(0.6);
    EXPECT_NEAR(n->pos.x, 100, 1e-3);
    EXPECT_NEAR(n->pos.y, 0, 1e-3);
    return y;
  };
  EXPECT_LT(mid2(-1), 0);
  EXPECT_GT(mid2(1), 0);
  EXPECT_GT(mid2(0), 0);  // like dir = 1
  Vector3 c1, c2, d1, d2, z1, z2;
  ui::BezierControls3D({0, 0, 0}, {0, 0, 10}, 0.2, 0.2, 0.8, 0.2, -1, c1, c2);
  ui::BezierControls3D({0, 0, 0}, {0, 0, 10}, 0.2, 0.2, 0.8, 0.2, 1, d1, d2);
  ui::BezierControls3D({0, 0, 0}, {0, 0, 10}, 0.2, 0.2, 0.8, 0.2, 0, z1, z2);
  // The first control point lies 0.2 of the chord along it: 0.2 × 10 = 2.
  EXPECT_EQ(c1.z, 2);
  // Each control point stands 0.2 × 10 = 2 off the chord, so opposite sides are 4 apart; 3.9
  // allows for rounding.
  EXPECT_GT(std::hypot(c1.x - d1.x, c1.y - d1.y), 3.9f);  // opposite sides
  // Differs from the flat arc above, where 0 bends like 1.
  EXPECT_EQ(z1, c1);                                      // dir = 0 like dir = -1
  // Identical ends: the arc holds `from`, no NaN.
  auto go = engine::GameObject::Create("arc");
  // The chord has length 0 and so no direction to bend away from; dividing by that length would
  // give NaN.
  tw::RunTween(go.get(), tw::BezierFromTo(0.5f, Vector3{3, 4, 5}, Vector3{3, 4, 5}, 0.2f, 0.2f, 0.8f, 0.2f, 1));
  Run(0.25);
  EXPECT_EQ(go->transform().localPosition, (Vector3{3, 4, 5}));
  Run(0.5);
  EXPECT_EQ(go->transform().localPosition, (Vector3{3, 4, 5}));
}

// Follows the jump along its timeline: the node first grows in place, then flies to the target
// while growing beyond its final scale, lands and calls back, and at last shrinks and removes
// itself.
TEST_F(FacadeTest, RunBezierJumpStepByStep) {
  auto node = test::TestNode::Make();
  node->pos = {10, 20, 0};
  node->scl = {0.5f, 0.5f};
  int finished = 0;
  tw::RunBezierJump(node.get(), 1, 200, 100, 1, [&] { ++finished; });
  Run(0.3);
  // The first phase takes the scale from 0.5 to 1, the second argument of the call, before the
  // node moves.
  EXPECT_NEAR(node->scl.x, 1, 1e-3);
  EXPECT_EQ(node->pos, (Vector3{10, 20, 0}));
  Run(0.3);  // 0.6: jumping
  EXPECT_GT(node->pos.x, 10);
  EXPECT_GT(node->scl.x, 1);
  Run(0.33);  // 0.93: landed
  EXPECT_NEAR(node->pos.x, 200, 1e-3);
  EXPECT_NEAR(node->pos.y, 100, 1e-3);
  // The callback belongs to the landing: it has run while the node still exists.
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(node->isDisposed());
  Run(0.2);  // 1.13: the last scale and RemoveSelf
  EXPECT_TRUE(node->isDisposed());
  EXPECT_EQ(Live(), 0u);
  EXPECT_EQ(tw::TweenCount(node->InstanceId()), 0u);
  // Removing the node must not call back a second time.
  EXPECT_EQ(finished, 1);
}

}  // namespace
