// The loading screen: phase averages, the bar's width, the creep, the paced steps, one end.
#include "engine/core/Time.h"
#include "loading/LoadingFixture.h"
#include "ui/LoadingProgress.h"
#include "ui/LoadingView.h"

namespace {

using engine::Time;

class LoadingViewTest : public test::LoadingTest {
 protected:
  // The view is looked up only after the template is instantiated, and each test starts with its
  // own end counter wired to endCallback.
  void SetUp() override {
    LoadingTest::SetUp();
    screen = FromTemplate("public/Prefabs/uis/loading_view");
    view = LoadingView::Instance();
    ASSERT_NE(view, nullptr);
    view->endCallback = [this] { ++ends; };
    Frames(1);
  }
  float BarWidth() { return engine::classic::RectTransform::Of(view->progress.get())->width(); }
  // This pointer keeps the screen alive. Resetting it is how a test drops one screen before
  // building the next.
  std::shared_ptr<engine::GameObject> screen;
  LoadingView* view = nullptr;
  int ends = 0;
};

// The shown value is the sum of the phases over their number: A at 1 and B at 0.5 give 1.5 / 3 =
// 0.5. Lowering B to 0.1 would give 0.37, so the shown value stays.
TEST_F(LoadingViewTest, AveragesPhasesAndNeverGoesBack) {
  view->SetLoadingGroups("A|B|C");
  EXPECT_TRUE(view->CheckFlag("B"));
  EXPECT_FALSE(view->CheckFlag("D"));
  view->SetProgress("A", 1);
  view->SetProgress("B", 0.5f);
  EXPECT_FLOAT_EQ(view->curNum, 0.5f);
  view->SetProgress("B", 0.1f);
  EXPECT_FLOAT_EQ(view->curNum, 0.5f);
  Frames(1);
  EXPECT_EQ(view->loadCount, 3);
  // Batch loads reach the live screen through the progress seam.
  ASSERT_NE(ILoadingProgress::Get(), nullptr);
  ILoadingProgress::Get()->SetProgress("C", 1);
  // B's own entry did fall to 0.1, though the shown value held: (1 + 0.1 + 1) / 3 = 0.7. Had B
  // kept 0.5, this would be 0.83.
  EXPECT_FLOAT_EQ(view->curNum, 0.7f);
  EXPECT_EQ(ends, 0);
}

// The cases give the shown fraction and the expected share of the full width. A value of 0.005 is
// widened to 0.01, while 0.001 is still drawn as it is, and from 0.5 up the two agree.
TEST_F(LoadingViewTest, BarShowsAtLeastOnePercentOnceStartedAndCreepsToNinetyFive) {
  engine::tween::TweenEngine::Get().KillAll();  // the creep would move the bar under the probes
  const float full = view->maxWidth();
  ASSERT_GT(full, 100);
  struct Case {
    float shown, width;
  } cases[] = {{0, 0}, {0.001f, 0.001f}, {0.005f, 0.01f}, {0.5f, 0.5f}, {1, 1}};
  for (const Case& c : cases) {
    // The animating mover moves the bar to each step.
    view->loadingLists.push_back({c.shown, 0, nullptr});
    // The step was put into the list directly and not through SetValue, so the mover is started by
    // hand. Its duration of 0 lets it finish within the two frames.
    view->StartCoroutine(view->ProgressMoving());
    Frames(2);
    EXPECT_NEAR(BarWidth(), c.width * full, 0.01) << c.shown;
  }
}

TEST_F(LoadingViewTest, CreepReachesNinetyFivePercentOverThirtySeconds) {
  Seconds(15);
  EXPECT_GT(view->progressValue(), 0.3f);
  EXPECT_LT(view->progressValue(), 0.95f);
  // The total is now 31 seconds, one past the creep's end, so the value must have settled at 0.95.
  Seconds(16);
  EXPECT_NEAR(view->progressValue(), 0.95f, 1e-4);
  EXPECT_NEAR(BarWidth(), 0.95f * view->maxWidth(), 0.01);
}

TEST_F(LoadingViewTest, StepsArePacedByTheQueueLength) {
  std::vector<double> at;
  double t0 = Time::time();
  // A step lasts its time divided by five times the number of steps in the queue, itself included.
  // The three end at about 0.6, 0.9 and 1.5 seconds, inside the two seconds stepped below.
  for (int i = 0; i < 3; ++i) view->SetValue(0.9f, 3, [&] { at.push_back(Time::time() - t0); });
  Seconds(2);
  ASSERT_EQ(at.size(), 3u);
  // The first is paced alone (3/5), the next with one behind it (3/10), the last alone (3/5).
  EXPECT_NEAR(at[0], 0.6, 0.03);
  EXPECT_NEAR(at[1] - at[0], 0.3, 0.03);
  EXPECT_NEAR(at[2] - at[1], 0.6, 0.03);
  EXPECT_FALSE(view->isMoving);
}

TEST_F(LoadingViewTest, StepsQueuedWhileTheMoverEndsRunOnceEachInOrder) {
  std::vector<int> order;
  for (int i = 0; i < 12; ++i) {
    view->SetValue(0.9f, 0.1f, [&order, i] { order.push_back(i); });
    // A step alone lasts 0.1 / 5 = 0.02 seconds. Gaps of one, two and three frames make new steps
    // arrive at different moments of the mover's end, where one could be lost or run twice.
    Frames(1 + i % 3);
  }
  Seconds(2);
  std::vector<int> want(12);
  for (int i = 0; i < 12; ++i) want[i] = i;
  EXPECT_EQ(order, want);
  EXPECT_FALSE(view->isMoving);
  EXPECT_TRUE(view->loadingLists.empty());
}

// Lua is not among the groups A and B, yet its report of 1 ends the loading with A at 0.2. In the
// last case the average is (1 + 0.3) / 2 = 0.65, so nothing ends.
TEST_F(LoadingViewTest, LoadingEndsOnceWhicheverPhaseCompletesIt) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, float>> reports;
    bool ended;
  } cases[] = {
      {"average reaches 1", {{"A", 1}, {"B", 1}}, true},
      {"Lua ends at once", {{"A", 0.2f}, {"Lua", 1}, {"A", 1}}, true},
      {"Lua and Sound both", {{"Lua", 1}, {"Sound", 1}, {"A", 1}}, true},
      {"another phase at 1", {{"A", 1}, {"B", 0.3f}}, false},
  };
  for (const Case& c : cases) {
    // The old screen is released and given a frame to go before the next is made, so that Instance
    // finds the new view.
    screen.reset();
    Frames(1);
    screen = FromTemplate("public/Prefabs/uis/loading_view");
    view = LoadingView::Instance();
    ends = 0;
    view->endCallback = [this] { ++ends; };
    view->SetLoadingGroups("A|B");
    Frames(1);
    for (auto& [flag, num] : c.reports) view->SetProgress(flag, num);
    // Five seconds leave room for a second end call, which would make the count 2.
    Seconds(5);
    EXPECT_EQ(ends, c.ended ? 1 : 0) << c.name;
    if (c.ended) { EXPECT_FLOAT_EQ(view->curNum, 1) << c.name; }
  }
}

