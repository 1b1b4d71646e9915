#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/master/STimer.h"

using Master::STimer;

namespace {

// Steps of one timer: frame lengths and the expected firing count after each frame.
struct StepCase {
  const char* name;
  float interval;
  int runCount;
  std::vector<float> frames;
  std::vector<int> firedAfter;
};

class TimerSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(TimerSteps, FiresAsScheduled) {
  const StepCase& c = GetParam();
  STimer t;
  int fired = 0;
  t.SetTimer(
      c.interval, [&] { ++fired; }, "k", c.runCount);
  for (size_t i = 0; i < c.frames.size(); ++i) {
    t.Update(c.frames[i]);
    EXPECT_EQ(fired, c.firedAfter[i]) << c.name << " frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerSteps,
                         ::testing::Values(
                             // 0.4 s frames: fires on the third, 0.2 s carried over, then about every second.
                             StepCase{"carry", 1, 0, {0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f}, {0, 0, 1, 1, 2, 2}},
                             // one long frame fires once and leaves 2.5 s, so the next two frames fire too.
                             StepCase{"long", 1, 0, {3.5f, 0.01f, 0.01f, 0.01f}, {1, 2, 3, 3}},
                             StepCase{"once", 1, 1, {1, 1, 1}, {1, 1, 1}},
                             StepCase{"twice", 0.5f, 2, {0.5f, 0.5f, 0.5f}, {1, 2, 2}},
                             // zero interval first fires on its second step, then every step.
                             StepCase{"zero", 0, 0, {0.1f, 0.1f, 0.1f}, {0, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(STimer, RunLimitRemovesTimer) {
  STimer t;
  t.SetTimer(
      1, [] {}, "k", 1);
  EXPECT_TRUE(t.HasTimer("k"));
  t.Update(1);
  EXPECT_FALSE(t.HasTimer("k"));
  EXPECT_EQ(t.Count(), 0);
}

TEST(STimer, ResetOfPausedKeyStaysPaused) {
  STimer t;
  int a = 0, b = 0;
  t.SetTimer(
      1, [&] { ++a; }, "k", 0);
  t.Update(0.5f);
  t.PauseTimerByKey("k");
  t.Update(5);
  EXPECT_EQ(a, 0);
  t.SetTimer(
      2, [&] { ++b; }, "k", 0);
  EXPECT_EQ(t.GetPassTime("k"), 0.0f);
  EXPECT_EQ(t.GetLeftTime("k"), 2.0f);
  t.Update(5);
  EXPECT_EQ(b, 0);
  t.ResumeTimerByKey("k");
  t.Update(2);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(t.Count(), 1);
}

TEST(STimer, UnknownKeysAreNeutral) {
  STimer t;
  EXPECT_EQ(t.GetLeftTime("x"), 0.0f);
  EXPECT_EQ(t.GetPassTime("x"), 0.0f);
  EXPECT_EQ(t.GetRunIndex("x"), 0);
  EXPECT_FALSE(t.HasTimer("x"));
  t.RemoveTimer("x");
  t.CallTimer("x");
  t.Update(1);
}

TEST(STimer, KeyOperations) {
  STimer t;
  int fired = 0;
  t.SetTimer(
      10, [&] { ++fired; }, "k", 0);
  t.Update(4);
  EXPECT_EQ(t.GetLeftTime("k"), 6.0f);
  t.SetInterval("k", 5);
  EXPECT_EQ(t.GetPassTime("k"), 4.0f);
  t.ReClock("k");
  EXPECT_EQ(t.GetPassTime("k"), 0.0f);
  t.CallTimer("k");
  t.Update(0);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(t.GetRunIndex("k"), 1);
  t.SetPassTime("k", 4.5f);
  t.Update(0.5f);
  EXPECT_EQ(fired, 2);
}

// A reset keeps the timer's place in the firing order.
TEST(STimer, ResetKeepsOrder) {
  STimer t;
  std::string order;
  t.SetTimer(
      1, [&] { order += "a"; }, "a", 0);
  t.SetTimer(
      1, [&] { order += "b"; }, "b", 0);
  t.SetTimer(
      1, [&] { order += "A"; }, "a", 0);
  t.Update(1);
  EXPECT_EQ(order, "Ab");
}

// Callbacks changing the set while it is stepped: own removal, own reset, removal of the next
// node, a new key (steps from the next frame), Clear. Checked under the sanitizer build too.
TEST(STimer, CallbacksMayChangeTheSet) {
  STimer t;
  std::string log;
  t.SetTimer(
      1,
      [&] {
        log += "a";
        t.RemoveTimer("a");
        t.RemoveTimer("b");
        t.SetTimer(
            1, [&] { log += "n"; }, "n", 0);
      },
      "a", 0);
  t.SetTimer(
      1, [&] { log += "b"; }, "b", 0);
  t.SetTimer(
      1,
      [&] {
        log += "c";
        t.SetTimer(
            1, [&] { log += "C"; }, "c", 0);  // reset from inside itself
      },
      "c", 0);
  t.Update(1);
  EXPECT_EQ(log, "ac");
  EXPECT_EQ(t.Count(), 2);  // c and n
  EXPECT_EQ(t.GetPassTime("n"), 0.0f);
  t.Update(1);
  EXPECT_EQ(log, "acCn");

  t.SetTimer(
      1,
      [&] {
        log += "x";
        t.Clear();
        t.SetTimer(
            1, [&] { log += "y"; }, "y", 0);
      },
      "x", 0);
  log.clear();
  t.Update(1);
  EXPECT_EQ(log, "Cnx");
  EXPECT_TRUE(t.HasTimer("y"));
  EXPECT_FALSE(t.HasTimer("c"));
  t.Update(1);
  EXPECT_EQ(log, "Cnxy");
  EXPECT_EQ(t.Count(), 1);
}

TEST(STimer, SetThenRemoveInsideOneStep) {
  STimer t;
  int fired = 0;
  t.SetTimer(
      1,
      [&] {
        t.SetTimer(
            1, [&] { ++fired; }, "late", 0);
        t.RemoveTimer("late");
      },
      "", 1);
  t.Update(1);
  t.Update(1);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(t.Count(), 0);
  EXPECT_FALSE(t.HasTimer("late"));
}

// An exception from a callback leaves the set usable.
TEST(STimer, ThrowingCallbackDoesNotLock) {
  STimer t;
  int fired = 0;
  t.SetTimer(
      1,
      [&] {
        t.SetTimer(
            1, [&] { ++fired; }, "after", 0);
        throw std::runtime_error("boom");
      },
      "bad", 1);
  EXPECT_THROW(t.Update(1), std::runtime_error);
  EXPECT_TRUE(t.HasTimer("after"));
  t.Update(1);
  EXPECT_EQ(fired, 1);
}

// Steps add in float: ten 0.1 s frames on a 1 s timer do not reach 1.0f exactly.
TEST(STimer, StepsInFloat) {
  STimer t;
  int fired = 0;
  t.SetTimer(
      1, [&] { ++fired; }, "k", 0);
  float sum = 0;
  for (int i = 0; i < 10; ++i) {
    t.Update(0.1f);
    sum += 0.1f;
  }
  EXPECT_EQ(t.GetPassTime("k"), sum >= 1.0f ? sum - 1.0f : sum);
  EXPECT_EQ(fired, sum >= 1.0f ? 1 : 0);
}

}  // namespace
