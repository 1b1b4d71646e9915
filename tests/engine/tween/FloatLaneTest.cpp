// Tweens of plain floats (the fast lane): each runs beside a getter/setter twin that takes the
// ordinary path, and both must agree bit for bit on every frame, in value, time, passes and
// callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "support/EngineFixture.h"

namespace {
using namespace engine::tween;

class FloatLaneTest : public test::EngineTest {
 protected:
  void SetUp() override {
    test::EngineTest::SetUp();
    E().Reset();
  }
  void TearDown() override {
    E().Reset();
    test::EngineTest::TearDown();
  }
  static TweenEngine& E() { return TweenEngine::Get(); }
  static bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

  // A lane tween and its ordinary twin, with their callback counts.
  struct Pair {
    float fast = 0, slow = 0;
    Tween f, s;
    int fastCompletes = 0, slowCompletes = 0, fastKills = 0, slowKills = 0;
  };
  template <class Setup>
  void Start(Pair& p, float from, float end, float duration, Setup setup) {
    p.fast = p.slow = from;
    p.f = E().ToFloat(&p.fast, end, duration);
    p.s = E().ToFloat([&p] { return p.slow; }, [&p](float v) { p.slow = v; }, end, duration);
    setup(p.f);
    setup(p.s);
    p.f.OnComplete([&p] { ++p.fastCompletes; }).OnKill([&p] { ++p.fastKills; });
    p.s.OnComplete([&p] { ++p.slowCompletes; }).OnKill([&p] { ++p.slowKills; });
  }
  static void ExpectSame(const Pair& p, const std::string& where) {
    EXPECT_TRUE(Same(p.fast, p.slow)) << where << ": " << p.fast << " vs " << p.slow;
    EXPECT_EQ(p.f.elapsed(), p.s.elapsed()) << where;
    EXPECT_EQ(p.f.completedLoops(), p.s.completedLoops()) << where;
    EXPECT_EQ(p.f.IsActive(), p.s.IsActive()) << where;
    EXPECT_EQ(p.fastCompletes, p.slowCompletes) << where;
    EXPECT_EQ(p.fastKills, p.slowKills) << where;
  }
};

// Uneven steps, a zero step, a long one across several passes; scaled and unscaled differ.
const float kSteps[] = {0.013f, 0.1f, 0.0f, 0.2f, 0.05f, 0.333f, 0.07f, 1.7f, 0.01f, 0.25f, 0.125f, 0.6f, 3.0f};

TEST_F(FloatLaneTest, EveryEaseMatchesTheOrdinaryPathFrameByFrame) {
  std::vector<Pair> pairs(Ease::kCount);
  for (int k = 1; k <= Ease::kCount; ++k)
    Start(pairs[size_t(k - 1)], -2, 7.5f, 0.9f, [k](Tween& t) { t.SetEase(static_cast<Ease::Kind>(k)); });
  size_t mostInLane = 0;
  for (int round = 0; round < 3; ++round)
    for (float dt : kSteps) {
      E().Update(dt / 4, dt / 4);
      mostInLane = std::max(mostInLane, E().laneCount());
      for (int k = 1; k <= Ease::kCount; ++k)
        ExpectSame(pairs[size_t(k - 1)], std::string(Ease(static_cast<Ease::Kind>(k)).name()));
    }
  EXPECT_EQ(mostInLane, size_t(Ease::kCount));
  for (const Pair& p : pairs) EXPECT_EQ(p.fastCompletes, 1);
  EXPECT_EQ(E().activeCount(), 0u);
}

TEST_F(FloatLaneTest, LoopsDelaysRelativeAndTimeKindsMatchTheOrdinaryPath) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    float delay;
    bool relative;
    UpdateType update;
  } cases[] = {
      {"once", 1, LoopType::Restart, 0, false, UpdateType::Scaled},
      {"restart 3", 3, LoopType::Restart, 0, false, UpdateType::Scaled},
      {"yoyo 4", 4, LoopType::Yoyo, 0, false, UpdateType::Scaled},
      {"yoyo 3 unscaled", 3, LoopType::Yoyo, 0.2f, false, UpdateType::Unscaled},
      {"incremental 3", 3, LoopType::Incremental, 0, true, UpdateType::Scaled},
      {"forever yoyo", -1, LoopType::Yoyo, 0.05f, false, UpdateType::Scaled},
      {"forever incremental", -1, LoopType::Incremental, 0, false, UpdateType::Unscaled},
      {"delay relative", 2, LoopType::Restart, 0.45f, true, UpdateType::Scaled},
  };
  std::vector<Pair> pairs(std::size(cases));
  for (size_t i = 0; i < pairs.size(); ++i) {
    const Case& c = cases[i];
    Start(pairs[i], 1.25f, 4, 0.4f, [&c](Tween& t) {
      t.SetLoops(c.loops, c.type).SetDelay(c.delay).SetRelative(c.relative).SetUpdate(c.update);
    });
  }
  for (int round = 0; round < 2; ++round)
    for (float dt : kSteps) {
      E().Update(dt / 3, dt / 5);  // scaled and unscaled time run apart
      for (size_t i = 0; i < pairs.size(); ++i) ExpectSame(pairs[i], cases[i].name);
    }
  for (size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(pairs[i].fastCompletes, cases[i].loops < 0 ? 0 : 1);
}

