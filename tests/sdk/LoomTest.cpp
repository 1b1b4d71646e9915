/*
 * Tests Loom, which queues actions for the main thread and runs others in the background. Queued
 * actions run while the app steps a frame, so the tests queue, step and then look at the result.
 * Background runs are limited to Loom::MaxThreads, and a further RunAsync blocks its caller.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SdkFixture.h"
#include "engine/core/Time.h"
#include "support/LogCapture.h"

namespace {

using sdk::utils::Loom;

class LoomTest : public test::SdkTestBase {};

TEST_F(LoomTest, ZeroDelayRunsInNextFrame) {
  std::vector<int> order;
  Loom::QueueOnMainThread([&] { order.push_back(1); });
  Loom::QueueOnMainThread([&] { order.push_back(2); }, 0);
  EXPECT_TRUE(order.empty());
  app().Step(1.0 / 60);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  app().Step(1.0 / 60);
  EXPECT_EQ(order.size(), 2u);  // once
}

TEST_F(LoomTest, DelayRunsInFirstFrameAtLeastThatLate) {
  Frames(3);
  double queuedAt = engine::Time::time();
  double ranAt = -1;
  int runs = 0;
  Loom::QueueOnMainThread(
      [&] {
        ranAt = engine::Time::time();
        ++runs;
      },
      0.5);
  double previous = queuedAt;
  // The limit of two seconds ends the loop if the action never runs.
  while (ranAt < 0 && engine::Time::time() < queuedAt + 2) {
    previous = engine::Time::time();
    app().Step(1.0 / 60);
  }
  ASSERT_EQ(runs, 1);
  EXPECT_GE(ranAt, queuedAt + 0.5);
  // previous is the time of the frame before the one that ran the action; had it already reached
  // the delay, the action came late.
  EXPECT_LT(previous, queuedAt + 0.5);  // not a frame later than needed
  Frames(60);
  EXPECT_EQ(runs, 1);
}

TEST_F(LoomTest, OffMainThreadQueueWaitsForMainThreadObject) {
  std::thread::id ranOn;
  std::thread([&] {
    EXPECT_EQ(Loom::Current(), nullptr);  // never created off the main thread
    Loom::QueueOnMainThread([&] { ranOn = std::this_thread::get_id(); });
  }).join();
  app().Step(1.0 / 60);
  // A default thread id means the action has not run: this step creates the queue object, and the
  // action waits for a later frame.
  EXPECT_EQ(ranOn, std::thread::id());  // no queue object yet
  ASSERT_NE(Loom::Current(), nullptr);
  Frames(2);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(LoomTest, ThrowingActionIsLoggedAndOthersRun) {
  test::LogCapture log;
  bool after = false;
  Loom::QueueOnMainThread([] { throw std::runtime_error("bad"); });
  Loom::QueueOnMainThread([&] { after = true; });
  app().Step(1.0 / 60);
  // The exception of the first action does not stop the second in the same frame.
  EXPECT_TRUE(after);
  EXPECT_TRUE(log.Contains("UBridge:Loom->action failed :bad", engine::LogType::Error));
}

TEST_F(LoomTest, RunAsyncKeepsAtMostEightRuns) {
  std::atomic<int> active{0}, peak{0}, done{0};
  std::atomic<bool> open{false};
  constexpr int kRuns = 12;
  std::atomic<int> submitted{0};
  // Submitting from a separate thread keeps the test going when RunAsync blocks.
  std::thread submitter([&] {
    for (int i = 0; i < kRuns; ++i) {
      Loom::RunAsync([&] {
        int now = ++active;
        int p = peak.load();
        // Raises peak to now unless another run has stored more; a failed exchange reloads p, and
        // the test is repeated.
        while (now > p && !peak.compare_exchange_weak(p, now)) {}
        while (!open) std::this_thread::yield();
        --active;
        ++done;
        if (done == 1) throw std::runtime_error("a failing run still frees its slot");
      });
      ++submitted;
    }
  });
  while (active < Loom::MaxThreads || submitted < Loom::MaxThreads) std::this_thread::yield();
  // Gives a wrongly admitted ninth run time to show itself before the counts are checked.
  for (int i = 0; i < 10000; ++i) std::this_thread::yield();
  EXPECT_EQ(submitted.load(), Loom::MaxThreads);  // the ninth waits for a free slot
  EXPECT_EQ(active.load(), Loom::MaxThreads);
  // Lets the waiting runs finish; the freed slots unblock the submitter, which can then be joined.
  open = true;
  submitter.join();
  while (done < kRuns || Loom::ActiveThreads() > 0) std::this_thread::yield();
  EXPECT_EQ(peak.load(), Loom::MaxThreads);
}

}  // namespace