TEST_F(LoadingViewTest, StepsDroppedByTheEndAreNotCalledAndLaterOnesAre) {
  std::vector<std::string> calls;
  double t0 = Time::time(), newAt = 0;
  view->SetValue(0.9f, 2, [&] { calls.push_back("old"); });
  Frames(3);
  view->SetProgress("Lua", 1);  // ends the loading while the old step is paced (0.4 s)
  view->SetValue(1, 0.5f, [&] {
    calls.push_back("new");
    newAt = Time::time() - t0;
  });
  Seconds(2);
  EXPECT_EQ(calls, std::vector<std::string>{"new"});
  // The old step still takes its 2 / 5 = 0.4 seconds without calling back, then the new one takes
  // 0.5 / 5 = 0.1, which makes about 0.5 in all.
  EXPECT_GT(newAt, 0.45);  // paced on its own after the dropped step, not in its place
  EXPECT_EQ(ends, 1);
}

TEST_F(LoadingViewTest, EndingTheLoadingLeavesOtherTweensRunning) {
  float other = 0;
  // This tween has nothing to do with the view. It reaches 1 only if ending the loading stops the
  // view's own creep and not all tweens.
  engine::tween::TweenEngine::Get().ToFloat([&] { return other; }, [&](float v) { other = v; }, 1, 1);
  view->SetProgress("Lua", 1);
  EXPECT_FLOAT_EQ(view->progressValue(), 1);
  Seconds(1.2);
  EXPECT_FLOAT_EQ(other, 1);
  EXPECT_FLOAT_EQ(view->progressValue(), 1);  // the creep is gone
  EXPECT_EQ(ends, 1);
}

TEST_F(LoadingViewTest, ValueTextAndLook) {
  view->SetValueText("DownLoading Resources 12.5MB/50MB");
  EXPECT_EQ(view->vText->text(), "DownLoading Resources 12.5MB/50MB");
  // Halfway through the creep the bar is partly filled, and the stepped clock gives the same width
  // in each run.
  Seconds(15);
  auto shot = Shot();
  ASSERT_TRUE(shot);
  test::ExpectMatchesGolden(*shot, "loading_view", 8, 400);
  view->Hide();
  EXPECT_FALSE(screen->activeSelf());
}

}  // namespace