TEST_F(FloatLaneTest, TheStartIsReadAfterTheDelayAndHandlesLeaveTheLane) {
  float x = 0;
  int completes = 0;
  Tween t = E().ToFloat(&x, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { ++completes; });
  E().Update(0.25f, 0.25f);
  x = 4;  // changed during the delay: the tween starts from here
  E().Update(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(x, 4);
  E().Update(0.25f, 0.25f);
  EXPECT_EQ(E().laneCount(), 1u);
  EXPECT_FLOAT_EQ(x, 5.5f);
  EXPECT_FLOAT_EQ(t.elapsed(), 0.25f);  // read from the lane, where it stays
  EXPECT_EQ(E().laneCount(), 1u);
  t.Pause();
  EXPECT_EQ(E().laneCount(), 0u);
  E().Update(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(x, 5.5f);
  t.Play();
  E().Update(0.25f, 0.25f);  // back through the ordinary path, then into the lane again
  EXPECT_FLOAT_EQ(x, 7);
  E().Update(0.125f, 0.125f);
  EXPECT_EQ(E().laneCount(), 1u);
  t.SetEase(Ease::InQuad);  // a change through the handle takes effect at once
  E().Update(0.125f, 0.125f);
  EXPECT_FLOAT_EQ(x, 4 + 6 * 0.75f * 0.75f);
  t.Goto(0.5f, true);
  EXPECT_FLOAT_EQ(x, 4 + 6 * 0.25f);
  E().Update(1, 1);
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_EQ(completes, 1);
  E().Update(1, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(E().activeCount() + E().laneCount(), 0u);
}

TEST_F(FloatLaneTest, KillsByHandleTargetIdAndFromCallbacksStopLaneTweens) {
  struct Case {
    const char* name;
    int form;  // 0 handle, 1 target, 2 id, 3 all, 4 from another tween's callback, 5 kill completing
  };
  for (Case c : {Case{"handle", 0}, Case{"target", 1}, Case{"id", 2}, Case{"all", 3}, Case{"callback", 4},
                 Case{"complete", 5}}) {
    E().Reset();
    float x = 0, keep = 0, tick = 0;
    int kills = 0, completes = 0;
    Tween t = E().ToFloat(&x, 10, 1).SetEase(Ease::Linear).SetTarget(9).SetId(5);
    t.OnKill([&] { ++kills; }).OnComplete([&] { ++completes; });
    E().ToFloat(&keep, 10, 1).SetEase(Ease::Linear);
    // An ordinary tween whose update callback kills the lane tween in the same frame.
    E().ToFloat([&] { return tick; }, [&](float v) { tick = v; }, 1, 10).OnUpdate([&] {
      if (c.form == 4 && tick > 0.06f) t.Kill();
    });
    E().Update(0.25f, 0.25f);
    E().Update(0.25f, 0.25f);
    ASSERT_EQ(E().laneCount(), c.form == 4 ? 1u : 2u) << c.name;
    const float at = x;
    if (c.form == 0) t.Kill();
    if (c.form == 1) { EXPECT_EQ(E().KillTarget(9), 1) << c.name; }
    if (c.form == 2) { EXPECT_EQ(E().KillId(5), 1) << c.name; }
    if (c.form == 3) { EXPECT_EQ(E().KillAll(), 3) << c.name; }
    if (c.form == 5) t.Kill(true);
    E().Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(x, c.form == 5 ? 10 : at) << c.name;
    EXPECT_EQ(kills, 1) << c.name;
    EXPECT_EQ(completes, c.form == 5 ? 1 : 0) << c.name;
    EXPECT_FALSE(t.valid()) << c.name;
    EXPECT_FLOAT_EQ(keep, c.form == 3 ? 5 : 7.5f) << c.name;  // the other lane tween goes on
  }
}

TEST_F(FloatLaneTest, CallbacksAndLinksKeepATweenOnTheOrdinaryPath) {
  float a = 0, b = 0, c = 0;
  int updates = 0, steps = 0;
  bool alive = true;
  E().ToFloat(&a, 1, 1).OnUpdate([&] { ++updates; });
  E().ToFloat(&b, 1, 0.5f).SetLoops(3).OnStepComplete([&] { ++steps; });
  Tween linked = E().ToFloat(&c, 1, 10).SetLink([&] { return alive; });
  for (int i = 0; i < 8; ++i) {
    E().Update(0.2f, 0.2f);
    EXPECT_EQ(E().laneCount(), 0u);
  }
  EXPECT_EQ(updates, 5);
  EXPECT_EQ(steps, 3);
  alive = false;
  E().Update(0.1f, 0.1f);
  EXPECT_FALSE(linked.valid());
  // A completion that starts a plain float tween: it runs from the next frame, then in the lane.
  float d = 0;
  E().ToFloat(&a, 2, 0.1f).OnComplete([&] { E().ToFloat(&d, 1, 1).SetEase(Ease::Linear); });
  E().Update(0.1f, 0.1f);
  EXPECT_FLOAT_EQ(d, 0);
  E().Update(0.5f, 0.5f);
  E().Update(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(d, 0.75f);
  EXPECT_EQ(E().laneCount(), 1u);
}

}  // namespace
