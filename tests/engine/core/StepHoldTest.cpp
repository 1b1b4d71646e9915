#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "support/EngineFixture.h"

namespace {

using StepHoldTest = test::EngineTest;

TEST_F(StepHoldTest, HoldsRunInSteppedFramesOnlyAfterTheClockMovedAndBeforeTheHooks) {
  std::vector<std::string> order;
  app().AddFrameHook([&] { order.push_back("hook"); });
  int hold = app().AddStepHold([&] {
    order.push_back("hold frame " + std::to_string(engine::Time::frameCount()) + " at " +
                    std::to_string(engine::Clock::UnixMillis() - kStartMillis));
  });
  app().Step(0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"hold frame 1 at 500", "hook"}));

  // A real-clock run (Run without a step) never holds.
  order.clear();
  engine::RunOptions real;
  real.maxFrames = 1;
  app().Run(real);
  EXPECT_EQ(order, (std::vector<std::string>{"hook"}));

  order.clear();
  app().RemoveStepHold(hold);
  app().Step(0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"hook"}));
}

}  // namespace
