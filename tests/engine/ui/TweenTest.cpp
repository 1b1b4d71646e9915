// Node tweens on the stepped clock: eases, completion, and disposal killing them silently.
#include <cmath>

#include "UiFixture.h"
#include "engine/core/Time.h"

namespace {

using namespace engine;
using namespace engine::ui;

// Steps node tweens with fixed frame lengths and compares the node's properties with values worked
// out from the ease. The tweens start through the node functions but run in tween::TweenEngine, so
// stopping them there must also bring the driver's running() count to zero. The callbacks count
// their calls, which shows that a finished tween reports once and a killed one not at all.
class TweenTest : public test::UiTest {};

TEST_F(TweenTest, FadeAndScaleReachTheirTargetsThenComplete) {
  auto n = std::make_shared<GObject>();
  int faded = 0, scaled = 0;
  TweenFade(*n, 0, 0.5, Ease::Linear, [&] { ++faded; });
  TweenScale(*n, 2, -1, 1.0, Ease::QuadOut, [&] { ++scaled; });
  // The fade is 0.3 / 0.5 = 60% done, so alpha is 1 - 0.6 = 0.4, while the scale is 30% through
  // its one second.
  Frames(15, 0.02);  // 0.3 s
  EXPECT_NEAR(n->alpha(), 0.4f, 1e-3);
  EXPECT_NEAR(n->scaleX(), 1 + ApplyEase(Ease::QuadOut, 0.3), 1e-3);
  EXPECT_EQ(faded, 0);
  Frames(40, 0.02);
  EXPECT_EQ(n->alpha(), 0);
  EXPECT_FLOAT_EQ(n->scaleY(), -1);
  EXPECT_EQ(faded, 1);
  EXPECT_EQ(scaled, 1);
  EXPECT_EQ(TweenDriver::Get().running(), 0);
  for (Ease e : {Ease::Linear, Ease::QuadIn, Ease::QuadOut, Ease::QuadInOut, Ease::CubicOut, Ease::BackOut,
                 Ease::InCirc, Ease::OutBounce, Ease::SineInOut, Ease::ElasticOut}) {
    EXPECT_NEAR(ApplyEase(e, 0), 0, 1e-9);
    EXPECT_NEAR(ApplyEase(e, 1), 1, 1e-9);
  }
  EXPECT_GT(ApplyEase(Ease::BackOut, 0.7), 1);  // overshoots
  EXPECT_NEAR(ApplyEase(Ease::InCirc, 0.5), 1 - std::sqrt(0.75), 1e-6);
  EXPECT_NEAR(ApplyEase(Ease::OutBounce, 0.5), 0.765625, 1e-6);
}

TEST_F(TweenTest, NodeTweensAreTweensOfTheTweenEngine) {
  auto n = std::make_shared<GObject>();
  int done = 0;
  TweenScale(*n, 0.5f, 0.5f, 0.2, Ease::InCirc, [&] { ++done; });
  EXPECT_EQ(tween::TweenEngine::Get().activeCount(), 1u);
  // 0.12 of 0.2 s is 60%, and the 30 frames at time scale 0 must add nothing to it.
  Frames(6, 0.02);  // 0.12 s, paused for a while: game time stops
  Time::SetTimeScale(0);
  Frames(30, 0.02);
  Time::SetTimeScale(1);
  EXPECT_NEAR(n->scaleX(), 1 - 0.5 * ApplyEase(Ease::InCirc, 0.6), 1e-3);
  tween::TweenEngine::Get().KillAll();
  Frames(20, 0.02);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(TweenDriver::Get().running(), 0);
}

TEST_F(TweenTest, DisposedOrKilledTweensNeverComplete) {
  auto a = std::make_shared<GObject>();
  auto b = std::make_shared<GObject>();
  int done = 0;
  TweenFade(*a, 0, 0.2, Ease::Linear, [&] { ++done; });
  int id = TweenFade(*b, 0, 0.2, Ease::Linear, [&] { ++done; });
  Frames(2);
  a->Dispose();
  KillTween(id);
  // Read after the kill: a killed tween leaves the value where it was instead of jumping to the
  // end.
  float bAlpha = b->alpha();
  Frames(30);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(b->alpha(), bAlpha);
  EXPECT_EQ(TweenDriver::Get().running(), 0);
}

}  // namespace
