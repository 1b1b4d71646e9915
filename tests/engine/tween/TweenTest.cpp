/*
 * Drives the tween engine by hand, one Update per simulated frame, and checks values, callback
 * counts and what stays active. The engine is a single shared instance, so the fixture resets it
 * around each test. Most tweens come from the fixture's Float helper, which is linear, so expected
 * values are plain proportions of time. Time steps are chosen to land on known points such as the
 * end of a delay or of a pass. A replaced operator new counts heap allocations for the two tests
 * that require none once the engine is warm.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "support/EngineFixture.h"

// Counts heap allocations of this test binary (the pooling test reads it).
namespace {
// Atomic because operator new may be called from any thread; relaxed order is enough for a bare
// count.
std::atomic<long> g_allocs{0};
}
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Replaces the global operator for the whole program. malloc(0) may return null, which would look
// like a failure, so a request of zero bytes asks for one.
void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Memory now comes from malloc, so both forms of delete have to hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
using namespace engine::tween;
using engine::Vector3;

// Resets the engine on both sides of a test: before it, so that nothing is left over from
// elsewhere, and after it, because the tweens hold references to the test's local variables.
class TweenTest : public test::EngineTest {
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
  // Scaled and unscaled time advance by the same dt here, so tests that need them apart go through
  // the frame loop instead.
  static void Step(float dt, int n = 1) {
    for (int i = 0; i < n; ++i) E().Update(dt, dt);
  }
  // Both closures keep a reference to x, so x must outlive the tween.
  Tween Float(float& x, float end, float d) {
    return E().ToFloat([&x] { return x; }, [&x](float v) { x = v; }, end, d).SetEase(Ease::Linear);
  }
};

TEST_F(TweenTest, StartsFromTheValueReadAfterItsDelay) {
  float x = 0;
  int completes = 0;
  Float(x, 10, 1).SetDelay(0.5f).OnComplete([&] { ++completes; });
  Step(0.25f);
  x = 4;  // changed during the delay: the tween starts from here
  Step(0.25f);
  EXPECT_FLOAT_EQ(x, 4);
  // Half of the way from 4 to 10, not from 0: 4 + 6 * 0.5 = 7.
  Step(0.5f);
  EXPECT_FLOAT_EQ(x, 7);
  Step(0.5f);
  EXPECT_FLOAT_EQ(x, 10);
  Step(0.5f, 3);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(E().activeCount(), 0u);
}

// A loop count of 0 behaves like 1. After 1.5 passes of 0 to 10, Restart and Yoyo are both at 5,
// while Incremental has added a whole pass and stands at 15. Yoyo ends at 0 after an even number
// of passes and at 10 after an odd one.
TEST_F(TweenTest, LoopsRestartYoyoIncremental) {
  struct Case {
    int loops;
    LoopType type;
    float mid, end;  // after 1.5 passes, at the end
    int steps;
  } cases[] = {{0, LoopType::Restart, 10, 10, 1}, {1, LoopType::Restart, 10, 10, 1},
               {3, LoopType::Restart, 5, 10, 3},  {2, LoopType::Yoyo, 5, 0, 2},
               {3, LoopType::Yoyo, 5, 10, 3},     {3, LoopType::Incremental, 15, 30, 3}};
  for (const auto& c : cases) {
    float x = 0;
    int steps = 0, completes = 0;
    Float(x, 10, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    Step(0.5f, 3);
    // Single-pass cases are already finished after 1.5 seconds, so there is no middle to check.
    if (c.loops > 1) { EXPECT_NEAR(x, c.mid, 1e-4) << c.loops << " " << int(c.type); }
    Step(0.5f, 10);
    EXPECT_NEAR(x, c.end, 1e-4) << c.loops << " " << int(c.type);
    EXPECT_EQ(steps, c.steps) << c.loops << " " << int(c.type);
    EXPECT_EQ(completes, 1);
  }
}

TEST_F(TweenTest, ForeverNeverCompletesAndCountsPasses) {
  float x = 0;
  int steps = 0, completes = 0;
  Tween t = Float(x, 10, 0.5f).SetLoops(-1).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
  // 100 steps of 0.1 make 10 seconds, which is 20 passes of 0.5.
  Step(0.1f, 100);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(steps, 20);
  EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenTest, RelativeAxisInt64AndColour) {
  float x = 3;
  // Relative makes 10 a distance: from 3 the tween goes to 13 and passes 8 halfway.
  Float(x, 10, 1).SetRelative();
  Vector3 p{1, 2, 3};
  // With the axis set to Y, the 9s for x and z are ignored: y goes from 2 to 9 by way of 5.5.
  E().ToVector3([&] { return p; }, [&](Vector3 v) { p = v; }, {9, 9, 9}, 1).SetAxis(AxisY).SetEase(Ease::Linear);
  int64_t n = 0;
  std::vector<int64_t> seen;
  E().ToInt64([] { return int64_t(0); }, [&](int64_t v) { n = v, seen.push_back(v); }, 3, 1).SetEase(Ease::Linear);
  Float4 c{0, 0, 0, 1};
  E().ToColor([&] { return c; }, [&](Float4 v) { c = v; }, {1, 0.5f, 0, 0}, 1).SetEase(Ease::Linear);
  Step(0.5f);
  EXPECT_FLOAT_EQ(x, 8);
  EXPECT_EQ(p, (Vector3{1, 5.5f, 3}));
  EXPECT_EQ(n, 2);  // 1.5 rounds to nearest
  EXPECT_FLOAT_EQ(c[3], 0.5f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(x, 13);
  EXPECT_EQ(p, (Vector3{1, 9, 3}));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(c, (Float4{1, 0.5f, 0, 0}));
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturns) {
  Vector3 p{5, 5, 0};
  float maxOff = 0;
  bool moved = false;
  E().Shake([&] { return p; },
            [&](Vector3 v) {
              p = v;
              // x and y may each be off by up to 2, so the distance can reach 2 * sqrt(2), about
              // 2.83.
              maxOff = std::max(maxOff, std::hypot(v.x - 5, v.y - 5));
              moved = moved || v.x != 5;
            },
            1, {2, 2, 0});
  // 70 frames of 1/60 run past the one-second duration, so the last write has put the start value
  // back.
  Step(1.0f / 60, 70);
  EXPECT_TRUE(moved);
  EXPECT_LE(maxOff, 2 * std::sqrt(2.0f) + 1e-4);
  EXPECT_EQ(p, (Vector3{5, 5, 0}));
}

TEST_F(TweenTest, PathsGoThroughTheirWaypoints) {
  for (PathType type : {PathType::Linear, PathType::CatmullRom}) {
    Vector3 p{0, 0, 0};
    std::vector<Vector3> seen;
    E().Path([&] { return p; }, [&](Vector3 v) { p = v, seen.push_back(v); }, {{10, 0, 0}, {10, 10, 0}}, 1, type, 8);
    Step(0.01f, 120);
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 10, 1e-4);
    float best = 1e9;
    // Frames needn't land exactly on the corner at (10, 0), so the nearest position seen is
    // measured.
    for (auto& v : seen) best = std::min(best, std::hypot(v.x - 10, v.y));
    EXPECT_LT(best, 0.3f) << int(type);
  }
  Vector3 p{1, 2, 3};
  E().Path([&] { return p; }, [&](Vector3 v) { p = v; }, {}, 1);  // no waypoints: stays
  Step(0.5f, 3);
  EXPECT_EQ(p, (Vector3{1, 2, 3}));
}

TEST_F(TweenTest, SequenceCallbacksFireOnceInOrder) {
  std::string log;
  float a = 0, b = 0, c = 0;
  Tween inner = E().Sequence();
  inner.Append(Float(b, 1, 0.5f)).AppendCallback([&] { log += "i"; });
  // The timeline: a runs from 0 to 1, the interval ends at 1.5 where "1" fires, and inner takes
  // 1.5 to 2. The inserted tween, 0.25 to 0.75, and the callback at 0.5 lie inside that span and
  // don't lengthen it.
  Tween seq = E().Sequence();
  seq.AppendCallback([&] { log += "0"; })
      .Append(Float(a, 1, 1))
      .AppendInterval(0.5f)
      .AppendCallback([&] { log += "1"; })
      .Append(inner)
      .Insert(0.25f, Float(c, 2, 0.5f))
      .InsertCallback(0.5f, [&] { log += "h"; })
      .OnComplete([&] { log += "C"; })
      .OnKill([&] { log += "K"; });
  EXPECT_FLOAT_EQ(seq.duration(), 2.0f);
  Step(0.5f);
  EXPECT_EQ(log, "0h");
  EXPECT_FLOAT_EQ(a, 0.5f);
  // c is 0.25 into its 0.5 seconds, half of the way to 2.
  EXPECT_FLOAT_EQ(c, 1);
  Step(1);
  EXPECT_EQ(log, "0h1");
  Step(0.25f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  Step(1);
  // The nested callback comes first, then completion, then the kill.
  EXPECT_EQ(log, "0h1iCK");
  EXPECT_EQ(E().activeCount(), 0u);
}

TEST_F(TweenTest, SequenceLoopsReplayEveryPass) {
  int calls = 0, inner = 0;
  Tween nested = E().Sequence();
  nested.AppendCallback([&] { ++inner; });
  Tween seq = E().Sequence();
  seq.AppendInterval(0.5f).AppendCallback([&] { ++calls; }).Append(nested).SetLoops(3);
  Step(0.25f, 20);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(inner, 3);

  // "Every d seconds": a forever sequence of an interval and a callback, even across passes
  // skipped by one long frame.
  int ticks = 0;
  Tween every = E().Sequence();
  every.AppendInterval(1).AppendCallback([&] { ++ticks; }).SetLoops(-1);
  Step(0.25f, 4);
  EXPECT_EQ(ticks, 1);
  Step(0.25f, 16);
  EXPECT_EQ(ticks, 5);
  // One frame spans three whole passes, and each must fire its callback: 5 + 3 = 8.
  Step(3);
  EXPECT_EQ(ticks, 8);
  EXPECT_TRUE(every.IsActive());
}

TEST_F(TweenTest, ZeroLengthCompletesOnceAndARestartRunsNextFrame) {
  int completes = 0;
  // The callback calls start again through a reference, so start must stay in scope while timers
  // are pending. A timer started inside a callback waits for the next frame; if it ran at once,
  // the first step would already count 3.
  std::function<void()> start = [&] {
    E().Timer(0).OnComplete([&] {
      ++completes;
      if (completes < 3) start();
    });
  };
  start();
  Step(0.016f);
  EXPECT_EQ(completes, 1);
  Step(0.016f);
  EXPECT_EQ(completes, 2);
  Step(0.016f, 5);
  EXPECT_EQ(completes, 3);
}

TEST_F(TweenTest, CallbacksMayKillAnythingAndStartNewTweens) {
  // Each form: itself, the rest of its sequence, its target, all tweens; the walk goes on.
  for (int form = 0; form < 4; ++form) {
    E().Reset();
    float x = 0, y = 0, other = 0;
    int kills = 0, later = 0;
    Tween seq = E().Sequence();
    // Declared before it is assigned because the callback captures it by reference and uses it
    // later.
    Tween self;
    self = Float(x, 1, 0.5f).SetTarget(7).OnUpdate([&] {
      // The first step already brings x to 0.5, so the kill happens in the middle of that frame's
      // walk.
      if (x < 0.2f) return;
      if (form == 0) self.Kill();
      if (form == 1) seq.Kill();
      if (form == 2) E().KillTarget(7);
      if (form == 3) E().KillAll();
      Float(y, 1, 0.5f);  // started inside: runs from the next frame
    });
    seq.Append(self).Append(Float(other, 1, 0.5f)).SetTarget(7).OnKill([&] { ++kills; });
    Tween bystander = Float(other, 5, 10).OnKill([&] { ++later; });
    Step(0.25f);
    EXPECT_FLOAT_EQ(y, 0) << form;
    Step(0.25f);
    EXPECT_FLOAT_EQ(y, 0.5f) << form;
    // Killing the child alone leaves the sequence running. The other forms reach the sequence
    // directly, through target 7, or with everything else.
    EXPECT_EQ(kills, form == 0 ? 0 : 1) << form;
    EXPECT_EQ(later, form == 3 ? 1 : 0) << form;
    EXPECT_EQ(bystander.IsActive(), form != 3) << form;
  }
}

TEST_F(TweenTest, KillByIdGotoAndManualUpdate) {
  float x = 0, y = 0;
  int completes = 0;
  Tween a = Float(x, 10, 1).SetId(42).OnComplete([&] { ++completes; });
  Tween b = Float(y, 10, 1).SetUpdate(UpdateType::Manual).OnComplete([&] { ++completes; });
  EXPECT_EQ(E().KillId(42), 1);
  EXPECT_FALSE(a.valid());
  Step(0.5f);  // manual: the frame loop leaves it
  EXPECT_FLOAT_EQ(y, 0);
  b.ManualUpdate(0.25f);
  EXPECT_FLOAT_EQ(y, 2.5f);
  // Goto takes a position, not a step: from 0.25 it moves to 0.75 and gives 7.5, without adding
  // the two.
  b.Goto(0.75f);
  EXPECT_FLOAT_EQ(y, 7.5f);
  EXPECT_FLOAT_EQ(b.elapsed(), 0.75f);
  // Past the end it stops at the final value and completes. The count is 1 because the kill by id
  // above didn't complete its tween.
  b.Goto(2);
  EXPECT_FLOAT_EQ(y, 10);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(b.IsActive());
  // Kill with completion jumps to the end.
  float z = 0;
  Float(z, 3, 1).Kill(true);
  EXPECT_FLOAT_EQ(z, 3);
}

TEST_F(TweenTest, TheFrameLoopDrivesScaledAndUnscaledTime) {
  // Install hooks the engine into the frame loop, so Frames moves the tweens without any call to
  // Step.
  E().Install();
  float s = 0, u = 0;
  Float(s, 10, 1);
  Float(u, 10, 1).SetUpdate(UpdateType::Unscaled);
  engine::Time::SetTimeScale(0.5);
  Frames(30, 1.0 / 60);
  // The time scale is static state and has to be put back to 1. Half a second has passed: 5 for
  // the unscaled tween, half of that for the scaled one.
  engine::Time::SetTimeScale(1);
  EXPECT_NEAR(u, 5, 0.01);
  EXPECT_NEAR(s, 2.5, 0.01);
}

TEST_F(TweenTest, SteadyStateAllocatesNothing) {
  std::vector<float> v(256);
  auto run = [&] {
    for (auto& x : v) E().ToFloat([&x] { return x; }, [&x](float f) { x = f; }, 1, 0.1f);
    Step(0.05f, 3);  // every tween completes and returns to the pool
  };
  // The first two runs let the pool and the containers grow to their working size; the third is
  // measured.
  run();
  run();
  long before = g_allocs.load();
  run();
  Step(0.05f, 10);
  EXPECT_EQ(g_allocs.load() - before, 0);
  // Three runs of 256 tweens leave 256 in the pool, so they were reused rather than added.
  EXPECT_EQ(E().poolSize(), 256u);
}

TEST_F(TweenTest, PlainFloatTweensAllocateNothingOnceWarm) {
  std::vector<float> v(1000);
  auto run = [&] {
    // Mixes one and two passes with both kinds of time, so tweens finish on different frames. The
    // 1.5 seconds stepped below cover the longest, two passes of 0.5.
    for (size_t i = 0; i < v.size(); ++i)
      E().ToFloat(&v[i], 1, 0.5f)
          .SetLoops(i % 3 ? 2 : 1, LoopType::Yoyo)
          .SetUpdate(i % 2 ? UpdateType::Unscaled : UpdateType::Scaled);
    Step(0.05f, 30);  // in and out of the lane at every pass, then complete
  };
  run();
  long before = g_allocs.load();
  run();
  EXPECT_EQ(g_allocs.load() - before, 0);
  EXPECT_EQ(E().activeCount(), 0u);
}

}  // namespace

namespace {
TEST_F(TweenTest, AThrowingSetterIsReportedAndTheWalkGoesOn) {
  float y = 0;
  Tween bad = E().ToFloat([] { return 0.0f; }, [](float) { throw std::runtime_error("script error"); }, 1, 1);
  E().ToFloat([&] { return y; }, [&](float v) { y = v; }, 1, 1).SetEase(Ease::Linear);
  // An exception that escaped Update would end the test here; the other tween must still have
  // moved in the same frame.
  Step(0.5f);
  EXPECT_FLOAT_EQ(y, 0.5f);
  bad.Kill();
  Step(1);  // frees are not stuck behind the exception
  EXPECT_EQ(E().activeCount(), 0u);
}
}  // namespace
